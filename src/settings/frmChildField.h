#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class MultiRecordGrid;
class QAction;
class QDialogButtonBox;
class QMenu;

// One child of a lookup field as the dialog shows it.
struct TChildFieldRecord
{
    QString Field;
    QString EditTag;
    QString LookupTable;
    QString LinkField;
    QString DisplayField[4];
    QString FilterField;

    bool operator==(const TChildFieldRecord& other) const;
};

// The children of one lookup field side by side, one record each: the child
// field, its edit tag, its lookup table, link and display fields, and the
// filter field the parent's value is matched against. The field lists of a
// record follow its table name. OK stays refused, naming the field, while a
// field is chosen in two records or cannot take the parent (CanTakeParent).
class TfrmChildField : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChildField(QWidget* parent = nullptr);
    ~TfrmChildField() override;

    // Row names of vgChildField.
    static const QString FieldRow;
    static const QString EditTagRow;
    static const QString LookupTableRow;
    static const QString LinkFieldRow;
    static QString DisplayFieldRow(int slot);   // 1 to 4
    static const QString FilterFieldRow;

    MultiRecordGrid* vgChildField = nullptr;
    QMenu* ChildFieldPopupMenu = nullptr;
    QAction* dxBarBtnRemoveChildField = nullptr;      // "Remove &current field"
    QAction* dxBarBtnRemoveAllChildField = nullptr;   // "Remove &all fields"
    QDialogButtonBox* DlgButtons = nullptr;

    // The linkable fields of a table, a blank first (the caller's field lists).
    std::function<QStringList(const QString& tableName)> LinkableFields;
    // Whether a field can take the parent: it names it already or has a free
    // parent slot. Unset, every field can.
    std::function<bool(const QString& fieldName)> CanTakeParent;

    void SetParentField(const QString& name);   // the caption names it
    // The choices of "Child field" and "Table name".
    void SetChoices(const QStringList& childFields, const QStringList& tableNames);

    int AppendRecord();
    int RecordCount() const;
    TChildFieldRecord Record(int index) const;
    void SetRecord(int index, const TChildFieldRecord& record);

    // Shows the dialog modally; true exactly when it was closed with OK.
    bool Execute();

    // The focused record's field lists from its table name (empty without one).
    void LoadLookupTableFields();
    // Empties the focused record.
    void RemoveCurrentField();
    // Empties every record and focuses the first.
    void btnClearClick();

    // Why OK cannot close now (focusing the record concerned); empty when it can.
    QString CheckRecords();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildGrid();
    void buildPopupMenu();
    void loadFieldsOf(int record);
};
