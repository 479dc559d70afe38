/*
 * Fills the placeholders of style sources and compiles the sources to CSS. A compile goes through
 * three stages: Prepare writes the source to a temporary folder and queues a job in a TAssetBatch,
 * the batch runs, and FinishCompile reads the job's result, puts the CSS in its place and makes
 * the right-to-left copy if the project wants one. CompileScss and CompileLess do all three in one
 * call, while a staged compile gets its output name from PlacedCompile before it is finished.
 * Names of the files produced collect in FWrittenFiles until TakeWrittenFiles empties it.
 */
#include "generation/StyleCompilation.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "generation/AssetBatch.h"
#include "generation/ColorText.h"
#include "generation/ExternalTool.h"
#include "generation/ProcessRunner.h"
#include "generation/ThemePage.h"
#include "model/KWD.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/VerticalGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <utility>

namespace {

QString SettingAsText(const QString& Name)
{
    // Without a ModelRoot the setting reads as empty text, so callers need no check of their own.
    return ModelRoot ? ModelRoot->GetSetting(Name).toString() : QString();
}

// Text for a double-quoted SCSS or LESS string: it can neither end the
// string nor start an interpolation, and stays on one line.
QString QuotedStringText(const QString& Text)
{
    QString result;
    result.reserve(Text.size());
    // The brace is judged by the character before it in Text, not in result. For example, a"#{b}
    // becomes a\"#\{b}: the quote and the brace each get a backslash, the # stays as it is.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            result += QLatin1Char('\\');
        else if (c.unicode() < 0x20 || c == QChar(0x7F)) {
            result += QLatin1Char(' ');
            // The blank already stands in for the control character, which must not be appended as
            // well.
            continue;
        } else if (c == QLatin1Char('{') && i > 0 && (Text.at(i - 1) == QLatin1Char('#') || Text.at(i - 1) == QLatin1Char('@')))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

bool ReadsAsColour(const QString& Text)
{
    // A word of letters passes whether or not it names a colour, and inside the brackets of rgb or
    // hsl just the characters are checked, not how many values there are. #1a2 and #11AA22 pass;
    // #11AA2 does not.
    static const QRegularExpression colour(
        QStringLiteral("^(#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})|[A-Za-z]+|(rgb|rgba|hsl|hsla)\\(\\s*[-0-9.%,\\s]*\\))$"));
    return colour.match(Text).hasMatch();
}

// The value as its row's variable type reads it; empty when it does not.
QString TypedValue(const VerticalGridRow* Row, const QString& Value)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    const QString text = Value.trimmed();
    // The colour tag decides before the editor kind does, so a colour row never reaches the switch
    // below.
    if (Row->tag() == ThemePage::ColorRowTag)
        return text.isEmpty() || ReadsAsColour(text) ? text : QString();
    switch (Row->editor()) {
    case VgEditor::Spin:
        return wholeNumber.match(text).hasMatch() ? text : QString();
    case VgEditor::Float:
        // A decimal comma becomes the point that CSS needs: "1,5" gives "1.5". Text such as
        // "1.000,5" fails the pattern and gives empty.
        return number.match(text).hasMatch() ? QString(text).replace(QLatin1Char(','), QLatin1Char('.')) : QString();
    case VgEditor::Check: {
        const QString lower = text.toLower();
        // Both 1 and -1 count as true, and the words match in any letter case.
        if (lower == QLatin1String("1") || lower == QLatin1String("-1") || lower == QLatin1String("true"))
            return QStringLiteral("1");
        if (lower == QLatin1String("0") || lower == QLatin1String("false"))
            return QStringLiteral("0");
        // Unreadable text stays distinct from a switch that is off, which gives "0".
        return QString();
    }
    default:
        // Free text is taken from Value, not from the trimmed copy, so its outer blanks survive.
        return QuotedStringText(Value);
    }
}

// The project's font list: each comma-separated piece in double quotes, as
// it stands (blanks and empty pieces kept); no font gives the standard stack.
QString FontFamilyValue()
{
    QString font = ModelProject ? ModelProject->Get_FontName() : QString();
    if (font.trimmed().isEmpty())
        font = QStringLiteral("$font-family-sans-serif");
    QStringList quoted;
    for (const QString& piece : font.split(QLatin1Char(',')))
        quoted << QLatin1Char('"') + QuotedStringText(piece) + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

QString FontSizeValue()
{
    const QString size = ModelProject ? ModelProject->Get_FontSize() : QString();
    int value = 0;
    // The number is written anew from the parsed value, so the setting's own text never reaches
    // the style source. A size that does not parse, or a missing project, gives 14.
    return TryParseInteger(size, value) ? QString::number(value) : QStringLiteral("14");
}

// The compile's output goes where no earlier output is left to pass for it.
void ClearOutputPlace(const QString& OutputFile)
{
    // The result is ignored because remove also returns false when there was no earlier file.
    QFile::remove(OutputFile);
    QDir().mkpath(QFileInfo(OutputFile).absolutePath());
}

bool IsNonEmptyFile(const QString& FileName)
{
    const QFileInfo info(FileName);
    return info.isFile() && info.size() > 0;
}

// Tools write into a private folder; their file then takes its place in the
// project folder as generated files do (AtomicFile::writeGenerated), so a
// symbolic link standing there is replaced, never written through.
bool PlaceToolOutput(const QString& Written, const QString& Target, QString& Error)
{
    QFile file(Written);
    // Target is left alone when the tool's file cannot be opened, and Error tells the caller why.
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(Written, file.errorString());
        return false;
    }
    return AtomicFile::writeGenerated(Target, file.readAll(), Error);
}

bool UsesCssFlip()
{
    bool ok = false;
    // Any whole number but 0 turns the copy on, so "1" and "-1" both do. Blank text or a word such
    // as "true" does not parse and leaves it off.
    const int value = SettingAsText(QStringLiteral("UseCssFlip")).trimmed().toInt(&ok);
    return ok && value != 0;
}

} // namespace

