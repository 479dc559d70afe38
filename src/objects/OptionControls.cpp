/*
 * Lays out captioned option fields and ties widget events and project changes to handlers. Widgets
 * and watchers are handed to Qt parents, which delete them. A handler that writes the project
 * passes through RunProjectHandler, which checks for a model, and then RunHandler, which turns an
 * exception into an error box.
 */
#include "objects/OptionControls.h"

#include "app/Globals.h"
#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QWidget>

#include <exception>

namespace OptionControls {

// A page without a layout gets a horizontal one; otherwise the form is added after what the layout
// already holds, so a page can take several forms.
QFormLayout* AddRows(QWidget* page)
{
    auto* holder = new QWidget(page);
    auto* rows = new QFormLayout(holder);
    rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    if (page->layout())
        page->layout()->addWidget(holder);
    else
        (new QHBoxLayout(page))->addWidget(holder);
    return rows;
}

void AddRow(QFormLayout* rows, const QString& caption, QWidget* field, QWidget* beside)
{
    if (!beside) {
        rows->addRow(caption, field);
        return;
    }
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the field the spare width, while the widget beside it keeps its
    // preferred size.
    layout->addWidget(field, 1);
    layout->addWidget(beside);
    rows->addRow(caption, line);
    // The row's caption belongs to the field, so its mnemonic and screen
    // readers reach the field rather than the holder.
    if (auto* label = qobject_cast<QLabel*>(rows->labelForField(line)))
        label->setBuddy(field);
}

QLabel* HintLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // Greyed by colour, not by disabling: features enable and disable hints with their fields.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

namespace {
// A child of the widget it watches, so it is deleted with that widget and nobody has to keep a
// pointer to it.
class EventWatcher : public QObject
{
public:
    EventWatcher(QWidget* watched, QEvent::Type type, std::function<void()> handler)
        : QObject(watched), m_type(type), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The handler runs before the widget gets the event. It must not delete the widget,
        // because that would delete this watcher while it is still running.
        if (event->type() == m_type)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};
}

void OnEvent(QWidget* watched, QEvent::Type type, std::function<void()> handler)
{
    new EventWatcher(watched, type, std::move(handler));
}

bool HasModelProject()
{
    return ModelProject != nullptr;
}

// Without a project model the handler is skipped silently.
void RunProjectHandler(const std::function<void()>& handler)
{
    if (HasModelProject())
        RunHandler(handler);
}

// Qt does not support exceptions leaving a slot, so they end here. An empty handler throws
// std::bad_function_call and also ends in the box; types not derived from std::exception pass
// through.
void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace OptionControls
