#include "generation/ThemePreview.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/WebPreview.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

const QString StyleMark = QStringLiteral("<!--STYLE-->");
const QString StylesheetMark = QStringLiteral("<!--STYLESHEET-->");
const QString SkinClassMark = QStringLiteral("{ThemeSkinClass}");
const QString PageName = QStringLiteral("vexlon_preview.html");
// The user's stylesheet keeps its own name in a folder of its own, where it
// cannot take the place of the page or the compiled styles.
const QString StylesheetFolder = QStringLiteral("stylesheet");
const char* const FixedStyleSheets[] = {"bootstrap.min.css", "AdminLTE-without-plugins.min.css",
                                        "_all-skins.min.css"};

// A relative address in an attribute: what would end the attribute or the
// path is escaped, the rest stays readable.
QString HrefOf(const QString& RelativePath)
{
    QString path = RelativePath;
    path.replace(QLatin1Char('%'), QLatin1String("%25"));
    path.replace(QLatin1Char('#'), QLatin1String("%23"));
    path.replace(QLatin1Char('?'), QLatin1String("%3F"));
    return path.toHtmlEscaped();
}

QString LinkTo(const QString& RelativePath)
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + HrefOf(RelativePath)
         + QStringLiteral("\">");
}

QString WithoutByteOrderMark(QString Text)
{
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return Text;
}

// A copy that is missing, of another size or older than its source is made again.
bool CopyIsCurrent(const QFileInfo& Source, const QFileInfo& Copy)
{
    return Copy.isFile() && Copy.size() == Source.size() && Copy.lastModified() >= Source.lastModified();
}

} // namespace

QString ComposePreviewPage(const QString& Template, const TPreviewPageParts& Parts)
{
    QString page = Template;
    page.replace(StyleMark,
                 QStringLiteral("<style>") + Parts.FixedStyles + QStringLiteral("</style>") + LinkTo(Parts.StylesFileName),
                 Qt::CaseInsensitive);
    if (!Parts.StylesheetFileName.isEmpty())
        page.replace(StylesheetMark, LinkTo(Parts.StylesheetFileName), Qt::CaseInsensitive);
    page.replace(SkinClassMark, Parts.SkinClass.toHtmlEscaped(), Qt::CaseInsensitive);
    // The page is written as UTF-8 and must say so.
    if (!page.contains(QLatin1String("charset"), Qt::CaseInsensitive)) {
        const qsizetype head = page.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
        page.insert(head < 0 ? 0 : head + 6, QStringLiteral("<meta charset=\"utf-8\">"));
    }
    return page;
}

void ThemePreview::setupThemePreview()
{
    QObject::connect(form()->Timer5, &QTimer::timeout, form(), [this] { Timer5Timer(); });
}

void ThemePreview::RequestPreviewRefresh()
{
    try {
        form()->RefreshPreviewLater();
    } catch (const std::exception&) {
    }
}

void ThemePreview::Timer5Timer()
{
    form()->Timer5->stop();
    QCoreApplication::processEvents();
    // A tick while a rebuild waits for the style compiler is dropped: that
    // rebuild shows the latest values anyway, or the next request follows.
    if (FRebuilding)
        return;
    RebuildPreview();
}

bool ThemePreview::RebuildPreview()
{
    if (FRebuilding || !PreviewPage)
        return false;
    FRebuilding = true;
    const struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{FRebuilding};

    const QString styles = form()->BuildPreviewStyles();
    if (styles.isEmpty() || !QFileInfo(styles).isFile())
        return false;
    const QString folder = QFileInfo(styles).absolutePath();
    TPreviewPageParts parts;
    try {
        for (const char* name : FixedStyleSheets) {
            QString sheet;
            LoadUTF8File(AppFolder + QStringLiteral("themes/preview/") + QLatin1String(name), sheet);
            parts.FixedStyles += WithoutByteOrderMark(sheet);
        }
    } catch (const EFOpenError& error) {
        Dialogs::ShowError(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(error.fileName())));
        return false;
    }
    parts.StylesFileName = QFileInfo(styles).fileName();
    parts.StylesheetFileName = CopyUserStylesheet(folder);
    parts.SkinClass = ModelRoot ? ModelRoot->GetSetting(QStringLiteral("ThemeSkinClass")).toString() : QString();

    const QString page = ComposePreviewPage(PreviewPage->join(QStringLiteral("\r\n")), parts);
    const QString pageFile = folder + QLatin1Char('/') + PageName;
    QString error;
    if (!AtomicFile::write(pageFile, page.toUtf8(), error)) {
        Dialogs::ShowError(error);
        return false;
    }
    ++FRebuildCount;
    if (PreviewBrowser) {
        // The first rebuild opens the page; later ones read it again from disk.
        if (FPageFile == pageFile)
            PreviewBrowser->reload();
        else
            PreviewBrowser->setSource(QUrl::fromLocalFile(pageFile));
    }
    FPageFile = pageFile;
    FillSystemView(styles);
    return true;
}

void ThemePreview::FillSystemView(const QString& StylesFile)
{
    QString css;
    try {
        LoadUTF8File(StylesFile, css);
    } catch (const EFOpenError&) {
        return;   // the page is shown; only the System view stays as it was
    }
    form()->ShowCompiledStyles(css);
}

QString ThemePreview::CopyUserStylesheet(const QString& Folder)
{
    const QString cssFile = ModelProject ? ModelProject->Get_CssFile() : QString();
    const QFileInfo source(cssFile);
    if (cssFile.isEmpty() || !source.isFile())
        return QString();
    const QString relative = StylesheetFolder + QLatin1Char('/') + source.fileName();
    const QFileInfo copy(Folder + QLatin1Char('/') + relative);
    if (CopyIsCurrent(source, copy))
        return relative;
    QDir(Folder).mkpath(StylesheetFolder);
    QFile::remove(copy.filePath());
    // Without its copy the page shows no stylesheet rather than an old one.
    return QFile::copy(source.filePath(), copy.filePath()) ? relative : QString();
}