QString ThemeValueToText(const VerticalGridRow* Row, const QVariant& Value)
{
    if (!Row)
        return QString();
    const QString text = Value.isNull() ? QString() : Value.toString();
    if (Row->tag() == ThemePage::ColorRowTag) {
        bool whole = false;
        // Colour names, "#RRGGBB" text and empty text do not parse as a number and are returned
        // unchanged below.
        const qint64 number = text.toLongLong(&whole);
        if (whole)
            return ColorToHtml(number);
    }
    return text;
}

QString StyleCompilation::ThemeValue(const QString& Name)
{
    QString value;
    // Looks for the ThemePage part of this same object. Without one, or before its grid exists, no
    // row is found and the value stays empty.
    auto* themes = dynamic_cast<ThemePage*>(this);
    const VerticalGridRow* row = themes && themes->vgTheme ? themes->vgTheme->row(Name) : nullptr;
    if (row && !row->isCategory()) {
        const QVariant setting = ModelRoot ? ModelRoot->GetSetting(Name) : QVariant();
        // The order matters: a colour stored as a number must become "#RRGGBB" first, since
        // TypedValue would reject the bare number.
        value = TypedValue(row, ThemeValueToText(row, setting));
        // This goes by the name, not the row's tag, and is case-sensitive. It covers a value that
        // was rejected as well as one that was never set, so the style rule still gets a usable
        // word.
        if (Name.contains(QLatin1String("Color")) && value.isEmpty())
            value = QStringLiteral("inherit");
    }
    return value;
}

