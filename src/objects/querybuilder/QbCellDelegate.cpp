#include "objects/querybuilder/QbCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace {

constexpr int MaxChecks = 64;  // looks of a check box kept; more only when palettes keep changing

QStyle::State checkStateOf(const QStyleOptionViewItem& option)
{
    switch (option.checkState) {
    case Qt::Unchecked: return QStyle::State_Off;
    case Qt::PartiallyChecked: return QStyle::State_NoChange;
    default: return QStyle::State_On;
    }
}

// The colour group the style paints a cell's text in.
QPalette::ColorGroup colorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

QbCellDelegate::QbCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void QbCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    followStyle(style, widget);
    if (m_styleSheet || !plain(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const Places& places = placesOf(opt);
    const QPoint origin = opt.rect.topLeft();
    const QRect textRect = places.text.translated(origin);
    const QbTextLines::Line* line = opt.text.isEmpty() ? nullptr : &lineOf(opt, textRect);
    if (line && !fits(*line, textRect)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);  // elided, wrapped or too tall
        return;
    }
    // The same steps as the style's: background, check box, text.
    if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(places.check.topLeft() + origin, checkOf(opt, places.check.size(), ratio));
    }
    if (line) {
        const QPen pen = painter->pen();
        const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->setPen(opt.palette.color(colorGroupOf(opt), role));
        // Centred on the rounded height of the line, as the style centres its text.
        line->layout->draw(painter, QPointF(textRect.x(), textRect.top() + (textRect.height() - line->shownHeight) / 2));
        painter->setPen(pen);
    }
}

void QbCellDelegate::followStyle(QStyle* style, const QWidget* widget) const
{
    if (style == m_style)
        return;
    m_style = style;
    m_styleSheet = style->inherits("QStyleSheetStyle");
    m_textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    m_places.clear();
    m_checks.clear();
    m_lines.clear();
}

// A cell whose look the short way reproduces: text and check box only, left
// to right, as tables show them.
bool QbCellDelegate::plain(const QStyleOptionViewItem& option)
{
    const auto features =
        QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    return !(option.features & ~features) && !(option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        && option.backgroundBrush.style() == Qt::NoBrush && option.direction == Qt::LeftToRight
        && option.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) && option.showDecorationSelected
        && option.decorationPosition == QStyleOptionViewItem::Left;
}

// Where the check box and the text sit, asked of the style: for plain cells
// they depend on the cell's size alone.
const QbCellDelegate::Places& QbCellDelegate::placesOf(const QStyleOptionViewItem& option) const
{
    const bool hasCheck = option.features & QStyleOptionViewItem::HasCheckIndicator;
    const quint64 key = quint64(quint32(option.rect.width())) << 32 | quint64(quint32(option.rect.height())) << 1 | hasCheck;
    auto found = m_places.constFind(key);
    if (found != m_places.constEnd())
        return *found;
    QStyleOptionViewItem cell = option;
    cell.rect.moveTo(0, 0);
    Places places;
    places.check = m_style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, option.widget);
    places.text = m_style->subElementRect(QStyle::SE_ItemViewItemText, &cell, option.widget)
                      .adjusted(m_textMargin, 0, -m_textMargin, 0);
    return *m_places.insert(key, places);
}

// The cell's text laid out on one line of the text's width.
const QbTextLines::Line& QbCellDelegate::lineOf(const QStyleOptionViewItem& option, const QRect& rect) const
{
    return m_lines.of(option.text, option.font, rect.width(), option.features & QStyleOptionViewItem::WrapText);
}

// One line that fits as it stands; the style would elide or wrap anything else.
bool QbCellDelegate::fits(const QbTextLines::Line& line, const QRect& rect)
{
    return line.oneLine && line.naturalWidth <= rect.width() && line.lineHeight <= rect.height();
}

// The style's check box for this look, drawn once.
const QPixmap& QbCellDelegate::checkOf(const QStyleOptionViewItem& option, const QSize& size, qreal ratio) const
{
    const QStyle::State state = (option.state & ~QStyle::State_HasFocus) | checkStateOf(option);
    const CheckKey key{size, ratio, state, option.palette.cacheKey()};
    auto found = m_checks.constFind(key);
    if (found != m_checks.constEnd())
        return *found;
    if (m_checks.size() >= MaxChecks)
        m_checks.clear();
    QStyleOptionViewItem check = option;
    check.rect = QRect(QPoint(0, 0), size);
    check.state = state;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    m_style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &painter, option.widget);
    painter.end();
    return *m_checks.insert(key, pixmap);
}
