#pragma once

#include <QIcon>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>

// The about box. Its form exists only while it is shown.
class TGKCustomAboutDialog : public QObject
{
    Q_OBJECT
public:
    explicit TGKCustomAboutDialog(QObject* owner = nullptr);

    QString AppName;       // empty: the application's title
    QString Caption;       // empty: "About " + the application's title
    QString Copyright;
    QString ExtraInfo;
    QString PhysicalMem = QStringLiteral("Physical Memory Available to Linux:");
    QIcon Icon;            // empty: the application's icon

    // The icon's hint; a non-empty hint is also shown.
    void SetHint(const QString& Hint);
    QString Hint() const { return m_hint; }
    bool ShowHint() const { return m_showHint; }

    std::function<void()> OnExecute;    // before the form is built
    std::function<void()> OnExecuted;   // after it closed

    // Shows the form modally; true when it was closed with OK.
    bool Execute();

    // Memory as whole kilobytes with thousands separators and " KB".
    static QString MemoryText(qint64 Bytes, const QLocale& Locale = QLocale());

private:
    QString m_hint;
    bool m_showHint = false;
};
