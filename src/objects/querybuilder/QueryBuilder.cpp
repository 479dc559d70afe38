/*
 * Shows one query, m_query, as a diagram, a column grid and two clause fields, and turns edits in
 * them back into that query. Edits outside the grid alter m_query and then call changed(), which
 * rebuilds the views and emits sqlUpdated; grid edits go through gridChanged(), which refills the
 * grid later. Typed text is wrapped in a small statement and read by QbParser, so only what parses
 * reaches the query. Rebuilds reuse boxes, links and cells where they still fit, and m_filling
 * keeps a fill of the grid from being taken for an edit.
 */
#include "objects/querybuilder/QueryBuilder.h"

#include "objects/querybuilder/QbChoiceDelegate.h"
#include "objects/querybuilder/QbColumnGrid.h"
#include "objects/querybuilder/QbParser.h"
#include "objects/querybuilder/QbSqlWriter.h"
#include "platform/DiagramBox.h"
#include "platform/DiagramLink.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QVarLengthArray>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The positions matter: rebuildGrid and gridEdited take 0 as unsorted, 1 as ascending and 2 as
// descending.
const char* const SortTypes[] = {"", "Ascending", "Descending"};
const char* const Aggregates[] = {"", "COUNT", "SUM", "AVG", "MIN", "MAX"};

// Without ItemIsEditable a click toggles the box and opens no text editor.
constexpr Qt::ItemFlags CheckFlags = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
constexpr Qt::ItemFlags TextFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
// For the sort and aggregate cells of the blank last row; openChoiceList passes over cells that
// are not editable.
constexpr Qt::ItemFlags FixedFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

QString joinName(QbJoinType join)
{
    switch (join) {
    case QbJoinType::Left: return QStringLiteral("Left Outer Join");
    case QbJoinType::Right: return QStringLiteral("Right Outer Join");
    default: return QStringLiteral("Inner Join");
    }
}

// The cells a fill of the grid changed, told to the view afterwards: cell by
// cell while they are few (the view repaints those alone), else as one block
// of rows (the view repaints once, not per cell).
class ChangedCells
{
public:
    void add(int row, int column)
    {
        // Cells past the limit are not stored, but the row range and the count below still take
        // them in, which is all the block signal needs.
        if (m_cells.size() < MaxSingleCells)
            m_cells.append({row, column});
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        ++m_count;
    }

    void tell(QAbstractItemModel* model) const
    {
        // Eight changes give eight signals; a ninth gives one signal over the full width from the
        // first to the last changed row. With no changes the loop below sends nothing, so the
        // start value of m_firstRow is never used as a row.
        if (m_count > MaxSingleCells) {
            emit model->dataChanged(model->index(m_firstRow, 0), model->index(m_lastRow, model->columnCount() - 1));
            return;
        }
        for (const Cell& cell : m_cells) {
            const QModelIndex index = model->index(cell.row, cell.column);
            emit model->dataChanged(index, index);
        }
    }

private:
    struct Cell {
        int row;
        int column;
    };
    static constexpr int MaxSingleCells = 8;
    QVarLengthArray<Cell, MaxSingleCells> m_cells;
    int m_count = 0;
    int m_firstRow = INT_MAX;
    int m_lastRow = -1;
};

// A box of the last rebuild that shows the same object under the same caption.
DiagramBox* takeBox(QVector<DiagramBox*>& spare, const QString& caption, const QStringList& lines)
{
    // The box found leaves the list, so two sources with equal captions and fields get a box each,
    // and what is left in the list afterwards is no longer needed.
    for (int i = 0; i < spare.size(); ++i)
        if (spare.at(i)->caption() == caption && spare.at(i)->lines() == lines)
            return spare.takeAt(i);
    return nullptr;
}

// Items go later: a rebuild may run inside one of their own mouse events.
template <class Item>
void discard(QGraphicsScene* scene, Item* item)
{
    // Removal hides the item at once and takes it from the scene's ownership; the object itself
    // lives until control is back in the event loop.
    scene->removeItem(item);
    item->deleteLater();
}

}  // namespace

