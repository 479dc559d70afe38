/*
 * Opens an ODBC connection from a connection string, runs statements on it and reports failures as
 * EDatabaseError. Open asks ConnectionConsent first, then registers a Qt connection under a new
 * name, opens it and runs the after-connect handler. Whenever opening or the handler fails, Close
 * undoes the registration before the exception goes on. The destructor calls Close too, so no
 * registration outlives the object.
 */
#include "workspace/AdoConnection.h"

#include "kwd/SqlSchemaSource.h"
#include "platform/LoginTimeout.h"
#include "platform/OdbcInfo.h"
#include "platform/PasswordMask.h"
#include "platform/SqlErrorText.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/ConnectionString.h"
#include "workspace/EDatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString errorText(const QSqlError& error, const char* fallback)
{
    return SqlErrorText(error, QString::fromLatin1(fallback));
}

}

QString TAdoConnection::WithoutPasswords(QString Text, const QString& ConnStr)
{
    const ConnectionString pairs(ConnStr);
    for (const ConnectionString::Pair& pair : pairs.pairs()) {
        // Only password values are masked; a server or user name in the message stays readable. If
        // the bare value were masked first, the written form might no longer match, and its
        // quoting would stay in the text.
        if (!ConnectionString::IsPasswordKey(pair.key))
            continue;
        // The value as written first: it holds the bare value.
        for (const QString& secret : {pair.raw.trimmed(), pair.value})
            Text = PasswordMask::masked(Text, secret, QStringLiteral("********"));
    }
    return Text;
}

TAdoConnection::~TAdoConnection()
{
    Close();
}

void TAdoConnection::Open(const QString& ConnectionString)
{
    // A second Open on the same object drops the first connection, even if the new one is then
    // refused.
    Close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        throw EDatabaseError(QStringLiteral("The ODBC driver is not installed."));
    // The program's connections use the project's stored string as it stands.
    QString refusal;
    if (!ConnectionConsent::allows(ConnectionString, refusal))
        throw EDatabaseError(refusal);
    // addDatabase replaces a connection that has the same name, so each one gets a unique name.
    m_name = QStringLiteral("AdoConnection-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    // As for the model's own connections: a missing SQLite file is an error,
    // not a new empty database, and SQLite gets no login values to misread.
    m_db.setDatabaseName(OdbcInfo::qtDatabaseName(TSqlSchemaSource::withoutCreating(ConnectionString)));
    LoginTimeout::apply(m_db);
    if (!m_db.open()) {
        // The message has to be built before Close, which resets m_db and with it the driver's
        // last error.
        const QString text =
            WithoutPasswords(errorText(m_db.lastError(), "The database could not be opened."), ConnectionString);
        Close();
        throw EDatabaseError(text);
    }
    LoginTimeout::limitStatements(m_db);
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(m_db);
    } catch (...) {
        // The handler's own exception is passed on unchanged, but Connected is false by the time
        // the caller sees it.
        Close();
        throw;
    }
}

void TAdoConnection::Close()
{
    if (m_db.isValid())
        m_db.close();
    // The handle must be let go before removeDatabase, as Qt warns of a connection still in use
    // while a copy of it exists.
    m_db = QSqlDatabase();
    // An empty name means nothing is registered, so Close may be called repeatedly or before any
    // Open.
    if (!m_name.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }
}

void TAdoConnection::Execute(const QString& Statement)
{
    QSqlQuery query(m_db);
    if (!query.exec(Statement))
        throw EDatabaseError(errorText(query.lastError(), "The statement failed."));
}
