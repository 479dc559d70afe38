#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TMemRows;
class TDbTreeView;

// A modal editor of a tree whose nodes are rows of a row set: each row has
// a key, a parent key (-1 at top level), a text, a display order and a
// depth, plus optional ticks and text columns. The caller names the fields
// of each role; a parent field equal to the key field makes a flat list.
// Rows whose parent is missing show (and are saved) at top level; rows
// below a row the filter hides are hidden with it.
class TfrmDbTree : public QDialog
{
public:
    explicit TfrmDbTree(QWidget* Parent = nullptr);
    ~TfrmDbTree() override;

    // Field roles (empty: unused).
    void SetDataSource(TMemRows* Rows);
    void SetKeyField(const QString& Name);
    void SetParentField(const QString& Name);
    void SetListField(const QString& Name);
    void SetListFieldCaption(const QString& Caption);
    void SetSeqField(const QString& Name);
    void SetLevelField(const QString& Name);
    void SetBoolField(const QString& Name);
    void SetBoolField2(const QString& Name, const QString& Caption);
    void SetBoolField3(const QString& Name, const QString& Caption);
    void SetTextField(const QString& Name, const QString& Caption);
    void SetTextEditableField(const QString& Name);
    void SetIconClassField(const QString& Name, const QString& Caption);
    void SetNavbarField(const QString& Name, const QString& Caption);
    void SetSourceField(const QString& Name);
    void SetShowButtons(bool Show);
    void SetShowCancelButton(bool Show);
    QString ItemDescription;
    bool ShowCheckBox = false;
    QString RelatedProject;
    int NodeImageIndex = 0;   // -1: no node images
    bool IsFlatList() const { return FParentField == FKeyField; }

    // Shows the dialog; on OK writes depths, parents and orders back. True for OK.
    bool Execute();
    // Writes every shown node's depth, parent and display order to its row.
    void SaveNodeLevels();
    // Rebuilds the tree from the rows (after they changed underneath).
    void Reload();
    void UpdateMenuEditorButtons();

    // The commands, as the tool bar's buttons run them.
    void AddItem(bool Child);
    void DeleteFocused();
    void MoveUpLevel();
    void MoveDownLevel();
    void MoveUp();
    void MoveDown();
    void SetFilterDown(bool Down);

    // What the tool bar's Import, Delete Imported Items and Multi-Language
    // buttons do; a button without its handler is hidden.
    std::function<void()> OnImport;
    std::function<void()> OnDeleteImported;
    std::function<void()> OnTranslate;

    // The row of a node; -1 for none.
    int RowOf(const QTreeWidgetItem* Node) const;
    QTreeWidgetItem* NodeOfKey(int Key) const;
    QTreeWidgetItem* FocusedNode() const;
    void FocusKey(int Key);

    TDbTreeView* tlMain = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction *miAdd, *miAddChild, *miDelete, *miEdit, *miMoveUpLevel, *miMoveDownLevel, *miMoveUp, *miMoveDown,
        *miFullExpand, *miFullCollapse, *miFilter, *miImport, *miDeleteImport, *miTranslate;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    QAction* AddTool(const char* Name, const QString& Caption, const QString& Hint);
    void BuildTree();
    void AddChildren(QTreeWidgetItem* Parent, int ParentKey, const QMultiMap<int, int>& Children,
                     const QSet<int>& Roots);
    QTreeWidgetItem* MakeNode(int Row);
    void FillNode(QTreeWidgetItem* Node, int Row);
    void NodeChanged(QTreeWidgetItem* Node, int Column);
    void EditFocused(int Column);
    void PostUpdateButtons();
    void ApplyColumns();
    void FitColumns();
    void ApplyListMode();
    int KeyOf(const QTreeWidgetItem* Node) const;
    int ParentKeyOf(const QTreeWidgetItem* Node) const;
    bool TextEditable(int Row) const;
    int NextDisplayOrder(bool Child) const;
    QString UniqueText() const;
    void WriteParent(QTreeWidgetItem* Node);
    void RenumberSiblings(QTreeWidgetItem* Node);
    void RenumberChildrenOf(int ParentKey, const QList<int>& ShownOrder);
    void NodeDropped(QTreeWidgetItem* Node);
    void ApplyFilter();
    bool IsTicked(int Row) const;

    TMemRows* FRows = nullptr;
    QString FKeyField, FParentField, FListField, FSeqField, FLevelField, FBoolField, FBoolField2, FBoolField3;
    QString FTextField, FTextEditableField, FIconClassField, FNavbarField, FSourceField;
    bool FFilling = false;
    bool FUpdatePosted = false;
};
