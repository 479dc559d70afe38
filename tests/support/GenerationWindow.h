#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
class TMainForm;
class TdmUniDac;

// What the generation log window showed during a run, as it stood at the
// run's last moment before the window closed (or at the end, when it stays).
struct RunLog
{
    QString text;
    bool hasError = false;
    int bar = 0;
    QString button;
    bool windowOpenAfterRun = false;
    QStringList lines() const;
};

// The shown main window on the Generate page with a project whose database
// the test chooses; the run's log window closes 20 ms after a clean run.
class GenerationWindow : public ::testing::Test
{
protected:
    GenerationWindow();
    ~GenerationWindow() override;
    void SetUp() override;
    void TearDown() override;

    // A new project connected to the database; tables of it not in `keep`
    // (when given) are not generated.
    void openProject(const QString& dbName, const QString& dbType, const QString& connStr, const QString& schema = {},
                     const QString& host = {}, const QString& port = {}, const QString& user = {},
                     const QStringList& keep = {}, const QString& password = {});
    // A new project on a SQLite file made with the given statements, reached
    // through the ODBC driver by a connection string.
    void openSqliteProject(const QStringList& statements);

    // Gives the project the values of a theme of the install folder
    // ("ocean.xml"), as choosing it on the Theme tab does.
    void applyTheme(const QString& themeFile);

    // Shows the Generate page with the project folder set to `folder`.
    void showGeneratePage(const QString& folder);
    // Clicks Generate, answers the file selection with Generate and returns
    // when the run has ended. `during` runs once while the generation script
    // runs (the log shows "Starting generation..."). Any other box goes to
    // `answerBox`, which must close it; without one a box fails the test
    // (and is closed).
    using BoxAnswer = std::function<void(QWidget* box)>;
    RunLog clickGenerate(const std::function<void()>& during = {}, const BoxAnswer& answerBox = {});

    std::unique_ptr<TMainForm> form;
    QTemporaryDir dir;

private:
    std::unique_ptr<TdmUniDac> m_dataModule;
};

// Runs `dotnet build` in the folder (restoring from the NuGet cache); its
// output, and whether it succeeded.
bool DotnetBuild(const QString& folder, QString& output);

// An environment variable set for a scope and put back afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};