// Creates the widgets, connects them and ends with a rebuild, so that an empty query already shows
// the grid's blank row.
TQueryBuilder::TQueryBuilder(QWidget* parent) : QWidget(parent)
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Context menu events of a scroll area arrive at its viewport, so the filter sits there and
    // not on the view.
    m_view->viewport()->installEventFilter(this);
    m_grid = new QbColumnGrid(0, colCount);
    m_grid->setHorizontalHeaderLabels({tr("Output"), tr("Expression"), tr("Alias"), tr("Sort Type"), tr("Sort Order"),
                                       tr("Aggregate"), tr("Grouping")});
    m_grid->horizontalHeader()->setSectionResizeMode(colExpression, QHeaderView::Stretch);
    QStringList sortTypes;
    for (const char* text : SortTypes)
        sortTypes << tr(text);
    QStringList aggregates;
    // Aggregates are SQL words and are not translated, unlike the sort types: gridEdited stores
    // the chosen text in the query as it is.
    for (const char* text : Aggregates)
        aggregates << QString::fromLatin1(text);
    // A view does not take ownership of its delegates, so they get this widget as parent.
    m_sortTypes = new QbChoiceDelegate(sortTypes, this);
    m_aggregates = new QbChoiceDelegate(aggregates, this);
    m_grid->setItemDelegateForColumn(colSortType, m_sortTypes);
    m_grid->setItemDelegateForColumn(colAggregate, m_aggregates);
    m_where = new QLineEdit;
    m_having = new QLineEdit;

    auto* clauses = new QWidget;
    auto* form = new QFormLayout(clauses);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("WHERE"), m_where);
    form->addRow(tr("HAVING"), m_having);
    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_grid);
    lowerLayout->addWidget(clauses);
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(m_view);
    right->addWidget(lower);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Tree items hold indexes into the metadata's objects, and boxes show their fields, so both
    // are rebuilt when the metadata changes.
    connect(&m_metadata, &TQbMetadata::changed, this, [this] {
        rebuildTree();
        rebuild();
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only top-level items carry an index; a double click on a field uses its parent and adds
        // the whole object.
        const int index = (item->parent() ? item->parent() : item)->data(0, Qt::UserRole).toInt();
        if (index >= 0 && index < m_metadata.objects().size())
            addObject(m_metadata.objects().at(index));
    });
    // Cell changes made by rebuildGrid arrive here too and must not be read back as edits.
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            gridEdited(row, column);
    });
    connect(m_grid, &QTableWidget::cellClicked, this, &TQueryBuilder::openChoiceList);
    // This signal also comes when the field merely loses focus; clauseEdited then finds an equal
    // clause and leaves the query alone.
    connect(m_where, &QLineEdit::editingFinished, this, [this] { clauseEdited(m_where, m_query.where, "WHERE"); });
    connect(m_having, &QLineEdit::editingFinished, this, [this] { clauseEdited(m_having, m_query.having, "HAVING"); });
    rebuild();
}

void TQueryBuilder::setType(TqbType type)
{
    // The query is not parsed again: its tokens stay, and the rebuilds show them by the rules of
    // the new dialect.
    m_type = type;
    rebuildTree();
    rebuild();
}

bool TQueryBuilder::parse(const QString& sql)
{
    // Parsing fills a local query, so a failure halfway cannot leave m_query partly replaced.
    QbQuery query;
    if (!QbParser(m_type).parse(sql, query, m_error)) {
        emit sqlError(m_error);
        return false;
    }
    m_query = std::move(query);  // shared with nothing, so the rebuild never copies it
    // This emits sqlUpdated as well, so a slot that calls parse() directly in answer to that
    // signal would end up here again.
    changed();
    return true;
}

QString TQueryBuilder::sql() const
{
    return QbSqlWriter(m_type).sql(m_query, m_columnTexts.of(m_query.columns, m_type));
}

void TQueryBuilder::clear()
{
    m_query = QbQuery();
    m_error = TParserError();
    m_places.clear();
    changed();
}

QVector<QbLink> TQueryBuilder::links() const
{
    return m_links;
}

void TQueryBuilder::addObject(const QbMetaObject& object)
{
    edits().addObject(object);
    changed();
}

