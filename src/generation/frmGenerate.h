#pragma once

#include "generation/GenerateImageList.h"
#include "model/KWDFwd.h"

#include <QDialog>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

// The file selection dialog of a generation run ("Generate"): every object
// that will be generated with the files the template writes for it, then
// "Other files". Per file the user ticks Output and, where the file has a
// page header and footer, No header/footer. The choices go to the model
// whenever the dialog closes, Cancel included, so that a run without the
// dialog uses them again.
class TfrmGenerate : public QDialog
{
    Q_OBJECT
public:
    enum TColumn { colFilename = 0, colGenerate = 1, colNoHeaderFooter = 2, colRemark = 3, colID = 4 };
    // A check cell: ticked, not ticked, or (Output of an object whose files
    // differ) mixed. A cell without a value does not apply to its row.
    enum class TCheck { False, True, Null };
    using TCell = std::optional<TCheck>;

    explicit TfrmGenerate(TMainForm& form, QWidget* parent = nullptr);
    ~TfrmGenerate() override;

    QToolBar* BarTop = nullptr;
    QAction* miOutputAll = nullptr;
    QAction* miOutputNone = nullptr;
    QAction* miExpand = nullptr;
    QAction* miCollapse = nullptr;
    QMenu* pmGenerate = nullptr;       // the header's pop-up
    QAction* miSelectAll = nullptr;
    QAction* miUnselectAll = nullptr;
    QTreeWidget* tlGenerate = nullptr;
    QPushButton* btnGenerate = nullptr;   // "&Generate": OK
    QPushButton* btnCancel = nullptr;

    // The column the select and unselect commands act on: 1 Output, 2 No
    // header/footer, 0 none.
    int TreeTag = 0;

    // Shows the dialog modally, keeping the model's current object; true
    // when the user chose Generate.
    bool Execute();

    static TCell Cell(const QTreeWidgetItem* Item, int Column);
    static void SetCell(QTreeWidgetItem* Item, int Column, TCell Value);

    // A click on a check cell of the node: flips it (a mixed Output becomes
    // ticked), passes it on to the node's files and recomputes its object.
    void ToggleCell(QTreeWidgetItem* Item, int Column);
    // Ticks (or clears) every cell that applies in the column of TreeTag.
    void SelectAll(bool Checked);
    void ExpandAll(bool Expand);

    const TGenerateImageList& Images() const { return FImages; }
    // The node's picture number in Images (NoImage: none).
    static int ImageIndex(const QTreeWidgetItem* Item);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormShow();
    void addObjectNodes();
    QTreeWidgetItem* addTopNode(const _KWDTablePtr& Table);
    void addFileNodes(QTreeWidgetItem* Node, const _KWDOutputFilesPtr& Files);
    void setImage(QTreeWidgetItem* Item, int Image);
    QString objectRemark(const _KWDTablePtr& Table) const;
    static bool HasKey(const _KWDTablePtr& Table);
    static bool ReadOnly(const _KWDTablePtr& Table);
    _KWDOutputFilesPtr filesOf(const QTreeWidgetItem* Node) const;
    void LoadCheckValues();
    void StoreChoices();
    static void Recompute(QTreeWidgetItem* Node, int Column);
    bool anyOutputTicked() const;
    bool mayClose();
    void headerMenu(const QPoint& Pos);
    void bestFit();

    TMainForm& FForm;
    TGenerateImageList FImages;
    bool FFilled = false;
};
