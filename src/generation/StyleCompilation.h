#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QTemporaryDir;
class TAssetBatch;

class VerticalGridRow;

// Turns the theme's SCSS and LESS sources into CSS: fills their placeholders
// with the project's theme values and runs the compilers (sassc; lessc of the
// npm module less under Node.js), with a right-to-left copy made by css-flip
// when the project asks for one ("UseCssFlip" non-zero).
//
// A compile succeeds when the compiler started, exited 0 and wrote a
// non-empty OutputFile (and, with the copy asked for, css-flip did the same
// for its file). A compile error is shown in an error message ("Failed to
// compile .scss file.", a line break and the compiler's output); a compiler
// that cannot start gives a red log line naming it, or that message naming it
// when no log window is open. Sources are written to a
// private temporary folder that is removed after the compile.
class StyleCompilation : public virtual MainFormFeature
{
public:
    // Text with every "{Name}" replaced: a name starting with "Theme" by the
    // theme value of the grid row of that name (a colour name with no value by
    // "inherit"; empty without a row), any other name by the project setting; "ThemeBaseFontFamily"
    // and "ThemeBaseFontSize" by the project's font. A value that does not
    // read as its variable's type (colour, whole number, number, switch)
    // resolves as empty; text is escaped for the double-quoted strings the
    // templates hold it in.
    QString ResolvePlaceholders(const QString& Text);

    bool CompileScss(const QStringList& Source, bool Compressed, const QString& OutputFile, const QString& LoadPath);
    bool CompileLess(const QStringList& Source, bool Minify, const QString& OutputFile, const QString& IncludePath);

    // The right-to-left copy of a compiled file: site.css gives site-rtl.css.
    static QString RightToLeftFileName(const QString& OutputFile);

    // The files the compiles wrote since the last call, for the generation log.
    QStringList TakeWrittenFiles();

    // A compile queued in a batch, finished once the batch has run: the
    // same checks and messages as a compile of its own.
    enum class TStyleLanguage { Scss, Less };
    struct TPreparedCompile
    {
        std::shared_ptr<QTemporaryDir> Sources;   // the source, kept until the batch ran
        int Job = -1;                             // -1: the source could not be written
        bool Scss = true;
        QString OutputFile;
        QString StagedFile;   // where the tool writes when that is not OutputFile yet
        QString ToolName;
        QString Key;          // all the compile reads: language, source, style, search path
    };
    TPreparedCompile PrepareCompile(TAssetBatch& Batch, TStyleLanguage Language, const QStringList& Source,
                                    bool Compressed, const QString& OutputFile, const QString& SearchPath);
    // A compile into a private file, started before its output's place is
    // decided; PlacedCompile gives it that place.
    TPreparedCompile PrepareStagedCompile(TAssetBatch& Batch, TStyleLanguage Language, const QStringList& Source,
                                          bool Compressed, const QString& SearchPath);
    static TPreparedCompile PlacedCompile(const TPreparedCompile& Staged, const QString& OutputFile);
    static QString CompileKey(TStyleLanguage Language, const QStringList& Source, bool Compressed,
                              const QString& SearchPath);
    // Checks the result (moving a staged file into place first) and writes
    // the failure.
    bool FinishCompile(const TAssetBatch& Batch, const TPreparedCompile& Compile);

private:
    bool Compile(TStyleLanguage Language, const QStringList& Source, bool Compressed, const QString& OutputFile,
                 const QString& SearchPath);
    TPreparedCompile Prepare(TAssetBatch& Batch, TStyleLanguage Language, const QStringList& Source, bool Compressed,
                             const QString& OutputFile, const QString& SearchPath,
                             const std::shared_ptr<QTemporaryDir>& Sources);
    bool MakeRightToLeftCopy(const QString& OutputFile);
    QString ThemeValue(const QString& Name);
    void SetCompileStatus(const QString& Text);

    QStringList FWrittenFiles;
};

// The text form of a theme value: empty without a row; for a colour row a
// whole number is written as a web colour ("#RRGGBB"); else the value as text
// (numbers with ".").
QString ThemeValueToText(const VerticalGridRow* Row, const QVariant& Value);
