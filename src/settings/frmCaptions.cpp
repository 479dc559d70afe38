/*
 * Edits the texts of a project in several languages, one kind of text at a time. Choosing a kind
 * in the tree first saves the grid's changes and then builds a new grid for it, with a name column
 * and one column for each selected language. Each row that can be edited carries an index into
 * FCells, which tells the saving code which phrase it stands for. FLoadedKind is the kind in the
 * grid, while FLoadedSnapshot holds its texts from before the first edit and so decides whether
 * there is anything to save. Reset, import and export work on the model, so they reload or save
 * the grid around it.
 */
#include "settings/frmCaptions.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDLanguage.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/FormPlacement.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/HourglassCursor.h"
#include "settings/CaptionKinds.h"
#include "settings/DialogParts.h"
#include "settings/UserValues.h"
#include "xmlbinding/lang/XMLQvlanguageType.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Being global, the find text outlives the dialog: the next one opened starts with it in the box.
QString CaptionFindText;

namespace {

const QString PlacementKey = QStringLiteral("CaptionEditor");
const QString XmlFilter = QStringLiteral("XML Files (*.xml *.XML)");
const int KindRole = Qt::UserRole + 1;

bool MatchesFindText(const GridRow* Row)
{
    // An empty find text would match each name, which is why findRow turns it away first.
    return Row->cell(TCaptionRowBuilder::NameColumn()).contains(CaptionFindText, Qt::CaseInsensitive);
}

// The file name with its extension made ".xml" (added when it has none).
QString WithXmlExtension(const QString& FileName)
{
    const QFileInfo info(FileName);
    // A name that is nothing but a dot and a suffix counts as having no extension. So "a.b.txt"
    // becomes "a.b.xml" and "names" becomes "names.xml", but ".profile" becomes ".profile.xml"
    // rather than just ".xml".
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix
        ? FileName
        : FileName.left(FileName.size() - suffix.size() - 1);
    return stem + QStringLiteral(".xml");
}

// The largest number of user values of a field, and of pages of a
// multi-page object, in the project.
int LargestCount(int AId)
{
    // Without a project or database the result is 0, so loops that count up to it do not run on
    // its account.
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    int largest = 0;
    for (int i = 1; database && i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        // Tables that are not loaded are left out of the count.
        if (!table || !table->Get_Loaded())
            continue;
        if (AId == CaptionKinds::PageNameKind) {
            if (MainForm->IsMultiPage(table))
                largest = std::max(largest, MainForm->GetPageCount(table));
            continue;
        }
        const _KWDFieldsPtr fields = table->Get_Fields();
        for (int f = 1; fields && f <= fields->Get_Count(); ++f)
            largest = std::max(largest, int(DecodeUserValues(fields->Get_ItemByIndex(f)->Get_UserValues()).size()));
    }
    return largest;
}

} // namespace

TfrmCaptions::TfrmCaptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaptions"));
    setWindowTitle(QStringLiteral("Unicode Property Editor"));
    resize(ScaleDpi(900), ScaleDpi(560));
    FormCreate();
}

TfrmCaptions::~TfrmCaptions() = default;

void TfrmCaptions::FormCreate()
{
    if (MainForm)
        MainForm->GetLanguageFiles(SL1);
    // SL1 receives all language files, SL2 only the selected ones, with the id and description
    // read from each file. The order of SL2 fixes the columns: language column j belongs to
    // SL2.at(j - 1), in loading as in saving.
    for (TLangProp& file : SL1) {
        if (!file.Selected)
            continue;
        const TXMLQvlanguageType language = LoadQvlanguage(AppFolder + QStringLiteral("languages/") + file.XmlFile);
        file.Id = language.Get_Id();
        file.Desc = language.Get_Desc();
        SL2 << file;
    }

    buildToolBar();
    buildTree();
    auto* gridPane = new QWidget;
    FGridHost = new QVBoxLayout(gridPane);
    FGridHost->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tvProperty);
    splitter->addWidget(gridPane);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ScaleDpi(200), ScaleDpi(700)});

    DlgButtons = new QDialogButtonBox(this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    DlgButtons->addButton(QDialogButtonBox::Close)->setText(QStringLiteral("Close"));
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(DlgButtons);
    // A grid without rows stands in until a kind is chosen, because the toolbar's actions use
    // CaptionGrid without a test. FGridHost has to exist by now, as the grid is put into it.
    recreateGrid(0);
    FormPlacement::Restore(this, PlacementKey);
}

