/*
 * Saves a table header from measuring and drawing the same sections again. Sizes are kept by
 * label, with integers in a table of their own, and drawn sections are kept as pixmaps by
 * everything that shapes their look. Both are filled on demand by the base class from const
 * methods. Sizes are dropped when the model, its header data, the font or the style changes;
 * pixmaps are dropped when the style changes or their table is full, since their key already holds
 * the text and font.
 */
#include "objects/querybuilder/QbGridHeader.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVariant>
#include <QTransform>

#include <cmath>

namespace {

constexpr int MaxSections = 512;  // looks of sections kept: the row numbers of several screens

}  // namespace

QbGridHeader::QbGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
}

void QbGridHeader::install(QTableView* view, Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const QHeaderView* standard = vertical ? view->verticalHeader() : view->horizontalHeader();
    auto* header = new QbGridHeader(orientation, view);
    // A header made by hand lacks the settings the table gives its own. They are read before the
    // new header is set, as the view then deletes the one it replaces.
    header->setSectionsClickable(standard->sectionsClickable());
    header->setHighlightSections(standard->highlightSections());
    if (vertical)
        view->setVerticalHeader(header);
    else
        view->setHorizontalHeader(header);
}

void QbGridHeader::setModel(QAbstractItemModel* newModel)
{
    if (model())
        disconnect(model(), &QAbstractItemModel::headerDataChanged, this, nullptr);
    // Cleared before the base takes the new model, so that nothing is sized from the old one's
    // labels.
    clearSizes();
    QHeaderView::setModel(newModel);
    if (newModel)
        connect(newModel, &QAbstractItemModel::headerDataChanged, this, [this] { clearSizes(); });
}

QSize QbGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // A view may ask while a new font reaches its children, before the header hears of it.
    if (font() != m_measuredFont || style() != m_measuredStyle) {
        clearSizes();
        m_measuredFont = font();
        m_measuredStyle = style();
    }
    const QVariant label = model() ? model()->headerData(logicalIndex, orientation()) : QVariant();
    if (label.typeId() == QMetaType::Int) {  // a row number: found without writing it out
        // The key is the label, not the section: a row that moves but shows the same number finds
        // its size, and columns with equal labels share one.
        auto found = m_numberSizes.constFind(label.toInt());
        if (found == m_numberSizes.constEnd())
            found = m_numberSizes.insert(label.toInt(), QHeaderView::sectionSizeFromContents(logicalIndex));
        return *found;
    }
    const QString text = label.toString();
    auto found = m_sizes.constFind(text);
    if (found == m_sizes.constEnd())
        found = m_sizes.insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
    return *found;
}

// Const because measuring, itself const, has to call it.
void QbGridHeader::clearSizes() const
{
    m_sizes.clear();
    m_numberSizes.clear();
}

bool QbGridHeader::event(QEvent* event)
{
    // Done before the base handles the event, so whatever it measures then is measured in the new
    // style.
    if (event->type() == QEvent::StyleChange) {  // a style sheet may keep the same style object
        clearSizes();
        m_sections.clear();
    }
    return QHeaderView::event(event);
}

// A field added to the look must be compared here too, or a section could be shown with the pixels
// of another.
bool QbGridHeader::SectionLook::operator==(const SectionLook& other) const
{
    return section == other.section && orientation == other.orientation && direction == other.direction
        && text == other.text && size == other.size && state == other.state && position == other.position
        && selectedPosition == other.selectedPosition && sortIndicator == other.sortIndicator
        && textAlignment == other.textAlignment && iconAlignment == other.iconAlignment
        && textElideMode == other.textElideMode && dragTarget == other.dragTarget && icon == other.icon
        && palette == other.palette && font == other.font && ratio == other.ratio;
}

// Copies look as drawn where the painter moves by whole pixels only, the
// style draws by itself (a style sheet's depends on more than the option)
// and the section's background is plain (a pattern is laid from the widget's
// corner, not the section's).
bool QbGridHeader::copiesSections(const QPainter* painter) const
{
    // A shift by (10, 3) passes. One by 0.5 fails the floor test and a scaling fails the type
    // test, as a copied pixmap would be resampled there.
    const QTransform& transform = painter->worldTransform();
    const QPalette& colours = palette();
    return transform.type() <= QTransform::TxTranslate && std::floor(transform.dx()) == transform.dx()
        && std::floor(transform.dy()) == transform.dy() && !style()->inherits("QStyleSheetStyle")
        && colours.brush(QPalette::Button).style() == Qt::SolidPattern
        && colours.brush(QPalette::Window).style() == Qt::SolidPattern;
}

void QbGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !copiesSections(painter)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The key doesn't hold the style, so a new style object empties the table.
    if (style() != m_drawnStyle) {
        m_sections.clear();
        m_drawnStyle = style();
    }
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    // Comes second because it adds the section's own text, state and position to the general
    // option.
    initStyleOptionForIndex(&option, logicalIndex);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // The rectangle's size is part of the key but not its place, so a section scrolled elsewhere
    // is copied from the same pixmap.
    const SectionLook look{logicalIndex,
                           int(option.orientation),
                           int(option.direction),
                           option.text,
                           rect.size(),
                           int(option.state),
                           int(option.position),
                           int(option.selectedPosition),
                           int(option.sortIndicator),
                           int(option.textAlignment),
                           int(option.iconAlignment),
                           int(option.textElideMode),
                           option.isSectionDragTarget,
                           option.icon.cacheKey(),
                           option.palette.cacheKey(),
                           painter->font(),
                           ratio};
    auto found = m_sections.constFind(look);
    if (found == m_sections.constEnd()) {
        // A full table is emptied whole rather than by age; the visible sections are then drawn
        // once more.
        if (m_sections.size() >= MaxSections)
            m_sections.clear();
        QPixmap pixmap(rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter section(&pixmap);
        // A painter on a pixmap starts with defaults, so the header painter's settings are carried
        // over to draw the same pixels.
        section.setFont(painter->font());
        section.setPen(painter->pen());
        section.setBrush(painter->brush());
        section.setRenderHints(painter->renderHints());
        section.setLayoutDirection(painter->layoutDirection());
        // The base draws at the section's place in the header: a section at (0, 120) is shifted to
        // the pixmap's corner.
        section.translate(-rect.topLeft());
        QHeaderView::paintSection(&section, rect, logicalIndex);
        section.end();
        found = m_sections.insert(look, pixmap);
    }
    painter->drawPixmap(rect.topLeft(), *found);
}
