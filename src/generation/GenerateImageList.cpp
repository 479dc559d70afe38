/*
 * Holds the icons for generated files and other entries in one list and maps file names to
 * positions in it. The constructor fills the fixed positions, partly from the main image list and
 * partly with drawn pages. FileImage first asks KnownFileImage, then the extensions already added,
 * and only then fetches an icon from the system and appends it. Icon turns a position back into
 * the picture.
 */
#include "generation/GenerateImageList.h"

#include "app/ImageLists.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int S = ImageLists::ImageSize;

// The extension as the table reads it: from the last dot of the name on,
// lower case; empty when the name has no dot.
QString extensionOf(const QString& fileName)
{
    // The folder is cut off first, so a dot in a folder name does not count. "out.d/Main.MIN.JS"
    // gives ".js", and "out.d/readme" gives an empty string.
    const QString name = QFileInfo(fileName).fileName().toLower();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A page with a coloured band: the dialog's file kinds differ by colour.
QIcon pageIcon(const QColor& band)
{
    QPixmap pixmap(S, S);
    // A new pixmap has undefined content, so the area around the page has to be cleared.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.fillRect(QRectF(4, 9, 8, 5), band);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
    p.drawLine(QPointF(5, 6.5), QPointF(11, 6.5));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

TGenerateImageList::TGenerateImageList()
{
    // The fixed images are assigned by index below, so their slots must exist first. Icons that
    // FileImage appends later start at FirstAddedImage.
    FIcons.resize(FirstAddedImage);
    FIcons[TableImage] = ImageLists::mainImage(ImageLists::TableImage);
    FIcons[ViewImage] = ImageLists::mainImage(ImageLists::ViewImage);
    FIcons[CustomViewImage] = ImageLists::mainImage(ImageLists::CustomViewImage);
    FIcons[CustomViewErrorImage] = ImageLists::mainImage(ImageLists::CustomViewErrorImage);
    FIcons[ReportImage] = ImageLists::mainImage(ImageLists::ReportImage);
    FIcons[ReportErrorImage] = ImageLists::mainImage(ImageLists::ReportErrorImage);
    FIcons[CustomReportImage] = ImageLists::mainImage(ImageLists::CustomFileImage);
    const struct {
        Image image;
        QColor band;
    } pages[] = {
        {PlainFileImage, QColor(200, 200, 200)}, {ConfigImage, QColor(120, 120, 120)},
        {ServerPageImage, QColor(110, 90, 170)}, {StyleImage, QColor(60, 140, 220)},
        {PictureImage, QColor(90, 180, 90)},     {ApplicationImage, QColor(150, 110, 60)},
        {TextImage, QColor(230, 230, 230)},      {ScriptImage, QColor(230, 200, 40)},
        {CSharpImage, QColor(100, 60, 160)},     {MasterImage, QColor(180, 80, 40)},
        {VisualBasicImage, QColor(40, 90, 160)}, {WebFormImage, QColor(60, 100, 200)},
        {DatabaseFileImage, QColor(170, 40, 40)}, {CopyImage, QColor(250, 160, 60)},
        {XmlImage, QColor(220, 120, 30)},        {HtmlImage, QColor(220, 80, 50)},
        {RazorImage, QColor(120, 70, 190)},      {ProjectImage, QColor(80, 50, 130)},
    };
    for (const auto& page : pages)
        FIcons[page.image] = pageIcon(page.band);
}

// The order of the tests decides: "Copy of a.txt" is a TextImage because its extension is in the
// table, "Copy of a.zip" becomes a CopyImage, and "Copy of a" without a dot is already settled as
// a PlainFileImage. NoImage tells FileImage to go on searching.
int TGenerateImageList::KnownFileImage(const QString& FileName)
{
    // Keys are lower case and include the dot, the form extensionOf returns; a key written
    // otherwise would not be found.
    static const QHash<QString, int> byExtension = {
        {".asp", ServerPageImage}, {".php", ServerPageImage},   {".js", ScriptImage},      {".json", ScriptImage},
        {".config", ConfigImage},  {".css", StyleImage},        {".scss", StyleImage},     {".gif", PictureImage},
        {".bmp", PictureImage},    {".jpg", PictureImage},      {".jpeg", PictureImage},   {".ico", PictureImage},
        {".png", PictureImage},    {".asa", ApplicationImage},  {".asax", ApplicationImage}, {".txt", TextImage},
        {".aspx", WebFormImage},   {".vb", VisualBasicImage},   {".cs", CSharpImage},      {".cshtml", RazorImage},
        {".csproj", ProjectImage}, {".xproj", ProjectImage},    {".master", MasterImage},  {".mdb", DatabaseFileImage},
        {".dbf", DatabaseFileImage}, {".xml", XmlImage},        {".htm", HtmlImage},       {".html", HtmlImage},
    };
    const QString extension = extensionOf(FileName);
    if (extension.isEmpty())
        return PlainFileImage;
    const auto known = byExtension.constFind(extension);
    if (known != byExtension.constEnd())
        return known.value();
    if (QFileInfo(FileName).fileName().toLower().startsWith(QLatin1String("copy ")))
        return CopyImage;
    return NoImage;
}

int TGenerateImageList::FileImage(const QString& FileName)
{
    const int known = KnownFileImage(FileName);
    if (known != NoImage)
        return known;
    const QString extension = extensionOf(FileName);
    // Each further extension is looked up in the system once; later files with it share the same
    // position.
    const auto added = FAdded.constFind(extension);
    if (added != FAdded.constEnd())
        return added.value();
    // The provider names the icon of the file kind; the file need not exist.
    static const QFileIconProvider provider;
    // A made-up name such as "file.zip" stands for the whole kind, so the icon kept for the
    // extension does not depend on one particular file.
    QIcon icon = provider.icon(QFileInfo(QStringLiteral("file") + extension));
    if (icon.isNull())
        icon = provider.icon(QFileIconProvider::File);
    // Icons are only appended, so positions handed out earlier stay valid. The new one is the
    // last, which is the size after appending minus one.
    FIcons.append(icon);
    FAdded.insert(extension, int(FIcons.size()) - 1);
    return int(FIcons.size()) - 1;
}

// An index outside the list, negative ones included, gives a null icon.
QIcon TGenerateImageList::Icon(int Index) const
{
    return Index >= 0 && Index < FIcons.size() ? FIcons[Index] : QIcon();
}