QString StyleCompilation::ResolvePlaceholders(const QString& Text)
{
    // Only letters, digits and underscores may stand between the braces, so an ordinary rule body
    // such as "{ color: red }" is not taken for a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QString result = Text;
    // The matches run over the unchanged Text, so replacing in result cannot shift their
    // positions.
    QRegularExpressionMatchIterator matches = placeholder.globalMatch(Text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        QString value;
        // The two font names also start with "Theme" and have to be tested before the general
        // prefix, or they would be looked up as grid rows.
        if (name == QLatin1String("ThemeBaseFontFamily"))
            value = FontFamilyValue();
        else if (name == QLatin1String("ThemeBaseFontSize"))
            value = FontSizeValue();
        else if (name.startsWith(QLatin1String("Theme")))
            value = ThemeValue(name);
        else
            value = QuotedStringText(SettingAsText(name));
        // Every occurrence goes at once; a later match of the same name finds
        // nothing left.
        result.replace(match.captured(0), value);
    }
    return result;
}

bool StyleCompilation::CompileScss(const QStringList& Source, bool Compressed, const QString& OutputFile,
                                   const QString& LoadPath)
{
    return Compile(TStyleLanguage::Scss, Source, Compressed, OutputFile, LoadPath);
}

bool StyleCompilation::CompileLess(const QStringList& Source, bool Minify, const QString& OutputFile,
                                   const QString& IncludePath)
{
    return Compile(TStyleLanguage::Less, Source, Minify, OutputFile, IncludePath);
}

QString StyleCompilation::RightToLeftFileName(const QString& OutputFile)
{
    const qsizetype slash = OutputFile.lastIndexOf(QLatin1Char('/'));
    // A dot counts as the start of an extension only when a name stands before it. In
    // "css/site.css" the slash is at 3 and the dot at 8, giving "css/site-rtl.css"; in "v1.2/site"
    // the dot lies before the slash, so the whole path is kept and gives "v1.2/site-rtl.css".
    const qsizetype dot = OutputFile.lastIndexOf(QLatin1Char('.'));
    return (dot > slash + 1 ? OutputFile.left(dot) : OutputFile) + QStringLiteral("-rtl.css");
}

QStringList StyleCompilation::TakeWrittenFiles()
{
    // Taking the list also empties it, so a file is reported once for each time it was written.
    return std::exchange(FWrittenFiles, QStringList());
}

bool StyleCompilation::Compile(TStyleLanguage Language, const QStringList& Source, bool Compressed,
                               const QString& OutputFile, const QString& SearchPath)
{
    SetCompileStatus(Language == TStyleLanguage::Scss ? QStringLiteral("Compiling scss...")
                                                      : QStringLiteral("Compiling less..."));
    TAssetBatch batch;
    const TPreparedCompile compile = PrepareCompile(batch, Language, Source, Compressed, OutputFile, SearchPath);
    // FinishCompile accepts only a job that has run, so the batch must run first. The local
    // compile keeps the temporary folder alive until its CSS has been moved.
    batch.Run({});
    const bool result = FinishCompile(batch, compile);
    SetCompileStatus(QString());
    return result;
}

QString StyleCompilation::CompileKey(TStyleLanguage Language, const QStringList& Source, bool Compressed,
                                     const QString& SearchPath)
{
    // The parts are joined by a character none of them holds.
    const QChar separator(0);
    // The output file is not part of the key, so the same source compiled for two places has one
    // key and a staged compile keeps its key once placed.
    return QString::number(int(Language)) + separator + QString::number(int(Compressed)) + separator + SearchPath
           + separator + Source.join(separator);
}

StyleCompilation::TPreparedCompile StyleCompilation::PrepareCompile(TAssetBatch& Batch, TStyleLanguage Language,
                                                                    const QStringList& Source, bool Compressed,
                                                                    const QString& OutputFile, const QString& SearchPath)
{
    // Each compile gets a new folder because the file names inside are fixed; two compiles sharing
    // one would overwrite each other's source and result.
    return Prepare(Batch, Language, Source, Compressed, OutputFile, SearchPath, std::make_shared<QTemporaryDir>());
}

StyleCompilation::TPreparedCompile StyleCompilation::PrepareStagedCompile(TAssetBatch& Batch, TStyleLanguage Language,
                                                                          const QStringList& Source, bool Compressed,
                                                                          const QString& SearchPath)
{
    // The empty output name makes Prepare leave the project folder untouched. Pass the result
    // through PlacedCompile before FinishCompile, which needs a real target.
    return Prepare(Batch, Language, Source, Compressed, QString(), SearchPath, std::make_shared<QTemporaryDir>());
}

