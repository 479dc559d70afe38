#pragma once

#include "app/MainTypes.h"
#include "settings/CaptionRowBuilder.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

class Grid;
class GridRow;
class QAction;
class QDialogButtonBox;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The find text of the multi-language editor, kept between its uses in a run.
extern QString CaptionFindText;

// The multi-language property editor: one property kind at a time (table
// captions, field captions, user-value labels, menu texts ...) as a tree of
// rows with one column per language the project uses. Edits reach the
// project only through a confirmed save, when another kind is chosen, before
// an export and when the editor closes; Reset and Import write through the
// model at once and reload.
class TfrmCaptions : public QDialog
{
    Q_OBJECT
public:
    // Reads the language files the project uses; throws EXMLFileError when
    // one of them cannot be read.
    explicit TfrmCaptions(QWidget* parent = nullptr);
    ~TfrmCaptions() override;

    // Shows the editor modally; it offers no OK, so this is false.
    bool Execute();

    void LoadProperty(int AId);
    void SaveProperty(int AId);
    // Writes every cell of the loaded kind, changed or not (SaveProperty's
    // work once the user said yes).
    void WriteProperty(int AId);
    // The kind of the selected tree node (0: none).
    int SelectedKind() const;
    // Selects the kind's tree node (found by its caption, any case), which
    // saves the kind being left and loads this one; false without a node.
    bool SelectKind(int AId);

    QTreeWidget* tvProperty = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* btnExpandAll = nullptr;
    QAction* btnCollapseAll = nullptr;
    QLineEdit* edFind = nullptr;
    QAction* btnPrevious = nullptr;
    QAction* btnNext = nullptr;
    QAction* btnReset = nullptr;
    QAction* btnExport = nullptr;
    QAction* btnImport = nullptr;
    QDialogButtonBox* DlgButtons = nullptr;
    // Made anew for every kind, with one column per language.
    Grid* CaptionGrid = nullptr;

    // All language files, and the ones the project uses (the grid's columns).
    QList<TLangProp> SL1;
    QList<TLangProp> SL2;

    // Where a row's phrases go; null for rows that only group.
    const TCellProp* CellsOf(const GridRow* Row) const;

    // Handlers.
    void tvPropertyChanging();
    void tvPropertyChange();
    void edFindChange(const QString& Text);
    void edFindExit();
    void btnNextClick();
    void btnPreviousClick();
    void btnResetClick();
    void btnImportClick();
    void btnExportClick();
    void GridFocusedRowChanged(GridRow* Row);

protected:
    void done(int Result) override;

private:
    void FormCreate();
    void buildToolBar();
    void buildTree();
    void recreateGrid(int AId);
    QVector<QString> snapshot() const;
    void keepLoadedSnapshot();
    void writeRow(int AId, const GridRow* Row);
    void resetKind(int AId);
    GridRow* findRow(int From, int Step) const;
    void focusFound(GridRow* Row);
    QTreeWidgetItem* nodeOfKind(int AId) const;
    void markCustomizedKinds();
    static bool IsCustomized(int AId);

    QVBoxLayout* FGridHost = nullptr;
    TCaptionCells FCells;
    // The texts as loaded or last saved, taken when the first edit is offered:
    // until then no cell can differ from them.
    std::optional<QVector<QString>> FLoadedSnapshot;
    int FLoadedKind = 0;
    bool FClosing = false;
};