// To be called after each change of m_query made outside the grid. The rebuild comes first, so
// that a slot on sqlUpdated finds the boxes, links and cells in step with the query.
void TQueryBuilder::changed()
{
    rebuild();
    emit sqlUpdated();
}

// An edit in the grid: its cells and editors are still in use, so the grid
// is filled again once the event is over.
void TQueryBuilder::gridChanged()
{
    // The diagram can follow at once, as the edit came from the grid. During sqlUpdated the grid
    // may still show the user's text, while sql() already gives the new query.
    rebuildDiagram();
    emit sqlUpdated();
    QMetaObject::invokeMethod(this, &TQueryBuilder::rebuildGrid, Qt::QueuedConnection);
}

void TQueryBuilder::rebuild()
{
    rebuildDiagram();
    rebuildGrid();
    // Setting the text from code does not emit editingFinished, so this does not lead back into
    // clauseEdited. Text that was typed but could not be read is replaced by the query's clause.
    m_where->setText(QbSqlWriter(m_type).run(m_query.where));
    m_having->setText(QbSqlWriter(m_type).run(m_query.having));
    // The red mark of an unreadable clause goes, since the field shows the query's own clause
    // again.
    m_where->setStyleSheet(QString());
    m_having->setStyleSheet(QString());
}

void TQueryBuilder::rebuildTree()
{
    m_tree->clear();
    for (int i = 0; i < m_metadata.objects().size(); ++i) {
        const QbMetaObject& o = m_metadata.objects().at(i);
        // Passing the name through a token yields it without the dialect's quotes.
        QString caption = SqlTokenizer::unquoted(QbNameToken(m_type, o.name));
        if (!o.schema.isEmpty())
            caption = SqlTokenizer::unquoted(QbNameToken(m_type, o.schema)) + QLatin1Char('.') + caption;
        auto* item = new QTreeWidgetItem(m_tree, {caption});
        // The index holds only for the present list of objects, which is why a metadata change
        // rebuilds the tree.
        item->setData(0, Qt::UserRole, i);
        item->setToolTip(0, o.isView ? tr("View") : tr("Table"));
        for (const QString& field : o.fieldNames(m_type))
            new QTreeWidgetItem(item, {field});
    }
}

// Boxes and links that stay are updated in place, so a rebuild keeps their
// selection and repaints only what changed.
void TQueryBuilder::rebuildDiagram()
{
    // Positions are noted before any box is dropped, so a box that must be made anew under the
    // same caption, say because its fields changed, appears where the old one stood.
    QVector<DiagramBox*> spare = m_boxes;
    for (DiagramBox* box : qAsConst(spare))
        m_places.insert(box->caption(), box->pos());
    m_boxes.clear();

    QbQueryEdits e = edits();
    const QVector<QVector<bool>> outputs = e.outputFields();
    for (int i = 0; i < m_query.sources.size(); ++i) {
        const QbSource& s = m_query.sources.at(i);
        // The alias is part of the caption, so a table joined to itself under the aliases a and b
        // gets two captions and two remembered places.
        QString caption = SqlTokenizer::unquoted(s.name);
        if (s.alias.kind != SqlToken::End)
            caption += QLatin1Char(' ') + SqlTokenizer::unquoted(s.alias);
        // A source that the metadata does not know has no object; it still gets a box, without
        // field lines.
        const QbMetaObject* object = e.objectOf(i);
        const QStringList fields = object ? object->fieldNames(m_type) : QStringList();
        // A new box without a remembered place goes to a staggered row: source 0 at (20, 20),
        // source 1 at (220, 50), source 2 at (420, 20).
        DiagramBox* box = takeBox(spare, caption, fields);
        if (!box)
            box = addBox(caption, fields, m_places.value(caption, QPointF(20 + 200 * i, 20 + 30 * (i % 2))));
        // value() gives false where the list of outputs is shorter than the list of fields.
        for (int line = 0; line < fields.size(); ++line)
            box->setChecked(line, outputs.at(i).value(line));
        m_boxes << box;
    }
    // These boxes are freed only later, so rebuildLinks can still compare the old links that point
    // to them before dropping those links too.
    for (DiagramBox* box : qAsConst(spare))
        discard(m_scene, box);
    // Boxes overlap in the order of their sources, as when each was added anew.
    for (int i = int(m_boxes.size()) - 2; i >= 0; --i)
        m_boxes.at(i)->stackBefore(m_boxes.at(i + 1));
    // Comes last because links find their boxes in m_boxes by source index.
    rebuildLinks(e.links());
}

