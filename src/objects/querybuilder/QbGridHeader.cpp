#include "objects/querybuilder/QbGridHeader.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QTableView>

QbGridHeader::QbGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
}

void QbGridHeader::install(QTableView* view, Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const QHeaderView* standard = vertical ? view->verticalHeader() : view->horizontalHeader();
    auto* header = new QbGridHeader(orientation, view);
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
    m_sizes.clear();
    QHeaderView::setModel(newModel);
    if (newModel)
        connect(newModel, &QAbstractItemModel::headerDataChanged, this, [this] { m_sizes.clear(); });
}

QSize QbGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // A view may ask while a new font reaches its children, before the header hears of it.
    if (font() != m_measuredFont || style() != m_measuredStyle) {
        m_sizes.clear();
        m_measuredFont = font();
        m_measuredStyle = style();
    }
    const QString label = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    auto found = m_sizes.constFind(label);
    if (found == m_sizes.constEnd())
        found = m_sizes.insert(label, QHeaderView::sectionSizeFromContents(logicalIndex));
    return *found;
}

bool QbGridHeader::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)  // a style sheet may keep the same style object
        m_sizes.clear();
    return QHeaderView::event(event);
}
