#pragma once

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class QTreeWidgetItem;

// A vertical grid of records side by side: a caption column, then one value
// column per record. Rows are categories (captions that hold rows) or
// fixed-list rows addressed by a name unique in the grid. Every value is
// text; the choices of a list may differ per record. A user's choice is
// stored at once (valueChanged); Delete clears the focused cell. Moving the
// focus to another record column emits focusedRecordChanged.
class MultiRecordGrid : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MultiRecordGrid(QWidget* parent = nullptr);

    // --- rows ---
    // Throws std::invalid_argument for an empty or taken name.
    void addCategory(const QString& name, const QString& caption);
    // A row at the end of the category (or at the top level when it is empty).
    void addRow(const QString& category, const QString& name, const QString& caption);
    bool hasRow(const QString& name) const { return m_rows.contains(name); }
    QStringList rowNames() const;   // editor rows in display order

    // --- records ---
    int recordCount() const { return columnCount() - 1; }
    int appendRecord();            // an empty record at the end; gives its number (0-based)
    void clearRecords();           // no records left
    QString value(int record, const QString& row) const;
    // Code's writes never emit valueChanged.
    void setValue(int record, const QString& row, const QString& value);
    void clearRecord(int record);

    // --- choices ---
    // The choices of a row for every record, unless the record has its own.
    void setItems(const QString& row, const QStringList& items);
    void setRecordItems(int record, const QString& row, const QStringList& items);
    QStringList items(int record, const QString& row) const;

    // --- focus ---
    int focusedRecord() const;     // -1 without records
    QString focusedRow() const;    // the focused editor row's name, empty otherwise
    void setFocusedCell(int record, const QString& row = QString());

    // --- user edits ---
    // What a user's choice does: stored when it is empty or one of the
    // cell's choices, then valueChanged. False when refused.
    bool editValue(int record, const QString& row, const QString& value);
    // Opens the list of a cell; null when the cell cannot be edited.
    QComboBox* openEditor(int record, const QString& row);
    QComboBox* openEditorWidget() const { return m_editor; }

signals:
    void valueChanged(int record, const QString& row);
    void focusedRecordChanged(int record, int previous);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    QTreeWidgetItem* item(const QString& row) const { return m_rows.value(row); }
    QString rowNameOf(const QTreeWidgetItem* item) const;
    void registerName(const QString& name);

    QHash<QString, QTreeWidgetItem*> m_rows;   // editor rows and categories by name
    QHash<QString, QStringList> m_items;       // per row
    QHash<QString, QHash<int, QStringList>> m_recordItems;
    QPointer<QComboBox> m_editor;
    int m_focusedRecord = -1;
};