DiagramBox* TQueryBuilder::addBox(const QString& caption, const QStringList& lines, const QPointF& pos)
{
    auto* box = new DiagramBox(caption, lines, true);
    // The scene owns the box from here until discard() removes it.
    m_scene->addItem(box);
    box->setPos(pos);
    // A box may stand for another source after a rebuild: its index is looked up when it speaks.
    connect(box, &DiagramBox::lineToggled, this, [this, box](int line, bool checked) {
        fieldToggled(int(m_boxes.indexOf(box)), line, checked);
    });
    connect(box, &DiagramBox::lineDropped, this, [this, box](int line, const QPointF& pos) {
        fieldDropped(int(m_boxes.indexOf(box)), line, pos);
    });
    return box;
}

void TQueryBuilder::rebuildLinks(const QVector<QbLink>& links)
{
    // Starts with all present links as spare; each one that fits is taken over, and the rest are
    // discarded at the end.
    QVector<DiagramLink*> spare = m_linkItems;
    m_linkItems.clear();
    m_links = links;
    for (const QbLink& l : qAsConst(m_links)) {
        DiagramBox* begin = m_boxes.value(l.beginSource);
        DiagramBox* end = m_boxes.value(l.endSource);
        const int beginLine = begin->lineOf(l.beginField);
        const int endLine = end->lineOf(l.endField);
        // A link item fits only if both boxes and both field lines are the same, in the same
        // direction. Labels and tool tip may differ, as they are updated below.
        auto same = [&](const DiagramLink* link) {
            return link->beginBox() == begin && link->beginLine() == beginLine && link->endBox() == end
                && link->endLine() == endLine;
        };
        const auto found = std::find_if(spare.begin(), spare.end(), same);
        DiagramLink* link = nullptr;
        if (found != spare.end()) {
            link = *found;
            // Taken out so that a second link between the same fields gets an item of its own.
            spare.erase(found);
        } else {
            link = new DiagramLink(begin, beginLine, end, endLine);
            m_scene->addItem(link);
        }
        // The side whose rows all stay is marked with an asterisk.
        const QbJoinType join = m_query.sources.at(l.source).join;
        // The join type belongs to the source that is joined on, l.source. For a LEFT JOIN b the
        // rows of a all stay: if the link begins at a, the mark goes to its beginning; if the
        // condition names b first, the link begins at b and the mark goes to its end.
        const bool beginIsLater = l.beginSource == l.source;
        const QString kept = QStringLiteral("*");
        QString beginLabel, endLabel;
        if (join == QbJoinType::Left)
            (beginIsLater ? endLabel : beginLabel) = kept;
        else if (join == QbJoinType::Right)
            (beginIsLater ? beginLabel : endLabel) = kept;
        // Labels are set only when they differ, so an unchanged link is not touched.
        if (link->beginLabel() != beginLabel || link->endLabel() != endLabel)
            link->setLabels(beginLabel, endLabel);
        link->setToolTip(joinName(join));
        m_linkItems << link;
    }
    for (DiagramLink* link : qAsConst(spare))
        discard(m_scene, link);
}

