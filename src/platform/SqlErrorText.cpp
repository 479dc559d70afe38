/*
 * Turns driver and server error texts into messages for the user. Known phrases in the driver's
 * text select a plain sentence about what happened, which goes in front of the original text; an
 * unknown text is passed on with only its punctuation tidied. The first matching phrase group
 * wins, so the order of the tests is part of the result. Time limits named in the messages are
 * read from LoginTimeout when the text is built.
 */
#include "platform/SqlErrorText.h"

#include "platform/LoginTimeout.h"

#include <QRegularExpression>
#include <QSqlError>

QString PunctuatedOnce(const QString& text)
{
    // " Failed... " loses its blanks, then all three full stops, and gets one back: "Failed." Text
    // made only of blanks and full stops ends up empty and gets none.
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
    // The database's text wins; the driver's is used only when that is blank, and the fallback
    // only when both are.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        // Qt's own words, with its driver's name taken off.
        static const QRegularExpression driverPrefix(QStringLiteral("^Q[A-Z0-9]+:\\s*"));
        text = error.driverText().trimmed().remove(driverPrefix);
    }
    return PunctuatedOnce(text.isEmpty() ? fallback : text);
}

namespace {

// Finds a phrase anywhere in the text, whatever its case. An empty text matches none, so it gets
// no lead sentence.
bool mentions(const QString& text, std::initializer_list<const char*> phrases)
{
    for (const char* phrase : phrases)
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

// What happened, in the program's words; empty when the text is not known.
QString whatHappened(const QString& text, const SqlServerPlace& place)
{
    const QString server = QStringLiteral("The %1 server at %2").arg(place.kind, place.address);
    if (mentions(text, {"statement timeout", "max_statement_time", "max_execution_time"}))
        return QStringLiteral("%1 stopped a statement that ran longer than the read time limit of %2 seconds "
                              "(\"ReadTimeout\").")
            .arg(server)
            .arg(LoginTimeout::readSeconds());
    if (mentions(text, {"database is locked", "database table is locked"}))
        return QStringLiteral("The %1 database %2 stayed locked by another program for longer than the read time "
                              "limit of %3 seconds (\"ReadTimeout\").")
            .arg(place.kind, place.address)
            .arg(LoginTimeout::readSeconds());
    // "Can't connect to server (110)" also fits the "can't connect to" test further down, so this
    // one has to come first for the message to name the time limit. The "(111)" test below stands
    // before it for the same kind of reason.
    if (mentions(text, {"timeout expired", "timed out", "(110)"}))
        return QStringLiteral("%1 did not answer within %2 seconds (\"LoginTimeout\").")
            .arg(server)
            .arg(LoginTimeout::seconds());
    if (mentions(text, {"could not translate host name", "unknown mysql server host", "unknown server host",
                        "name or service not known", "temporary failure in name resolution"}))
        return QStringLiteral("The host of %1 was not found.").arg(place.address);
    if (mentions(text, {"connection refused", "(111)"}))
        return QStringLiteral("%1 refused the connection: no server listens there.").arg(server);
    // The MySQL client's words when its connect gave up, either way.
    if (mentions(text, {"can't connect to"}))
        return QStringLiteral("%1 could not be reached: no server listens there, or none answered in time.")
            .arg(server);
    // "Lost connection to server at 'reading initial communication packet'" fits this test and the
    // next one. Standing first, this one reports a server of the wrong kind instead of one that
    // stopped answering.
    if (mentions(text, {"ssl negotiation", "expected authentication request", "server closed the connection",
                        "packets out of order", "malformed packet", "reading initial communication packet"}))
        return QStringLiteral("The server at %1 did not answer as a %2 server.").arg(place.address, place.kind);
    if (mentions(text, {"lost connection", "server has gone away"}))
        return QStringLiteral("%1 stopped answering.").arg(server);
    if (mentions(text, {"password authentication failed", "access denied for user", "no pg_hba.conf entry"}))
        return QStringLiteral("%1 refused the login.").arg(server);
    return QString();
}

} // namespace

QString ConnectionErrorText(const QString& driverText, const SqlServerPlace& place)
{
    // The phrases are sought in the tidied text, which is safe for the matching because no phrase
    // ends in a full stop.
    const QString detail = PunctuatedOnce(driverText);
    const QString lead = whatHappened(detail, place);
    if (lead.isEmpty())
        return detail;
    return detail.isEmpty() ? lead : lead + QStringLiteral("\n\nDetails: ") + detail;
}

// The total wait is shown in whole seconds: the integer division drops any milliseconds left over.
QString NoAnswerText(const SqlServerPlace& place)
{
    // The wait is the read time and the login time together (so that a
    // statement the server stops comes back with its reason first).
    return QStringLiteral("The %1 server at %2 did not answer within %3 seconds, the read time limit of %4 seconds "
                          "(\"ReadTimeout\") and the login time of %5 seconds (\"LoginTimeout\"): the connection "
                          "was ended.")
        .arg(place.kind, place.address)
        .arg(LoginTimeout::answerWaitMilliseconds() / 1000)
        .arg(LoginTimeout::readSeconds())
        .arg(LoginTimeout::seconds());
}
