/*
 * Paints the program's icons in code, so no picture files are loaded. mainImage() looks the number
 * up in a table of drawing functions, stateImage() builds a check box from its number, and both go
 * through paintIcon() and cachedIcon(), which paint a picture at its first request and hand out
 * the stored icon afterwards. The logo keeps its own static. The caches are function-local
 * statics, because a QPixmap needs a QGuiApplication and cannot be made during static
 * initialisation; they have no lock, so calls belong on the GUI thread.
 */
#include "app/ImageLists.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace {

// The drawing functions use fixed coordinates for a 16 by 16 canvas; they do not scale with S, so
// another size means redrawing each of them.
constexpr int S = ImageLists::ImageSize;
using Drawing = std::function<void(QPainter&)>;

QIcon paintIcon(const Drawing& draw)
{
    QPixmap pixmap(S, S);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted; what a
    // drawing leaves untouched stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

// Builds the cylinder from overlapping shapes. The borderless second rectangle covers the upper
// arc of the bottom ellipse and runs from x 3 to 13, just inside the side lines at 2.5 and 13.5,
// so these survive. The light top ellipse goes last to hide the body's upper edge.
void drawCylinder(QPainter& p)
{
    p.setPen(QPen(QColor(40, 70, 120), 1));
    p.setBrush(QColor(110, 150, 210));
    p.drawRect(QRectF(2.5, 4, 11, 9));
    p.drawEllipse(QRectF(2.5, 10.5, 11, 4));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(3, 4, 10, 9));
    p.setPen(QPen(QColor(40, 70, 120), 1));
    p.setBrush(QColor(170, 200, 240));
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
}

// Half coordinates put a one-pixel line on a whole pixel: a pen centred on x 1.5 covers 1 to 2.
// The header fill starts at x 2 and y 3 for that reason, inside the frame.
void drawTable(QPainter& p, const QColor& header)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.fillRect(QRectF(2, 3, 12, 3), header);
    p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    p.drawLine(QPointF(6, 6), QPointF(6, 13.5));
    p.drawLine(QPointF(10, 6), QPointF(10, 13.5));
}

void drawDocument(QPainter& p, const QColor& paper, const QColor& lines)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(paper);
    p.drawPath(page);
    p.setPen(QPen(lines, 1));
    for (qreal y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5, y), QPointF(11, y));
}

void drawFolder(QPainter& p, const QColor& colour)
{
    // darker(160) divides the colour's brightness by 1.6, so one argument gives both the fill and
    // a matching outline.
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6, 3.5);
    folder.lineTo(7.5, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    p.drawPath(folder);
}

// Fills the lower right quarter, (8, 8) to (16, 16), and is meant to be drawn over a finished
// picture; painted first, it would be covered by it.
void drawErrorMark(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(8, 8, 8, 8));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.drawLine(QPointF(14, 10), QPointF(10, 14));
}

void drawLinkMark(QPainter& p)
{
    // NoBrush keeps the table visible through the rings; the white brush that drawTable() leaves
    // set would otherwise fill them.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 110, 40), 1.5));
    p.drawEllipse(QRectF(7.5, 9.5, 5, 4));
    p.drawEllipse(QRectF(10.5, 11, 5, 4));
}

void drawField(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 240, 190));
    p.drawRect(QRectF(2.5, 5.5, 11, 5));
}

void drawKey(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
    p.drawLine(QPointF(12, 7.5), QPointF(12, 10.5));
    p.drawLine(QPointF(14, 7.5), QPointF(14, 10));
}

void drawView(QPainter& p)
{
    drawTable(p, QColor(120, 190, 120));
    // The table leaves its own pen and brush set, so both are replaced here. Eye and pupil share
    // the centre (10.5, 11.5).
    p.setPen(QPen(QColor(20, 90, 20), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.5, 8.5, 8, 6));
    p.setBrush(QColor(20, 90, 20));
    p.drawEllipse(QRectF(9.5, 10.5, 2, 2));
}

void drawCustomView(QPainter& p)
{
    drawTable(p, QColor(200, 140, 220));
    p.setPen(QPen(QColor(110, 40, 140), 1.5));
    p.drawLine(QPointF(9, 14), QPointF(15, 8));
}