// The grid keeps its items and changes only the cells whose text or state
// differs: a rebuild after each edit costs little even for hundreds of rows.
// The model tells the view afterwards, not once per cell.
void TQueryBuilder::rebuildGrid()
{
    // Stays set until the changes have been told, since the table widget turns the model's
    // dataChanged into cellChanged.
    m_filling = true;
    const int rows = int(m_query.columns.size()) + 1; // the last row adds a column
    // Done before the model is silenced: the view has to hear of rows that come and go.
    m_grid->setRowCount(rows);
    // Holds one text per query column and none for the blank row, so the loop asks isNew before it
    // reads from here.
    const QStringList& expressions = m_columnTexts.of(m_query.columns, m_type);
    ChangedCells changes;
    {
        // The block around the loop ends the silence before tell(), whose signals would otherwise
        // be swallowed as well.
        const QSignalBlocker quiet(m_grid->model());
        for (int row = 0; row < rows; ++row) {
            const bool isNew = row == rows - 1;
            const QbColumn c = isNew ? QbColumn() : m_query.columns.at(row);
            // A sort order of 0 means unsorted, whatever direction the column holds; order 2 with
            // Asc gives choice 1.
            const int sortType = c.sortOrder == 0 ? 0 : c.sort == QbSortType::Asc ? 1 : 2;
            auto note = [&changes, row](int column, bool changed) {
                if (changed)
                    changes.add(row, column);
            };
            // The blank row stays unchecked whatever a default QbColumn has as its output.
            note(colOutput, setCheckCell(row, colOutput, c.output && !isNew));
            note(colExpression, setTextCell(row, colExpression, isNew ? QString() : expressions.at(row), TextFlags));
            note(colAlias, setTextCell(row, colAlias, c.alias.kind == SqlToken::End ? QString() : c.alias.text, TextFlags));
            // Sort and aggregate apply once the row has an expression.
            note(colSortType, setTextCell(row, colSortType, isNew ? QString() : m_sortTypes->choices().at(sortType),
                                          isNew ? FixedFlags : TextFlags));
            note(colSortOrder,
                 setTextCell(row, colSortOrder, c.sortOrder > 0 ? QString::number(c.sortOrder) : QString(), TextFlags));
            note(colAggregate, setTextCell(row, colAggregate, isNew ? QString() : c.aggregate, isNew ? FixedFlags : TextFlags));
            note(colGrouping, setCheckCell(row, colGrouping, c.grouping));
        }
    }
    changes.tell(m_grid->model());
    m_filling = false;
}

// The cell's item; `changed` is set when it had to be made or its flags changed.
QTableWidgetItem* TQueryBuilder::gridItem(int row, int column, Qt::ItemFlags flags, bool& changed)
{
    // `changed` is only ever set to true here, so the caller must start it as false.
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The flags are set before the item joins the table, which then owns it.
        item->setFlags(flags);
        m_grid->setItem(row, column, item);
        changed = true;
    } else if (item->flags() != flags) {
        item->setFlags(flags);
        changed = true;
    }
    return item;
}

bool TQueryBuilder::setTextCell(int row, int column, const QString& text, Qt::ItemFlags flags)
{
    // The result tells whether the view must repaint the cell: for a new text, but also for new
    // flags or a new item with the same text.
    bool changed = false;
    QTableWidgetItem* item = gridItem(row, column, flags, changed);
    if (item->text() == text)
        return changed;
    item->setText(text);
    return true;
}

bool TQueryBuilder::setCheckCell(int row, int column, bool checked)
{
    bool changed = false;
    QTableWidgetItem* item = gridItem(row, column, CheckFlags, changed);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    const QVariant current = item->data(Qt::CheckStateRole);
    // A new item has no check state at all, and the view draws no box for it. Read as a number
    // that would be 0, the same as Qt::Unchecked, so without the null test an unchecked cell would
    // never get its box.
    if (!current.isNull() && current.toInt() == state)
        return changed;
    item->setCheckState(state);
    return true;
}

// A click on a sort or aggregate cell opens its list at once, as a list in a cell does.
void TQueryBuilder::openChoiceList(int row, int column)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    // Sort and aggregate cells of the blank row are not editable, so a click there ends here.
    if ((column != colSortType && column != colAggregate) || !item || !(item->flags() & Qt::ItemIsEditable))
        return;
    m_grid->editItem(item);
    // The editor exists only once editItem has opened it; if it is not a combo box, the cast gives
    // null and no list pops up.
    if (auto* list = qobject_cast<QComboBox*>(m_grid->indexWidget(m_grid->model()->index(row, column))))
        list->showPopup();
}

// One grid cell as the user left it: the row's column is read again from
// the whole row; text the parser cannot read restores the row.
bool TQueryBuilder::readColumn(const QString& text, QbColumn& column) const
{
    // An entry such as price * 2 is read as SELECT price * 2 FROM x. One like a, b parses as two
    // columns and is refused. `column` is written only on success.
    QbQuery probe;
    TParserError error;
    if (!QbParser(m_type).parse(QStringLiteral("SELECT ") + text + QStringLiteral(" FROM x"), probe, error)
        || probe.columns.size() != 1)
        return false;
    column = probe.columns.first();
    return true;
}

