#pragma once

#include "objects/querybuilder/QbColumnTexts.h"
#include "objects/querybuilder/QbMetadata.h"
#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbQueryEdits.h"
#include "objects/querybuilder/QbTypes.h"

#include <QHash>
#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <QVector>
#include <QWidget>

class DiagramBox;
class QbChoiceDelegate;
class DiagramLink;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// The visual query builder: the tables and views of its metadata as a tree,
// the FROM clause as a diagram of boxes (a check box per field puts it in
// the output) joined by lines (join type and removal by their menu; a field
// dropped on another box's field joins them), the column grid, and WHERE
// and HAVING as text. It works offline on the metadata the program supplies.
class TQueryBuilder : public QWidget
{
    Q_OBJECT
public:
    explicit TQueryBuilder(QWidget* parent = nullptr);

    void setType(TqbType type);
    TqbType type() const { return m_type; }
    TQbMetadata& metadata() { return m_metadata; }

    // Reads a statement into the builder; on failure the builder keeps what
    // it showed, lastError() says why and sqlError is sent.
    bool parse(const QString& sql);
    QString sql() const;
    const TParserError& lastError() const { return m_error; }
    void clear();

    const QbQuery& query() const { return m_query; }
    QVector<QbLink> links() const;
    // Adds a metadata object to the diagram, as a double click in the tree does.
    void addObject(const QbMetaObject& object);

    QTreeWidget* metadataTree() const { return m_tree; }
    QGraphicsView* diagramView() const { return m_view; }
    QTableWidget* columnGrid() const { return m_grid; }
    QLineEdit* whereEdit() const { return m_where; }
    QLineEdit* havingEdit() const { return m_having; }
    DiagramBox* boxOf(int source) const { return m_boxes.value(source); }
    DiagramLink* linkItem(int link) const { return m_linkItems.value(link); }
    // The menu last opened on the diagram (null when none is open).
    QMenu* contextMenu() const { return m_menu; }

    // Grid columns.
    enum { colOutput, colExpression, colAlias, colSortType, colSortOrder, colAggregate, colGrouping, colCount };

signals:
    void sqlUpdated();
    void sqlError(const TParserError& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QbQueryEdits edits() { return QbQueryEdits(m_type, m_metadata, m_query); }
    void changed();
    void gridChanged();
    void rebuild();
    void rebuildTree();
    void rebuildDiagram();
    DiagramBox* addBox(const QString& caption, const QStringList& lines, const QPointF& pos);
    void rebuildLinks(const QVector<QbLink>& links);
    void rebuildGrid();
    QTableWidgetItem* gridItem(int row, int column, Qt::ItemFlags flags, bool& changed);
    bool setTextCell(int row, int column, const QString& text, Qt::ItemFlags flags);
    bool setCheckCell(int row, int column, bool checked);
    void openChoiceList(int row, int column);
    void showDiagramMenu(const QPoint& viewPos);
    void linkMenu(int link, const QPoint& globalPos);
    void boxMenu(int source, const QPoint& globalPos);
    void fieldDropped(int source, int line, const QPointF& scenePos);
    void fieldToggled(int source, int line, bool checked);
    void gridEdited(int row, int column);
    void clauseEdited(QLineEdit* edit, QbRun& clause, const char* keyword);
    bool readColumn(const QString& text, QbColumn& column) const;

    TqbType m_type = qbSQL;
    TQbMetadata m_metadata;
    QbQuery m_query;
    mutable QbColumnTexts m_columnTexts;  // shown in the grid and written into sql()
    TParserError m_error;

    QTreeWidget* m_tree;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QTableWidget* m_grid;
    QbChoiceDelegate* m_sortTypes;
    QbChoiceDelegate* m_aggregates;
    QLineEdit* m_where;
    QLineEdit* m_having;
    QVector<DiagramBox*> m_boxes;
    QVector<DiagramLink*> m_linkItems;
    QVector<QbLink> m_links;
    QHash<QString, QPointF> m_places;  // box positions by source reference
    QPointer<QMenu> m_menu;
    bool m_filling = false;
};