void TfrmCaptions::buildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    QFont font = ToolBar->font();
    // A font sized in pixels reports a point size of -1, which must not be scaled and set.
    if (font.pointSize() > 0)
        font.setPointSize(ScaleDpi(font.pointSize()));
    ToolBar->setFont(font);
    auto action = [this](const char* name, const QString& caption) {
        QAction* a = ToolBar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    btnExpandAll = action("btnExpandAll", QStringLiteral("Expand all"));
    btnCollapseAll = action("btnCollapseAll", QStringLiteral("Collapse all"));
    ToolBar->addSeparator();
    edFind = new QLineEdit;
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Find"));
    edFind->setMaximumWidth(ScaleDpi(200));
    ToolBar->addWidget(edFind);
    btnPrevious = action("btnPrevious", QStringLiteral("Previous"));
    btnNext = action("btnNext", QStringLiteral("Next"));
    ToolBar->addSeparator();
    btnReset = action("btnReset", QStringLiteral("Reset"));
    btnExport = action("btnExport", QStringLiteral("Export"));
    btnImport = action("btnImport", QStringLiteral("Import"));

    // The text is set before textChanged is connected: edFindChange would search CaptionGrid,
    // which is not built yet at this point.
    edFind->setText(CaptionFindText);
    btnPrevious->setEnabled(!CaptionFindText.isEmpty());
    btnNext->setEnabled(!CaptionFindText.isEmpty());
    // The handlers look CaptionGrid up at the time of the click, since each load replaces the
    // grid; a pointer kept from here would go stale.
    connect(btnExpandAll, &QAction::triggered, this, [this] { CaptionGrid->expandAll(); });
    connect(btnCollapseAll, &QAction::triggered, this, [this] { CaptionGrid->view()->collapseAll(); });
    connect(edFind, &QLineEdit::textChanged, this, [this](const QString& text) { edFindChange(text); });
    connect(edFind, &QLineEdit::editingFinished, this, [this] { edFindExit(); });
    connect(btnPrevious, &QAction::triggered, this, [this] { btnPreviousClick(); });
    connect(btnNext, &QAction::triggered, this, [this] { btnNextClick(); });
    connect(btnReset, &QAction::triggered, this, [this] { btnResetClick(); });
    connect(btnExport, &QAction::triggered, this, [this] { btnExportClick(); });
    connect(btnImport, &QAction::triggered, this, [this] { btnImportClick(); });
}

void TfrmCaptions::buildTree()
{
    tvProperty = new QTreeWidget;
    tvProperty->setObjectName(QStringLiteral("tvProperty"));
    tvProperty->setHeaderHidden(true);
    tvProperty->setRootIsDecorated(false);
    tvProperty->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int kind : CaptionKinds::Offered()) {
        auto* node = new QTreeWidgetItem(tvProperty, {CaptionKinds::Caption(kind)});
        node->setData(0, KindRole, kind);
    }
    // The tree starts with no kind chosen, and the signal is connected only afterwards, so
    // building it neither saves nor loads anything.
    tvProperty->setCurrentItem(nullptr);
    markCustomizedKinds();
    // By the time this signal comes, the tree already points to the new kind. That is why saving
    // goes by FLoadedKind and only loading asks SelectedKind.
    connect(tvProperty, &QTreeWidget::currentItemChanged, this, [this] {
        tvPropertyChanging();
        tvPropertyChange();
    });
}