void TQueryBuilder::gridEdited(int row, int gridColumn)
{
    // The blank row's index equals the number of columns, so it counts as new.
    const bool isNew = row >= m_query.columns.size();
    QbColumn c = isNew ? QbColumn() : m_query.columns.at(row);
    auto text = [this, row](int col) { return m_grid->item(row, col) ? m_grid->item(row, col)->text().trimmed() : QString(); };
    // Expression and alias are read together, as an alias can be parsed only behind an expression.
    if (gridColumn == colExpression || gridColumn == colAlias) {
        QString expression = text(colExpression);
        // Emptying the expression removes the column. On the blank row there is nothing to remove,
        // and the refill clears an alias typed there alone.
        if (expression.isEmpty()) {
            if (!isNew)
                m_query.columns.remove(row);
            gridChanged();
            return;
        }
        QbColumn read;
        const QString alias = text(colAlias);
        // SUM(price) with the alias total is read as SUM(price) AS total.
        if (!readColumn(alias.isEmpty() ? expression : expression + QStringLiteral(" AS ") + alias, read)) {
            // The query has not changed, so no signal is sent; the refill puts the old texts back
            // once the cell's editor is done.
            QMetaObject::invokeMethod(this, &TQueryBuilder::rebuildGrid, Qt::QueuedConnection);
            return;
        }
        // Only the parts that the text can express are taken over; output, sorting and grouping
        // stay as they were.
        c.expression = read.expression;
        c.alias = read.alias;
        // An aggregate typed in the expression replaces the chosen one; an expression without one
        // keeps the earlier choice.
        if (!read.aggregate.isEmpty())
            c.aggregate = read.aggregate;
        if (isNew)
            c.output = true;
    } else if (isNew) {
        return;  // only an expression starts a new column
    } else if (gridColumn == colOutput) {
        c.output = m_grid->item(row, colOutput)->checkState() == Qt::Checked;
    } else if (gridColumn == colGrouping) {
        c.grouping = m_grid->item(row, colGrouping)->checkState() == Qt::Checked;
    } else if (gridColumn == colSortOrder) {
        // Text that is no number reads as 0 and negative numbers are raised to 0, and both mean
        // unsorted.
        c.sortOrder = qMax(0, text(colSortOrder).toInt());
    } else if (gridColumn == colSortType) {
        // Text that is not among the choices gives -1, which is raised to 0 and so ends the
        // sorting.
        const int index = std::max(0, int(m_sortTypes->choices().indexOf(text(colSortType))));
        if (index == 0) {
            c.sortOrder = 0;
        } else {
            c.sort = index == 1 ? QbSortType::Asc : QbSortType::Desc;
            // A column sorted for the first time goes behind the others: with orders 1 and 2 in
            // use the loop finds 2 and the column gets 3. A column that already has an order keeps
            // it when only its direction changes.
            if (c.sortOrder == 0) {
                for (const QbColumn& other : qAsConst(m_query.columns))
                    c.sortOrder = qMax(c.sortOrder, other.sortOrder);
                ++c.sortOrder;
            }
        }
    } else if (gridColumn == colAggregate) {
        c.aggregate = text(colAggregate);
    }
    if (isNew)
        m_query.columns << c;
    else
        m_query.columns[row] = c;
    gridChanged();
}

// `clause` refers to the clause inside m_query, so assigning to it changes the query itself.
void TQueryBuilder::clauseEdited(QLineEdit* edit, QbRun& clause, const char* keyword)
{
    const QString text = edit->text().trimmed();
    QbRun read;
    // An empty field skips the parser and leaves `read` empty, which removes the clause.
    if (!text.isEmpty()) {
        QbQuery probe;
        TParserError error;
        // For WHERE, id > 5 is read as SELECT * FROM x WHERE id > 5.
        const QString statement = QStringLiteral("SELECT * FROM x ") + QString::fromLatin1(keyword) + QLatin1Char(' ') + text;
        if (!QbParser(m_type).parse(statement, probe, error)) {
            edit->setStyleSheet(QStringLiteral("color: red"));
            edit->setToolTip(error.ErrMsg);
            return;  // the query keeps its clause until the text reads
        }
        read = edit == m_where ? probe.where : probe.having;
    }
    if (QbSameRun(read, clause))
        return;
    clause = read;
    // The rebuild writes the clause back as QbSqlWriter puts it, so spacing may differ from what
    // was typed.
    changed();
}

