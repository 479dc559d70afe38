#include "platform/SqlErrorText.h"

#include <QRegularExpression>
#include <QSqlError>

QString PunctuatedOnce(const QString& text)
{
    QString result = text.trimmed();
    while (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    result = result.trimmed();
    if (result.isEmpty() || result.endsWith(QLatin1Char('?')) || result.endsWith(QLatin1Char('!')))
        return result;
    return result + QLatin1Char('.');
}

QString SqlErrorText(const QSqlError& error, const QString& fallback)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        // Qt's own words, with its driver's name taken off.
        static const QRegularExpression driverPrefix(QStringLiteral("^Q[A-Z0-9]+:\\s*"));
        text = error.driverText().trimmed().remove(driverPrefix);
    }
    return PunctuatedOnce(text.isEmpty() ? fallback : text);
}