bool TfrmCaptions::Execute()
{
    CentreOnMainForm(this);
    exec();
    // The result is false however the dialog closes; changes are stored along the way by
    // SaveProperty, not by the caller.
    return false;
}

// ---------------------------------------------------------------- tree

int TfrmCaptions::SelectedKind() const
{
    const QTreeWidgetItem* node = tvProperty->currentItem();
    // 0 stands for no selection, and btnResetClick relies on that.
    return node ? node->data(0, KindRole).toInt() : 0;
}

QTreeWidgetItem* TfrmCaptions::nodeOfKind(int AId) const
{
    // The node is found by its caption, ignoring case, and not by the number stored in it. A kind
    // with an empty caption is never found.
    const QString caption = CaptionKinds::Caption(AId);
    for (int i = 0; !caption.isEmpty() && i < tvProperty->topLevelItemCount(); ++i)
        if (tvProperty->topLevelItem(i)->text(0).compare(caption, Qt::CaseInsensitive) == 0)
            return tvProperty->topLevelItem(i);
    return nullptr;
}

bool TfrmCaptions::SelectKind(int AId)
{
    QTreeWidgetItem* node = nodeOfKind(AId);
    if (node)
        tvProperty->setCurrentItem(node);
    return node != nullptr;
}

// A kind that has phrases of its own shows in bold (with a database only:
// without one there is nothing to translate).
bool TfrmCaptions::IsCustomized(int AId)
{
    const _KWDLanguagePtr language = ModelProject ? ModelProject->Get_Language() : nullptr;
    if (!language || !ModelProject->Get_Database())
        return false;
    const QString key = CaptionKinds::Key(AId);
    if (AId == 1)
        return language->IsTablePhraseCustomized(key);
    // Numbered keys count wherever the phrase is, not only at number 1.
    if (AId == CaptionKinds::UserValueKind || AId == CaptionKinds::PageNameKind) {
        // The numbers run from 1 to the largest count in the project. If the longest list has 4
        // values, keys 1 to 4 are tried and the first one with a phrase settles it.
        const int largest = LargestCount(AId);
        for (int k = 1; k <= largest; ++k)
            if (AId == CaptionKinds::UserValueKind ? language->IsFieldPhraseCustomized(CaptionKinds::UserValueKey(k))
                                                   : language->IsTablePhraseCustomized(CaptionKinds::PageNameKey(k)))
                return true;
        return false;
    }
    if (CaptionKinds::IsFieldKind(AId))
        return language->IsFieldPhraseCustomized(key);
    if (AId == 7 || AId == 8)
        return language->IsProjectPhraseCustomized(key);
    if (AId == 9)
        return language->IsMenuPhraseCustomized(key);
    return false;
}

void TfrmCaptions::markCustomizedKinds()
{
    for (int i = 0; i < tvProperty->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tvProperty->topLevelItem(i);
        // Each pass starts from the tree's own font, so a kind whose phrases were reset loses its
        // bold again.
        QFont font = tvProperty->font();
        font.setBold(IsCustomized(node->data(0, KindRole).toInt()));
        node->setFont(0, font);
    }
}

// The kind shown until now is saved (asking when it changed) before the new
// one replaces it.
void TfrmCaptions::tvPropertyChanging()
{
    SaveProperty(FLoadedKind);
}

void TfrmCaptions::tvPropertyChange()
{
    LoadProperty(SelectedKind());
}

// ---------------------------------------------------------------- loading

