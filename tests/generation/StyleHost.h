#pragma once

#include "app/Globals.h"
#include "generation/OutputPostProcessing.h"
#include "generation/ProcessRunner.h"
#include "generation/ProgressForm.h"
#include "generation/StyleCompilation.h"
#include "generation/ThemePage.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

// Writes Bytes to Path, creating its folder.
inline void WriteTestFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    file.write(Bytes);
}

inline QString ReadTestFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The features that compile the theme's stylesheets, composed as the main
// window composes them, with the theme grid built from the install folder.
class StyleHost : public QWidget,
                  public ThemePage,
                  public ProcessRunner,
                  public StyleCompilation,
                  public OutputPostProcessing
{
public:
    StyleHost()
    {
        setupThemePage(this);
        LoadThemeSettings();
    }

    // The lines the log window shows, in order.
    QStringList LogLines() const
    {
        if (!ProgressForm)
            return {};
        QStringList lines = ProgressForm->Memo1->toPlainText().split('\n');
        lines.removeAll(QString());
        return lines;
    }
};

// A fresh project in a fresh model over the real install folder (or a private
// copy when UseInstallCopy is called first); the globals are put back after.
class StyleTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedAppFolder = AppFolder;
        FSavedNodeFolder = NodeFolder;
        FSavedRoot = ModelRoot;
        FSavedProject = ModelProject;
        AppFolder = TempInstallFolder::buildFolder();
        NodeFolder.clear();   // node from PATH
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("shop");
        ModelProject = ModelRoot->Get_Project();
    }
    void TearDown() override
    {
        FHost.reset();
        ModelProject = FSavedProject;
        ModelRoot = FSavedRoot;
        NodeFolder = FSavedNodeFolder;
        AppFolder = FSavedAppFolder;
    }

    StyleHost& Host()
    {
        if (!FHost)
            FHost = std::make_unique<StyleHost>();
        return *FHost;
    }

    std::unique_ptr<StyleHost> FHost;

private:
    QString FSavedAppFolder;
    QString FSavedNodeFolder;
    _KWDPtr FSavedRoot;
    _KWDProjectPtr FSavedProject;
};
