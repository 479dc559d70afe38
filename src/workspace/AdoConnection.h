#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// A short-lived connection from a connection string (GetConnStr), as the
// program's own statements use it for the kinds the data module does not
// serve. Opened through ODBC under a name of its own, closed and removed when
// it goes out of scope. The after-connect handler (e.g.
// TMainForm::ADOConnectionAfterConnect) runs once the connection is open;
// its exception closes the connection again and reaches the caller.
class TAdoConnection
{
public:
    using AfterConnect = std::function<void(QSqlDatabase&)>;

    TAdoConnection() = default;
    ~TAdoConnection();
    TAdoConnection(const TAdoConnection&) = delete;
    TAdoConnection& operator=(const TAdoConnection&) = delete;

    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }
    // Raises EDatabaseError with the driver's message (passwords masked) when
    // the source refuses.
    void Open(const QString& ConnectionString);
    void Close();
    bool Connected() const { return m_db.isOpen(); }
    QSqlDatabase& Database() { return m_db; }
    // Runs a statement without a result set; raises EDatabaseError on failure.
    void Execute(const QString& Statement);

    // Text with every password value of the connection string masked: drivers
    // may echo what they were given.
    static QString WithoutPasswords(QString Text, const QString& ConnStr);

private:
    QSqlDatabase m_db;
    QString m_name;
    AfterConnect m_afterConnect;
};