void TfrmCaptions::recreateGrid(int AId)
{
    if (CaptionGrid) {
        FGridHost->removeWidget(CaptionGrid);
        delete CaptionGrid;
    }
    // The rows of the old grid held places in this list, so the two are emptied together; the row
    // builder fills both anew.
    FCells.clear();
    CaptionGrid = new Grid;
    CaptionGrid->setObjectName(QStringLiteral("Grid"));
    CaptionGrid->addBand({QStringLiteral("Main"), QString(), false});
    CaptionGrid->setBandsVisible(false);
    GridColumn name = GridColumn::make(TCaptionRowBuilder::NameColumn(), CaptionKinds::NameColumnCaption(AId),
                                       QStringLiteral("Main"), GridColumnKind::Text, ScaleDpi(200));
    name.editable = false;
    name.movable = false;
    name.hideable = false;
    CaptionGrid->addColumn(name);
    const GridColumnKind kind =
        CaptionKinds::IsDisplayFieldKind(AId) ? GridColumnKind::EditablePickList : GridColumnKind::Text;
    for (int j = 1; j <= SL2.size(); ++j) {
        GridColumn language = GridColumn::make(TCaptionRowBuilder::LanguageColumn(j), SL2.at(j - 1).Desc,
                                               QStringLiteral("Main"), kind, ScaleDpi(180));
        language.movable = false;
        language.hideable = false;
        CaptionGrid->addColumn(language);
    }
    // Rows without an entry in FCells stand for no phrase, so they cannot be edited, just as
    // writeRow passes over them.
    CaptionGrid->setEditGuard([this](GridRow* row, const QString&) { return CellsOf(row) != nullptr; });
    // Every user change is offered through one of these before it is stored.
    for (auto offer : {&Grid::cellEditing, &Grid::closeUp, &Grid::checkToggling})
        connect(CaptionGrid, offer, this, [this] { keepLoadedSnapshot(); });
    connect(CaptionGrid, &Grid::focusedRowChanged, this, [this](GridRow* row) { GridFocusedRowChanged(row); });
    FGridHost->addWidget(CaptionGrid);
    // A widget added to a shown window would only show later.
    CaptionGrid->show();
}

const TCellProp* TfrmCaptions::CellsOf(const GridRow* Row) const
{
    bool numbered = false;
    // Only user data that reads as a number within FCells counts; a null row or any other data
    // gives null. The pointer leads into the list itself, so it must not be kept across a reload.
    const int place = Row ? Row->userData().toInt(&numbered) : -1;
    return numbered && place >= 0 && place < FCells.size() ? &FCells.at(place) : nullptr;
}

void TfrmCaptions::LoadProperty(int AId)
{
    // A number that is no kind leaves the present grid and FLoadedKind untouched.
    if (!CaptionKinds::IsKind(AId))
        return;
    recreateGrid(AId);
    // Set before the rows are filled, because GridFocusedRowChanged goes by it and focus may move
    // during filling.
    FLoadedKind = AId;
    {
        HourglassCursor hourglass;
        BookmarkGuard bookmark(*MainForm);
        // Declared last, this is destroyed first: the rows are expanded and fitted while the
        // hourglass and the bookmark guard still hold, and also when filling throws. Dropping the
        // snapshot marks the new rows as unedited.
        struct Finish
        {
            TfrmCaptions* form;
            ~Finish()
            {
                form->CaptionGrid->expandAll();
                form->CaptionGrid->bestFitAllColumns();
                form->FLoadedSnapshot.reset();
            }
        } finish{this};
        CaptionGrid->fillRows([&] { TCaptionRowBuilder(*CaptionGrid, SL2, FCells).Build(AId); });
    }
    setWindowTitle(QStringLiteral("Multi-Language Property Editor (%1)").arg(CaptionKinds::Caption(AId)));
    markCustomizedKinds();
}

// Every row's texts in grid order: equal snapshots mean nothing was edited.
// The texts are shared with the rows, so taking one copies no characters.
QVector<QString> TfrmCaptions::snapshot() const
{
    QVector<QString> texts;
    if (!CaptionGrid)
        return texts;
    const QStringList columns = CaptionGrid->columnIds();
    const QList<GridRow*> rows = CaptionGrid->allRows();
    // Three rows with a name and two languages give 9 texts, row by row. The name column is
    // included, though it cannot be edited.
    texts.reserve(rows.size() * columns.size());
    for (const GridRow* row : rows)
        for (const QString& column : columns)
            texts << row->cell(column);
    return texts;
}

