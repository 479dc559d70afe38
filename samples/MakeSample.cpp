// Builds the sample: the SQLite database from the SQL script, an ODBC ini file
// that registers it as the data source "VexlonSample", then a project that
// reaches it through that data source, written by the model itself.
// scripts/run.sh hands the ini file to the program through ODBCINI, so the
// Database page's Connect and Synchronize work on the sample as they stand.
// Usage: vexlon_sample <script.sql> <output folder>
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "vexlon_sample: %s\n", qPrintable(text));
    return 1;
}

// Statements end with a semicolon at the end of a line; "--" lines are comments.
QStringList statementsOf(const QString& script)
{
    QStringList statements;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

bool buildDatabase(const QString& scriptFile, const QString& target, QString& error)
{
    QFile script(scriptFile);
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(scriptFile);
        return false;
    }
    const QStringList statements = statementsOf(QString::fromUtf8(script.readAll()));
    // Built beside the target and renamed, so a failed run leaves no half database.
    const QString temporary = target + QStringLiteral(".tmp");
    QFile::remove(temporary);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sample"));
        db.setDatabaseName(temporary);
        if (!db.open()) {
            error = db.lastError().text();
            return false;
        }
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                error = QStringLiteral("%1\n%2").arg(query.lastError().text(), statement);
                break;
            }
        }
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));
    if (!error.isEmpty())
        return false;
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

const QString SampleDsn = QStringLiteral("VexlonSample");

// A user data-source file of its own: nothing in the user's or the system's
// ODBC set-up is touched.
bool writeOdbcIni(const QString& database, const QString& iniFile, QString& error)
{
    QFile ini(iniFile);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error = QStringLiteral("cannot write %1").arg(iniFile);
        return false;
    }
    QTextStream out(&ini);
    out << "[ODBC Data Sources]\n"
        << SampleDsn << " = SQLite3\n\n"
        << "[" << SampleDsn << "]\n"
        << "Description = Vexlon sample database\n"
        << "Driver = SQLite3\n"
        << "Database = " << database << "\n";
    out.flush();
    if (ini.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot write %1").arg(iniFile);
        return false;
    }
    return true;
}

bool writeProject(const QString& iniFile, const QString& projectFile, QString& error)
{
    // Connects through the data source as the Database page would, so the
    // page shows it and connects to it again the same way.
    qputenv("ODBCINI", QFile::encodeName(iniFile));
    const _KWDPtr model = CreateCoKWD();
    model->NewProject(QStringLiteral("sample"));
    const QString connStr = QStringLiteral("DSN=%1;UID=;PWD=").arg(SampleDsn);
    const QString empty;
    // The page names an ODBC database by its data source in capitals.
    model->Connect(SampleDsn.toUpper(), QStringLiteral("ODBC"), empty, empty, false, connStr, empty, empty, empty, empty,
                   empty, empty, empty, empty, empty);
    error = model->Get_Project()->Get_ErrorText();
    if (!error.isEmpty())
        return false;
    QFile::remove(projectFile);
    model->SaveProject(projectFile);
    error = model->Get_Project()->Get_ErrorText();
    // Saving keeps a version history beside the file; a build output needs none.
    QDir(projectFile + QStringLiteral(".history")).removeRecursively();
    return error.isEmpty();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: vexlon_sample <script.sql> <output folder>"));
    const QDir folder(args.at(2));
    if (!QDir().mkpath(folder.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(folder.absolutePath()));
    const QString database = folder.absoluteFilePath(QStringLiteral("sample.db"));
    QString error;
    if (!buildDatabase(args.at(1), database, error))
        return fail(QStringLiteral("the sample database could not be built: %1").arg(error));
    const QString iniFile = folder.absoluteFilePath(QStringLiteral("odbc.ini"));
    if (!writeOdbcIni(database, iniFile, error))
        return fail(QStringLiteral("the sample data source could not be written: %1").arg(error));
    if (!writeProject(iniFile, folder.absoluteFilePath(QStringLiteral("sample.vxp")), error))
        return fail(QStringLiteral("the sample project could not be written: %1").arg(error));
    return 0;
}
