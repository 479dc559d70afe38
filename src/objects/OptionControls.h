#pragma once

// Building blocks the site option pages share: named controls, captioned
// rows, and handlers whose failure ends in an error box.

#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>

class QFormLayout;
class QLabel;
class QWidget;

namespace OptionControls {

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A form of captioned rows filling Page (or a group on it).
QFormLayout* AddRows(QWidget* page);
// A row "Caption  field  beside" (beside: a hint label or a button).
void AddRow(QFormLayout* rows, const QString& caption, QWidget* field, QWidget* beside = nullptr);
// A grey hint label beside a field.
QLabel* HintLabel(const QString& text, const char* name = "");

// Runs Handler whenever Watched receives an event of the type (after the
// widget's own handling is decided: the event still goes on).
void OnEvent(QWidget* watched, QEvent::Type type, std::function<void()> handler);

// Runs a handler; a failing model call ends it with the standard error box,
// as any command of the window does.
void RunHandler(const std::function<void()>& handler);

// True while there is a project model to write to (start-up may have
// failed to create one).
bool HasModelProject();

// Runs a handler that writes the project: guarded by RunHandler and only
// while there is a project model.
void RunProjectHandler(const std::function<void()>& handler);

// Connects a change signal to a handler that writes the project (see
// RunProjectHandler).
template <typename Sender, typename Signal, typename Handler>
void OnChange(Sender* sender, Signal signal, Handler handler)
{
    QObject::connect(sender, signal, sender, [handler] { RunProjectHandler(handler); });
}

} // namespace OptionControls