void TfrmCaptions::keepLoadedSnapshot()
{
    // Only the first call after a load or reset of the snapshot stores anything; later edits must
    // not move the starting point.
    if (!FLoadedSnapshot)
        FLoadedSnapshot = snapshot();
}

// ---------------------------------------------------------------- saving

void TfrmCaptions::SaveProperty(int AId)
{
    // Saves only the kind that is really in the grid; for any other number the rows and FCells
    // would not fit.
    if (!CaptionKinds::IsKind(AId) || AId != FLoadedKind || !CaptionGrid)
        return;
    // An editor still open holds text the grid does not have yet, so it is closed before the
    // snapshots are compared.
    CaptionGrid->closeOpenEditor();
    // No snapshot means no edit was ever offered, and there is nothing to ask about.
    if (!FLoadedSnapshot)
        return;
    const QVector<QString> current = snapshot();
    // A text changed and then changed back compares equal and brings up no question.
    if (current == *FLoadedSnapshot)
        return;
    // After a No the old snapshot stays, so the same changes are asked about again at the next
    // save of this kind, for example after an export.
    if (Dialogs::MessageDlg(QStringLiteral("Save the changes for %1?").arg(CaptionKinds::Caption(AId)),
                            mtConfirmation, TMsgDlgButtons(mbYes) | mbNo)
        != mrYes)
        return;
    WriteProperty(AId);
    // The written texts become the new starting point; otherwise a second save would ask about
    // them again.
    FLoadedSnapshot = current;
}

void TfrmCaptions::WriteProperty(int AId)
{
    if (AId != FLoadedKind || !CaptionGrid)
        return;
    HourglassCursor hourglass;
    // All rows are written, not only the changed ones, and the bold marks are then refreshed
    // because a kind may have gained its first phrase.
    for (const GridRow* row : CaptionGrid->allRows())
        writeRow(AId, row);
    markCustomizedKinds();
}

void TfrmCaptions::writeRow(int AId, const GridRow* Row)
{
    const TCellProp* cell = CellsOf(Row);
    if (!cell)
        return;
    const _KWDLanguagePtr language = ModelProject->Get_Language();
    for (int j = 1; j <= SL2.size(); ++j) {
        const QString& langId = SL2.at(j - 1).Id;
        const QString text = Row->cell(TCaptionRowBuilder::LanguageColumn(j));
        // The kind decides what identifies a phrase: table and property, then table, field and
        // property, and for menus and the project the property id alone. A kind that fits no
        // branch writes nothing.
        if (AId == 1 || AId == CaptionKinds::PageNameKind)
            language->SetTablePhrase(langId, cell->TableName, cell->PropId, text);
        else if (CaptionKinds::IsFieldKind(AId))
            language->SetFieldPhrase(langId, cell->TableName, cell->FieldName, cell->PropId, text);
        else if (AId == 9)
            language->SetMenuPhrase(langId, cell->PropId, QStringLiteral("MenuText"), text);
        else if (AId == 7 || AId == 8)
            language->SetProjectPhrase(langId, cell->PropId, text);
    }
}

void TfrmCaptions::done(int Result)
{
    // The flag makes saving and storing the placement happen once, even if done is entered again,
    // say while the question of SaveProperty is open. Both come before QDialog::done, while the
    // dialog is still up.
    if (!FClosing) {
        FClosing = true;
        SaveProperty(FLoadedKind);
        FormPlacement::Save(this, PlacementKey);
    }
    QDialog::done(Result);
}

// ---------------------------------------------------------------- editing