StyleCompilation::TPreparedCompile StyleCompilation::PlacedCompile(const TPreparedCompile& Staged,
                                                                   const QString& OutputFile)
{
    // The copy shares the temporary folder with Staged through the shared pointer, so the folder
    // lasts until the last of them is gone.
    TPreparedCompile compile = Staged;
    compile.OutputFile = OutputFile;
    // A compile that was never queued has nothing to put there, so the earlier output is kept.
    if (compile.Job >= 0)
        ClearOutputPlace(OutputFile);
    return compile;
}

StyleCompilation::TPreparedCompile StyleCompilation::Prepare(TAssetBatch& Batch, TStyleLanguage Language,
                                                             const QStringList& Source, bool Compressed,
                                                             const QString& OutputFile, const QString& SearchPath,
                                                             const std::shared_ptr<QTemporaryDir>& Sources)
{
    TPreparedCompile compile;
    compile.Scss = Language == TStyleLanguage::Scss;
    compile.OutputFile = OutputFile;
    compile.Key = CompileKey(Language, Source, Compressed, SearchPath);
    compile.Sources = Sources;
    compile.StagedFile = compile.Sources->filePath(QStringLiteral("compiled.css"));
    const QString sourceFile =
        compile.Sources->filePath(compile.Scss ? QStringLiteral("source.scss") : QStringLiteral("source.less"));
    QFile file(sourceFile);
    // If the folder or the file cannot be made, the check below returns with Job still -1, which
    // FinishCompile reports as a failure.
    if (compile.Sources->isValid() && file.open(QIODevice::WriteOnly)) {
        for (const QString& line : Source)
            file.write((line + QStringLiteral("\r\n")).toUtf8());
        // Closing flushes the buffered text, so the compiler reads the complete source.
        file.close();
    }
    // A compile that cannot even be prepared has failed; the run goes on.
    if (!QFileInfo(sourceFile).isFile())
        return compile;
    // The old output is removed only now that the source is known to exist.
    if (!OutputFile.isEmpty())
        ClearOutputPlace(OutputFile);
    if (compile.Scss) {
        const TExternalTool tool = TExternalTool::Sassc();
        QStringList arguments;
        // The option and its value are added together or not at all; the option alone would take
        // the next argument as its path.
        if (!SearchPath.isEmpty())
            arguments << QStringLiteral("--load-path") << SearchPath;
        if (Compressed)
            arguments << QStringLiteral("--style") << QStringLiteral("compressed");
        compile.ToolName = tool.Name();
        // The options come first, then the input file, then the output file. The compiler writes
        // to the staged file and never straight to OutputFile.
        compile.Job = Batch.AddProgram(tool, arguments << sourceFile << compile.StagedFile, AppFolder);
    } else {
        const TExternalTool tool = TExternalTool::NodeModule(QStringLiteral("lessc"), QStringLiteral("less/bin/lessc"));
        compile.ToolName = tool.Name();
        // The Node.js job takes its options as named values instead of a command line, but its
        // result is read by FinishCompile in the same way as that of sassc.
        compile.Job = Batch.AddNodeJob(tool, {{QStringLiteral("kind"), QStringLiteral("less")},
                                              {QStringLiteral("source"), sourceFile},
                                              {QStringLiteral("output"), compile.StagedFile},
                                              {QStringLiteral("includePath"), SearchPath},
                                              {QStringLiteral("compress"), Compressed}});
    }
    return compile;
}