void drawCheckBox(QPainter& p, bool checked, bool hot)
{
    // Without antialiasing the whole-number rectangle gets a crisp one-pixel border; it is turned
    // back on below for the slanted tick.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(hot ? QColor(30, 110, 220) : QColor(90, 90, 90));
    p.setBrush(hot ? QColor(225, 238, 255) : Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (!checked)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.drawPolyline(QPolygonF({QPointF(4.5, 7.5), QPointF(7, 10.5), QPointF(11.5, 4.5)}));
}

// An HTML input box, the common ground of the edit tag pictures.
void drawInputBox(QPainter& p, const QRectF& box)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
}

void drawTextTag(QPainter& p)
{
    drawInputBox(p, QRectF(0.5, 3.5, 15, 9));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawLine(QPointF(3.5, 5.5), QPointF(3.5, 10.5));
    p.drawLine(QPointF(2, 5.5), QPointF(5, 5.5));
    p.drawLine(QPointF(2, 10.5), QPointF(5, 10.5));
}

void drawPasswordTag(QPainter& p)
{
    drawInputBox(p, QRectF(0.5, 3.5, 15, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (qreal x : {3.0, 7.0, 11.0})
        p.drawEllipse(QPointF(x + 0.5, 8), 1.4, 1.4);
}

void drawRadioTag(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 100, 200));
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

void drawSelectTag(QPainter& p)
{
    drawInputBox(p, QRectF(0.5, 3.5, 15, 9));
    p.fillRect(QRectF(10, 4, 5.5, 8), QColor(220, 225, 235));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(QPointF(10, 3.5), QPointF(10, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF({QPointF(11, 7), QPointF(15, 7), QPointF(13, 10)}));
}

void drawTextAreaTag(QPainter& p)
{
    drawInputBox(p, QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (qreal y = 4; y <= 10; y += 3)
        p.drawLine(QPointF(3, y), QPointF(12, y));
    p.drawLine(QPointF(10, 14.5), QPointF(14.5, 10));
    p.drawLine(QPointF(12.5, 14.5), QPointF(14.5, 12.5));
}

void drawFileTag(QPainter& p)
{
    drawDocument(p, Qt::white, QColor(150, 150, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 140, 60));
    p.drawPolygon(QPolygonF({QPointF(11.5, 7), QPointF(15.5, 11), QPointF(13, 11), QPointF(13, 15.5),
                             QPointF(10, 15.5), QPointF(10, 11), QPointF(7.5, 11)}));
}

void drawFormattedTextTag(QPainter& p)
{
    QFont font = p.font();
    // Pixel sizes, unlike point sizes, do not grow with the screen's DPI, so the letters keep to
    // the 16-pixel canvas. Their boxes overlap from x 7 to 9.
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 60, 140));
    p.drawText(QRectF(0, 0, 9, 16), Qt::AlignCenter, QStringLiteral("A"));
    font.setBold(false);
    font.setItalic(true);
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(160, 40, 40));
    p.drawText(QRectF(7, 3, 9, 13), Qt::AlignCenter, QStringLiteral("a"));
}

void drawImageTag(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 190, 40));
    p.drawEllipse(QRectF(10, 4, 3.5, 3.5));
    p.setBrush(QColor(60, 140, 70));
    p.drawPolygon(QPolygonF({QPointF(1, 13), QPointF(6, 6.5), QPointF(9.5, 10.5), QPointF(11.5, 8.5), QPointF(15, 13)}));
}