void TfrmCaptions::GridFocusedRowChanged(GridRow* Row)
{
    if (!CaptionKinds::IsDisplayFieldKind(FLoadedKind) || !CellsOf(Row) || SL2.isEmpty())
        return;
    const TCellProp& cell = *CellsOf(Row);
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // TableExists is asked first, so a table no longer in the database ends in null and the early
    // return below.
    const _KWDTablePtr table = database && database->TableExists(cell.TableName)
        ? database->Get_Table(cell.TableName)
        : nullptr;
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    if (!fields || !fields->Exists(cell.FieldName))
        return;   // the field is gone: the lists stay as they were
    // A field without a lookup table gives an empty list, which clears the choices that the row
    // focused before had left in the columns.
    const QString lookupTable = fields->Get_Item(cell.FieldName)->Get_LookupTable();
    QStringList names;
    if (!lookupTable.isEmpty()) {
        TFieldStrings linkFields;
        MainForm->GetLnkFld(lookupTable, linkFields);
        names = linkFields.Names();
    }
    // The choices belong to whole columns, not to cells, which is why they are set again for each
    // row that gets the focus.
    for (int j = 1; j <= SL2.size(); ++j)
        CaptionGrid->setColumnItems(TCaptionRowBuilder::LanguageColumn(j), names);
}

// ---------------------------------------------------------------- find

void TfrmCaptions::edFindChange(const QString& Text)
{
    CaptionFindText = Text;
    btnPrevious->setEnabled(!Text.isEmpty());
    btnNext->setEnabled(!Text.isEmpty());
    // Emptying the box takes the focus off the current row, so the next search with the buttons
    // starts from an end of the grid.
    if (Text.isEmpty()) {
        CaptionGrid->view()->setCurrentIndex(QModelIndex());
        return;
    }
    // Each change of the text searches from the top again, so a longer text can lead back to an
    // earlier row.
    focusFound(findRow(0, 1));
}

void TfrmCaptions::edFindExit()
{
    // CaptionFindText is global and may have been changed elsewhere; the box then takes over its
    // value.
    if (edFind->text() != CaptionFindText)
        edFind->setText(CaptionFindText);
}

// The first row from index From on (or back, Step -1) whose name holds the find text.
GridRow* TfrmCaptions::findRow(int From, int Step) const
{
    if (CaptionFindText.isEmpty())
        return nullptr;
    const QList<GridRow*> rows = CaptionGrid->allRows();
    // A start outside the rows, -1 or the row count, ends the loop at once with null, so a search
    // stops at the ends and does not wrap round.
    for (int i = From; i >= 0 && i < rows.size(); i += Step)
        if (MatchesFindText(rows.at(i)))
            return rows.at(i);
    return nullptr;
}

void TfrmCaptions::focusFound(GridRow* Row)
{
    // Without a match the focus stays where it is.
    if (!Row)
        return;
    // All rows above it in the tree are opened first, as a row inside a closed branch cannot be
    // scrolled to.
    for (GridRow* parent = Row->parentRow(); parent; parent = parent->parentRow())
        CaptionGrid->view()->expand(CaptionGrid->model()->indexOf(parent));
    CaptionGrid->setFocusedCell(Row, TCaptionRowBuilder::NameColumn());
    CaptionGrid->view()->scrollTo(CaptionGrid->model()->indexOf(Row), QAbstractItemView::PositionAtTop);
}

void TfrmCaptions::btnNextClick()
{
    const QList<GridRow*> rows = CaptionGrid->allRows();
    const int focused = int(rows.indexOf(CaptionGrid->focusedRow()));
    // The search starts after the focused row, or at row 0 when none has the focus. With 10 rows
    // and the last one focused it starts at 10 and finds nothing.
    focusFound(findRow(focused < 0 ? 0 : focused + 1, 1));
}

void TfrmCaptions::btnPreviousClick()
{
    const QList<GridRow*> rows = CaptionGrid->allRows();
    const int focused = int(rows.indexOf(CaptionGrid->focusedRow()));
    // The mirror of btnNextClick: it starts before the focused row, or at the last row when none
    // has the focus. From row 0 it starts at -1 and finds nothing.
    focusFound(findRow(focused < 0 ? int(rows.size()) - 1 : focused - 1, -1));
}

// ---------------------------------------------------------------- reset