// The line number of the box serves as index into the object's fields, so fieldNames() must keep
// the order of the fields.
void TQueryBuilder::fieldToggled(int source, int line, bool checked)
{
    const QbMetaObject* object = edits().objectOf(source);
    if (!object || line < 0 || line >= object->fields.size())
        return;
    edits().setOutput(source, object->fields.at(line).name, checked);
    // This runs inside the box's own signal; should the rebuild drop the box, discard() keeps it
    // alive until the event is over.
    changed();
}

void TQueryBuilder::fieldDropped(int source, int line, const QPointF& scenePos)
{
    DiagramBox* target = DiagramBox::at(m_scene, scenePos);
    // Gives -1 when no box lies under the drop point. A drop there or on the box it started from
    // does nothing.
    const int targetSource = m_boxes.indexOf(target);
    if (!target || targetSource == source || targetSource < 0)
        return;
    const int targetLine = target->lineAt(scenePos);
    const QbMetaObject* from = edits().objectOf(source);
    const QbMetaObject* to = edits().objectOf(targetSource);
    // A drop on a part of the box that shows no field makes no link, nor does one where either
    // source is unknown to the metadata.
    if (targetLine < 0 || !from || !to)
        return;
    edits().link(source, from->fields.at(line).name, targetSource, to->fields.at(targetLine).name);
    changed();
}

bool TQueryBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::ContextMenu) {
        showDiagramMenu(static_cast<QContextMenuEvent*>(event)->pos());
        // The event counts as handled, so the view does not pass it on to the scene.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TQueryBuilder::showDiagramMenu(const QPoint& viewPos)
{
    const QPointF scenePos = m_view->mapToScene(viewPos);
    const QPoint globalPos = m_view->viewport()->mapToGlobal(viewPos);
    // Links are tried first, so where a line crosses a box its menu wins. On empty ground no menu
    // opens.
    if (DiagramLink* link = DiagramLink::at(m_scene, scenePos))
        linkMenu(m_linkItems.indexOf(link), globalPos);
    else if (DiagramBox* box = DiagramBox::at(m_scene, scenePos))
        boxMenu(m_boxes.indexOf(box), globalPos);
}

void TQueryBuilder::linkMenu(int link, const QPoint& globalPos)
{
    if (link < 0)
        return;
    // A copy, because the actions run later, when m_links may have been rebuilt.
    const QbLink l = m_links.at(link);
    // The menu deletes itself when closed and m_menu, a QPointer, then turns null, so this deletes
    // only a menu that still exists.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QbJoinType current = m_query.sources.at(l.source).join;
    // The type is set on the joined source, not on the single link: if its condition compares two
    // pairs of fields, both links change together.
    for (QbJoinType join : {QbJoinType::Inner, QbJoinType::Left, QbJoinType::Right}) {
        QAction* action = m_menu->addAction(joinName(join));
        action->setCheckable(true);
        action->setChecked(join == current);
        connect(action, &QAction::triggered, this, [this, l, join] {
            edits().setJoin(l.source, join);
            changed();
        });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Remove Link")), &QAction::triggered, this, [this, l] {
        edits().removeLink(l);
        changed();
    });
    // popup() returns at once, unlike exec(); the choice arrives through the triggered signals.
    m_menu->popup(globalPos);
}

void TQueryBuilder::boxMenu(int source, const QPoint& globalPos)
{
    if (source < 0)
        return;
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The action keeps the source's index from when the menu was opened, so it relies on the order
    // of the sources staying the same until then.
    connect(m_menu->addAction(tr("Remove")), &QAction::triggered, this, [this, source] {
        m_places.remove(m_boxes.at(source)->caption());
        edits().removeSource(source);
        changed();
    });
    m_menu->popup(globalPos);
}