bool StyleCompilation::FinishCompile(const TAssetBatch& Batch, const TPreparedCompile& Compile)
{
    // Both cases fail without a message, since there is no result to take one from.
    if (Compile.Job < 0 || !Batch.HasRun(Compile.Job))
        return false;
    const TAssetBatch::TResult& result = Batch.Result(Compile.Job);
    const TProcessOutcome& outcome = result.Outcome;
    // Even an empty output takes its place: what the compiler made is what
    // the folder holds, a failure or not.
    QString placeError;
    const bool placed = outcome.Succeeded() && QFileInfo(Compile.StagedFile).isFile()
                        && PlaceToolOutput(Compile.StagedFile, Compile.OutputFile, placeError);
    // An empty file has been placed by now but still counts as a failure and is not listed as
    // written.
    if (placed && IsNonEmptyFile(Compile.OutputFile)) {
        FWrittenFiles << Compile.OutputFile;
        // When the copy fails, the whole compile returns false, although the main CSS stays in
        // place and in the list.
        return !UsesCssFlip() || MakeRightToLeftCopy(Compile.OutputFile);
    }
    const QString heading = Compile.Scss ? QStringLiteral("Failed to compile .scss file.")
                                         : QStringLiteral("Failed to compile .less file.");
    // Null when this object is not also a ProcessRunner; the message box is then used instead of
    // the log.
    auto* runner = dynamic_cast<ProcessRunner*>(this);
    // A compiler that cannot start, or whose file cannot take its place, is
    // no compile error: the log names it when there is one.
    const QString failure = !placeError.isEmpty() ? placeError
                            : outcome.Started     ? QString()
                                                  : outcome.FailureText(Compile.ToolName);
    // A compiler that started and then failed leaves failure empty, so its errors go to the box
    // even while the log window is open.
    if (!failure.isEmpty() && runner && !runner->ProgressForm.isNull()) {
        runner->WriteToLog(failure, ftError);
    } else if (!outcome.Cancelled) {
        // Without a log window (the Styles tab, the preview) the box is
        // the only place the user learns of a compiler that cannot start.
        const QString errors = !failure.isEmpty() ? failure : result.Output.join(QStringLiteral("\r\n")).trimmed();
        // A compiler that failed without printing anything opens no box; the false result is all
        // the caller gets.
        if (!errors.isEmpty())
            Dialogs::ShowError(heading + QStringLiteral("\r\n") + errors);
    }
    return false;
}

bool StyleCompilation::MakeRightToLeftCopy(const QString& OutputFile)
{
    const QString target = RightToLeftFileName(OutputFile);
    // The old copy goes first, so a failed flip cannot leave one that no longer matches the new
    // CSS.
    QFile::remove(target);
    const TExternalTool flip = TExternalTool::NodeModule(QStringLiteral("css-flip"), QStringLiteral("css-flip/bin/css-flip"));
    const QString folder = QFileInfo(NodeFolder).isDir() ? NodeFolder : AppFolder;
    // The folder is deleted when this method returns, so the flipped file has to be placed before
    // that.
    const QTemporaryDir flipped;
    const QString written = flipped.filePath(QStringLiteral("flipped.css"));
    const TProcessOutcome outcome = flip.Run({QStringLiteral("-o"), written, OutputFile}, folder);
    QString placeError;
    // Unlike the main CSS, an empty result is not placed here: the target then stays missing.
    if (outcome.Succeeded() && IsNonEmptyFile(written) && PlaceToolOutput(written, target, placeError)) {
        FWrittenFiles << target;
        return true;
    }
    if (auto* runner = dynamic_cast<ProcessRunner*>(this)) {
        const QString failure = !placeError.isEmpty() ? placeError : outcome.FailureText(flip.Name());
        // When neither the placing nor the run gives a reason, as with an empty result, the line
        // names the file that is missing.
        runner->WriteToLog(failure.isEmpty() ? target + QStringLiteral(" was not written.") : failure, ftError);
    }
    return false;
}

void StyleCompilation::SetCompileStatus(const QString& Text)
{
    // Without a main window or without that panel the text is dropped, so compiles also work where
    // no status can be shown.
    if (TMainForm* window = form())
        if (QLabel* panel = window->statusPanel(3))
            panel->setText(Text);
}