// The table is built on first use and shared afterwards. A number listed twice would keep the
// later drawing without an error.
const QHash<int, Drawing>& mainDrawings()
{
    static const QHash<int, Drawing> drawings = {
        {ImageLists::DatabaseImage, drawCylinder},
        {ImageLists::FieldImage, drawField},
        {ImageLists::TableImage, [](QPainter& p) { drawTable(p, QColor(110, 150, 210)); }},
        {ImageLists::ViewImage, drawView},
        {ImageLists::TablesGroupImage, [](QPainter& p) { drawFolder(p, QColor(240, 200, 90)); }},
        {ImageLists::ViewsGroupImage, [](QPainter& p) { drawFolder(p, QColor(150, 210, 140)); }},
        {ImageLists::KeyFieldImage, drawKey},
        {ImageLists::ReportsGroupImage, [](QPainter& p) { drawFolder(p, QColor(230, 150, 120)); }},
        {ImageLists::ReportImage, [](QPainter& p) { drawDocument(p, Qt::white, QColor(200, 80, 60)); }},
        {ImageLists::CustomViewsGroupImage, [](QPainter& p) { drawFolder(p, QColor(210, 160, 230)); }},
        {ImageLists::CustomViewImage, drawCustomView},
        {ImageLists::ReportErrorImage,
         [](QPainter& p) {
             drawDocument(p, Qt::white, QColor(200, 80, 60));
             drawErrorMark(p);
         }},
        {ImageLists::CustomViewErrorImage,
         [](QPainter& p) {
             drawCustomView(p);
             drawErrorMark(p);
         }},
        {ImageLists::CustomFilesGroupImage, [](QPainter& p) { drawFolder(p, QColor(180, 180, 180)); }},
        {ImageLists::CustomFileImage, [](QPainter& p) { drawDocument(p, QColor(235, 235, 235), QColor(90, 90, 90)); }},
        {ImageLists::LinkedTablesGroupImage, [](QPainter& p) { drawFolder(p, QColor(120, 200, 190)); }},
        {ImageLists::LinkedTableImage,
         [](QPainter& p) {
             drawTable(p, QColor(120, 200, 190));
             drawLinkMark(p);
         }},
        {ImageLists::TextTagImage, drawTextTag},
        {ImageLists::PasswordTagImage, drawPasswordTag},
        {ImageLists::RadioTagImage, drawRadioTag},
        {ImageLists::CheckboxTagImage, [](QPainter& p) { drawCheckBox(p, true, false); }},
        {ImageLists::SelectTagImage, drawSelectTag},
        {ImageLists::TextAreaTagImage, drawTextAreaTag},
        {ImageLists::FileTagImage, drawFileTag},
        {ImageLists::FormattedTextTagImage, drawFormattedTextTag},
        {ImageLists::ImageTagImage, drawImageTag},
    };
    return drawings;
}

// make() is called when the number is not stored yet. Copies of a QIcon share their data, which is
// what keeps cacheKey() equal from call to call.
QIcon cachedIcon(QHash<int, QIcon>& cache, int index, const std::function<QIcon()>& make)
{
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, make());
    return it.value();
}

} // namespace

QIcon ImageLists::mainImage(int index)
{
    static QHash<int, QIcon> cache;
    const Drawing drawing = mainDrawings().value(index);
    // value() gives an empty function for an unknown number. Leaving here keeps null icons out of
    // the cache and an empty function from being called, which would throw std::bad_function_call.
    if (!drawing)
        return QIcon();
    return cachedIcon(cache, index, [&] { return paintIcon(drawing); });
}

QIcon ImageLists::logoImage()
{
    static const QIcon logo = [] {
        QPixmap pixmap(LogoSize, LogoSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 80, 150));
        // The tile runs from 2 to 46 at a LogoSize of 48 and follows that constant, but the
        // polyline below is fixed for 48, with its tip at the middle, x 24.
        p.drawRoundedRect(QRectF(2, 2, LogoSize - 4, LogoSize - 4), 9, 9);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(13, 13), QPointF(24, 36), QPointF(35, 13)}));
        p.end();
        return QIcon(pixmap);
    }();
    return logo;
}

QIcon ImageLists::stateImage(int index)
{
    static QHash<int, QIcon> cache;
    // Rejected before the cache is touched: NoStateImage and the unused 3 would otherwise come out
    // as an unchecked box.
    if (index != CheckedImage && index != UncheckedImage && index != CheckedHotImage && index != UncheckedHotImage)
        return QIcon();
    const bool checked = index == CheckedImage || index == CheckedHotImage;
    // The highlighted numbers, 4 and 5, are the ones above 2; index 4 gives checked and hot, index
    // 2 neither.
    const bool hot = index > UncheckedImage;
    return cachedIcon(cache, index, [&] { return paintIcon([&](QPainter& p) { drawCheckBox(p, checked, hot); }); });
}
