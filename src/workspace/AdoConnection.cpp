#include "workspace/AdoConnection.h"

#include "platform/OdbcInfo.h"
#include "workspace/EDatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString errorText(const QSqlError& error, const char* fallback)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}

TAdoConnection::~TAdoConnection()
{
    Close();
}

void TAdoConnection::Open(const QString& ConnectionString)
{
    Close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        throw EDatabaseError(QStringLiteral("The ODBC driver is not installed."));
    m_name = QStringLiteral("AdoConnection-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    m_db.setDatabaseName(OdbcInfo::qtDatabaseName(ConnectionString));
    if (!m_db.open()) {
        const QString text = errorText(m_db.lastError(), "The database could not be opened.");
        Close();
        throw EDatabaseError(text);
    }
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(m_db);
    } catch (...) {
        Close();
        throw;
    }
}

void TAdoConnection::Close()
{
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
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