void TfrmCaptions::btnResetClick()
{
    const int kind = SelectedKind();
    if (!kind)
        return;
    if (Dialogs::MessageDlg(QStringLiteral("Reset all unicode phrases for '%1'? This action cannot be undone.")
                                .arg(CaptionKinds::Caption(kind)),
                            mtConfirmation, TMsgDlgButtons(mbOK) | mbCancel)
        != mrOk)
        return;
    // The destructor enables the button again however the function is left, also after an
    // exception.
    struct Enable
    {
        QAction* action;
        ~Enable() { action->setEnabled(true); }
    } enable{btnReset};
    btnReset->setEnabled(false);
    resetKind(kind);
    // The grid is loaded again without SaveProperty, since saving the old texts would write the
    // phrases just reset back into the model.
    LoadProperty(kind);
}

// Numbered keys are reset up to the largest list or page count of the
// project and beyond it while phrases remain, so a gap in the numbers (an
// entry that was never translated) does not leave later phrases behind.
void TfrmCaptions::resetKind(int AId)
{
    const _KWDLanguagePtr language = ModelProject->Get_Language();
    const QString key = CaptionKinds::Key(AId);
    if (AId == 1) {
        language->ResetTablePhrases(key);
    } else if (AId == CaptionKinds::UserValueKind) {
        const int largest = LargestCount(AId);
        // With a largest count of 3, keys 1 to 3 are reset whether they have phrases or not. Key 4
        // is then reset only if it has one, and the first key after 3 without a phrase ends the
        // loop.
        for (int k = 1; k <= largest || language->IsFieldPhraseCustomized(CaptionKinds::UserValueKey(k)); ++k)
            language->ResetFieldPhrases(CaptionKinds::UserValueKey(k));
    } else if (AId == CaptionKinds::PageNameKind) {
        const int largest = LargestCount(AId);
        for (int k = 1; k <= largest || language->IsTablePhraseCustomized(CaptionKinds::PageNameKey(k)); ++k)
            language->ResetTablePhrases(CaptionKinds::PageNameKey(k));
    } else if (CaptionKinds::IsFieldKind(AId)) {
        language->ResetFieldPhrases(key);
    } else if (AId == 7 || AId == 8) {
        language->ResetProjectPhrase(key);
    } else if (AId == 9) {
        language->ResetMenuPhrase(key);
    }
}

// ---------------------------------------------------------------- import and export

void TfrmCaptions::btnImportClick()
{
    const QString name = FileDialogs::OpenFile(this, QStringLiteral("Import"), QString(), XmlFilter);
    if (name.isEmpty())
        return;
    if (!QFileInfo(name).isFile()) {
        Dialogs::MessageDlg(QStringLiteral("File %1 does not exists.").arg(name), mtError, TMsgDlgButtons(mbOK));
        return;
    }
    // When the import fails, the reason is added on a line of its own if the model gives one, and
    // the grid is not reloaded.
    if (!ModelRoot->ImportCaptions(name)) {
        const QString why = ModelRoot->Get_ErrorMessage();
        Dialogs::MessageDlg(QStringLiteral("Failed to load %1").arg(name) + (why.isEmpty() ? QString() : "\n" + why),
                            mtError, TMsgDlgButtons(mbOK));
        return;
    }
    // The import changes phrases in the model only, so the grid must be built again to show them.
    LoadProperty(SelectedKind());
}

void TfrmCaptions::btnExportClick()
{
    // The export reads the model and not the grid, so open changes are offered for saving first.
    // After a No the file holds the phrases as they were stored before.
    SaveProperty(FLoadedKind);
    QString name = FileDialogs::SaveFile(this, QStringLiteral("Export"), QString(), QString(), XmlFilter);
    if (name.isEmpty())
        return;
    name = WithXmlExtension(name);
    if (!ModelRoot->ExportCaptions(name))
        Dialogs::MessageDlg(QStringLiteral("Failed to save %1").arg(name), mtError, TMsgDlgButtons(mbOK));
}
