/*
 * Shows the extensions or custom tags of one folder in a grid, with check boxes, details and a
 * settings page. FCaption picks the mode and so the folder; the first show reads that folder into
 * FRows and fills the grid. Each extension row carries its index in FRows, and FCurrent holds the
 * index of the current one, so grid, details and settings work on the same entry. In Extensions
 * mode a check box writes to the project, or without one to the stored defaults, at once rather
 * than on OK. Closing the dialog has the settings page store its values.
 */
#include "generation/frmExtension.h"

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "generation/ExtensionSettingsPage.h"
#include "generation/ExtensionSettingsText.h"
#include "generation/ListItems.h"
#include "model/KWD.h"
#include "platform/CodeEditorFont.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "xmlbinding/qvextension/XMLQvextensionType.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

TfrmExtension* frmExtension = nullptr;

// These texts are both the start of the window title and the mode itself: IsTagMode and ModeFolder
// compare FCaption with them.
const QString TfrmExtension::ExtensionsMode = QStringLiteral("Extensions");
const QString TfrmExtension::CustomViewTagMode = QStringLiteral("Custom View Tag");
const QString TfrmExtension::CustomEditTagMode = QStringLiteral("Custom Edit Tag");

namespace {

// The grid finds its cells by these texts, and BuildControls passes each one to GridColumn::make
// twice.
const QString ColName = QStringLiteral("Name");
const QString ColVersion = QStringLiteral("Version");
const QString ColEnabled = QStringLiteral("Enabled");
const QString ColAuthor = QStringLiteral("Author");
const QString ColFile = QStringLiteral("File");
const QString ColType = QStringLiteral("Type");
const QString ColId = QStringLiteral("ID");
const QString ListBand = QStringLiteral("List");

bool HasProject()
{
    return ModelRoot && ModelRoot->Get_HasProject();
}

// Defaults are kept in one section per type: the type Menu gives Extensions\Menu. At most one
// default per type can therefore be stored.
QString DefaultSection(const QString& Type)
{
    return QStringLiteral("Extensions\\") + Type;
}

// The grid keeps the check state as text. The handlers compare with the same "True", so the
// spelling must stay alike in both places.
QString CheckText(bool On)
{
    return On ? QStringLiteral("True") : QStringLiteral("False");
}

// Null stands for no project, no collection or an unknown name, so callers need a single test.
_KWDExtensionPtr ProjectExtension(const QString& Name)
{
    try {
        const _KWDExtensionsPtr extensions = ModelProject ? ModelProject->Get_Extensions() : nullptr;
        return extensions ? extensions->Get_Item(Name) : nullptr;
    } catch (const std::exception&) {
        return nullptr;   // an extension the model does not know is off
    }
}

// One attribute at project, table or field level is enough. An exception from loading the
// description is passed on to the caller, which reports it.
bool HasSettings(const TExtensionRow& Row)
{
    const TXMLQvextensionType description = LoadQvextension(Row.XmlFile);
    const qvextension::TXMLProjectType project = description.Get_Project();
    const qvextension::TXMLTableType table = project.Get_Database().Get_Table();
    return project.Get_Attribute().Count() > 0 || table.Get_Attribute().Count() > 0
           || table.Get_Field().Get_Attribute().Count() > 0;
}

} // namespace

// Reads no folder yet; that waits for the first show, when the mode is settled.
TfrmExtension::TfrmExtension(QWidget* Parent) : QDialog(Parent), FCaption(ExtensionsMode)
{
    setObjectName(QStringLiteral("frmExtension"));
    BuildControls();
    resize(742, 516);
}

TfrmExtension::~TfrmExtension()
{
    // The global may already point to another dialog, so it is cleared only when it points to this
    // one.
    if (frmExtension == this)
        frmExtension = nullptr;
}

void TfrmExtension::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    pcExt = new QTabWidget(this);
    pcExt->setObjectName(QStringLiteral("pcExt"));
    tsGeneral = new QWidget(pcExt);
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    tsAdvanced = new QWidget(pcExt);
    tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
    pcExt->addTab(tsGeneral, QStringLiteral("General"));
    pcExt->addTab(tsAdvanced, QStringLiteral("Advanced"));
    layout->addWidget(pcExt, 1);

    auto* generalLayout = new QVBoxLayout(tsGeneral);
    Splitter = new QSplitter(Qt::Vertical, tsGeneral);
    generalLayout->addWidget(Splitter);
    tvExt = new Grid(Splitter);
    tvExt->setObjectName(QStringLiteral("tvExt"));
    tvExt->addBand({ListBand, QString(), false});
    tvExt->setBandsVisible(false);
    const auto column = [this](const QString& id, int width, bool visible, GridColumnKind kind = GridColumnKind::Text) {
        GridColumn c = GridColumn::make(id, id, ListBand, kind, width);
        // Editing is limited to the check column here, and the guard below also keeps group rows
        // out.
        c.editable = id == ColEnabled;
        c.emptyShowsPartial = false;
        tvExt->addColumn(c);
        tvExt->setColumnVisible(id, visible);
    };
    column(ColName, 150, true);
    column(ColVersion, 80, true);
    column(ColEnabled, 100, true, GridColumnKind::Check);
    column(ColAuthor, 100, true);
    column(ColFile, 200, true);
    column(ColType, 100, false);
    column(ColId, 60, false);
    tvExt->setEditGuard([](GridRow* row, const QString& id) { return !row->isGroup() && id == ColEnabled; });
    QObject::connect(tvExt, &Grid::focusedRowChanged, this, [this](GridRow* current, GridRow*) {
        const int index = IndexOf(current);
        // Focus on a group row gives -1 and leaves the last extension current, with its details
        // still shown. The second test avoids a repeated refresh when FCurrent is already set.
        if (index >= 0 && index != FCurrent) {
            FCurrent = index;
            tvExtFocusedRecordChanged();
        }
    });
    QObject::connect(tvExt, &Grid::cellChanged, this, [this](GridRow* row, const QString& id) {
        const int index = IndexOf(row);
        if (id == ColEnabled && index >= 0)
            tvExtEditValueChanged(index, row->cell(ColEnabled) == QLatin1String("True"));
    });

    pcExt2 = new QTabWidget(Splitter);
    pcExt2->setObjectName(QStringLiteral("pcExt2"));
    const auto memo = [this](const QString& name, const QString& caption) {
        auto* edit = new QPlainTextEdit(pcExt2);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        pcExt2->addTab(edit, caption);
        return edit;
    };
    mmDesc = memo(QStringLiteral("mmDesc"), QStringLiteral("Notes"));
    smEditor = new QsciScintilla(pcExt2);
    smEditor->setObjectName(QStringLiteral("smEditor"));
    auto* lexer = new QsciLexerHTML(smEditor);
    CodeEditorFont::Apply(lexer);
    smEditor->setLexer(lexer);
    smEditor->setReadOnly(true);
    smEditor->setTabWidth(4);
    smEditor->setMarginLineNumbers(0, true);
    smEditor->setMarginWidth(0, QStringLiteral("0000"));
    CodeEditorFont::Apply(smEditor);
    pcExt2->addTab(smEditor, QStringLiteral("Code"));
    mmScript = memo(QStringLiteral("mmScript"), QStringLiteral("Scripts"));
    mmStylesheet = memo(QStringLiteral("mmStylesheet"), QStringLiteral("Stylesheets"));
    Splitter->setStretchFactor(0, 7);
    Splitter->setStretchFactor(1, 3);

    auto* advancedLayout = new QVBoxLayout(tsAdvanced);
    pcAdvanced = new QTabWidget(tsAdvanced);
    pcAdvanced->setObjectName(QStringLiteral("pcAdvanced"));
    advancedLayout->addWidget(pcAdvanced);

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    layout->addWidget(DialogButtons);
    QObject::connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(DialogButtons, &QDialogButtonBox::rejected, this, &TfrmExtension::reject);
    // Qt sends this signal after the page has changed, so a refusal means going back to
    // FShownPage. Signals are blocked for that step, otherwise the return would run this handler
    // again.
    QObject::connect(pcExt, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == FShownPage)
            return;
        if (!pcExtChanging(index)) {
            const QSignalBlocker blocker(pcExt);
            pcExt->setCurrentIndex(FShownPage);
            return;
        }
        FShownPage = index;
        pcExtChange();
    });
}

bool TfrmExtension::IsTagMode() const
{
    return FCaption.compare(CustomViewTagMode, Qt::CaseInsensitive) == 0
           || FCaption.compare(CustomEditTagMode, Qt::CaseInsensitive) == 0;
}

QString TfrmExtension::ModeFolder() const
{
    if (FCaption.compare(CustomViewTagMode, Qt::CaseInsensitive) == 0)
        return DataFolders::readable(QStringLiteral("customviewtags"));
    if (FCaption.compare(CustomEditTagMode, Qt::CaseInsensitive) == 0)
        return DataFolders::readable(QStringLiteral("customedittags"));
    // Any other caption falls back to the extensions folder.
    return DataFolders::readable(QStringLiteral("extensions"));
}

bool TfrmExtension::Execute()
{
    return exec() == QDialog::Accepted;
}

// The flag matters as much as the hidden button: reject reads it to turn Esc into OK.
void TfrmExtension::HideCancel()
{
    FCancelHidden = true;
    DialogButtons->button(QDialogButtonBox::Cancel)->hide();
}

void TfrmExtension::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // SettingsPage is made in FormShow, so a null pointer marks the first show. Later shows keep
    // the list and the page as they are.
    if (!SettingsPage)
        FormShow();
}

// Both accept and reject end up here, so FormClose runs for OK and Cancel alike. FClosed keeps it
// to one run, even if done is called again.
void TfrmExtension::done(int Result)
{
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::done(Result);
}

// With Cancel hidden, Execute returns true for Esc as well, and also for the window's close
// button, which QDialog sends through reject.
void TfrmExtension::reject()
{
    // With Cancel hidden, Esc closes the dialog as OK does.
    if (FCancelHidden)
        accept();
    else
        QDialog::reject();
}

void TfrmExtension::FormShow()
{
    SettingsPage = new ExtensionSettingsPage(pcAdvanced, IsTagMode());
    LoadExtensions();
    UpdateCaption();
    if (IsTagMode()) {
        pcExt->setTabText(pcExt->indexOf(tsAdvanced), QStringLiteral("Settings"));
        // A text that is not a JSON object gives an empty object, so nothing is preselected and no
        // error appears.
        const QJsonObject incoming = QJsonDocument::fromJson(FSettings.toUtf8()).object();
        if (incoming.contains(QLatin1String("id"))) {
            // Going through a variant accepts the ID as a number or as a string, so 5 and "5" find
            // the same row.
            const QString id = incoming.value(QLatin1String("id")).toVariant().toString();
            for (int i = 0; i < FRows.size(); ++i) {
                if (FRows.at(i).ID.compare(id, Qt::CaseInsensitive) == 0) {
                    FRows[i].Enabled = true;
                    RowOfIndex(i)->setCell(ColEnabled, CheckText(true));
                    // Passes the row's own ID rather than the incoming one, because
                    // SelectExtension compares with case and the search above does not.
                    SelectExtension(FRows.at(i).ID);
                    break;
                }
            }
        }
    }
    // Needed here because FillList sets the first current row with the grid's signals blocked, so
    // the handler has not filled the details.
    tvExtFocusedRecordChanged();
    {
        // Choosing the first page is not a user's page change, so the handler is kept out and
        // FShownPage is set by hand.
        const QSignalBlocker blocker(pcExt);
        pcExt->setCurrentWidget(tsGeneral);
        FShownPage = pcExt->currentIndex();
    }
    pcExt2->setCurrentWidget(mmDesc);
    tvExt->view()->setFocus();
}

void TfrmExtension::FormClose()
{
    if (SettingsPage)
        SettingsPage->StoreAll();
}

void TfrmExtension::LoadExtensions()
{
    const TExtensionListing listing = ListExtensionFolder(ModeFolder());
    for (const QString& warning : listing.Warnings)
        Dialogs::ShowWarning(warning);
    // Replaces the whole list, so pointers from CurrentRow and the indexes in the old grid rows
    // end here. FillList must follow to hand out new ones.
    FRows = listing.Rows;
    for (TExtensionRow& row : FRows)
        row.Enabled = LoadedEnabled(row);
    // Stays -1 if the folder holds no extension; CurrentRow then returns null.
    FCurrent = -1;
    FillList();
}

// The state comes from one of three places: without a project from the stored default of the type,
// in a tag mode with a project it is off, and otherwise from the project's own extension of that
// name.
bool TfrmExtension::LoadedEnabled(const TExtensionRow& Row) const
{
    if (!HasProject()) {
        // Only a stored default counts: an extension without a template file
        // would otherwise match a kind that has none.
        const SettingsStore store;
        const QString section = DefaultSection(Row.Type);
        return !store.readString(section, QStringLiteral("Name")).isEmpty()
               && store.readString(section, QStringLiteral("Template")) == Row.File;
    }
    if (!IsExtensionsMode())
        return false;
    const _KWDExtensionPtr extension = ProjectExtension(Row.Name);
    return extension && extension->Get_Enabled();
}

void TfrmExtension::FillList()
{
    // Keeps the filling of cells and the first focus from reaching the handlers, where a check
    // cell could be taken for a user's switch. FCurrent is therefore set by hand below.
    const QSignalBlocker blocker(tvExt);
    tvExt->clearRows();
    QMap<QString, GridRow*> groups;
    // Tag modes make no groups. The lookup further down then gives null, which is passed to addRow
    // as the parent.
    if (IsExtensionsMode()) {
        QStringList types;
        for (const TExtensionRow& row : FRows)
            if (!types.contains(row.Type))
                types << row.Type;
        std::sort(types.begin(), types.end(),
                  [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
        for (const QString& type : types) {
            GridRow* group = tvExt->addGroupRow();
            group->setCell(ColName, type);
            groups.insert(type, group);
        }
    }
    for (int i = 0; i < FRows.size(); ++i) {
        const TExtensionRow& extension = FRows.at(i);
        GridRow* row = tvExt->addRow(groups.value(extension.Type));
        // Links the grid row to FRows. Sorting, inserting or removing in FRows without filling the
        // grid again would make the rows point at the wrong extensions.
        row->setUserData(i);
        row->setCell(ColName, extension.Name);
        row->setCell(ColVersion, extension.Version);
        row->setCell(ColEnabled, CheckText(extension.Enabled));
        row->setCell(ColAuthor, extension.Author);
        row->setCell(ColFile, extension.File);
        row->setCell(ColType, extension.Type);
        row->setCell(ColId, extension.ID);
    }
    tvExt->expandAll();
    for (GridRow* row : tvExt->allRows()) {
        if (!row->isGroup()) {
            tvExt->setFocusedCell(row, ColName);
            FCurrent = IndexOf(row);
            break;
        }
    }
}

int TfrmExtension::IndexOf(const GridRow* Row) const
{
    // Testing for a valid value, rather than for zero, keeps index 0 apart from a row without
    // data.
    if (!Row || Row->isGroup() || !Row->userData().isValid())
        return -1;
    return Row->userData().toInt();
}

// Index must be 0 or more, because IndexOf gives -1 for group rows as well.
GridRow* TfrmExtension::RowOfIndex(int Index) const
{
    for (GridRow* row : tvExt->allRows())
        if (IndexOf(row) == Index)
            return row;
    return nullptr;
}

// The result points into FRows and holds until the list is loaded again.
const TExtensionRow* TfrmExtension::CurrentRow() const
{
    return FCurrent >= 0 && FCurrent < FRows.size() ? &FRows.at(FCurrent) : nullptr;
}

bool TfrmExtension::SelectExtension(const QString& ID)
{
    for (int i = 0; i < FRows.size(); ++i) {
        if (FRows.at(i).ID == ID) {
            tvExt->setFocusedCell(RowOfIndex(i), ColName);
            // Focusing the cell may already have set FCurrent through the grid's signal. This
            // covers the case where it has not, without refreshing twice.
            if (FCurrent != i) {
                FCurrent = i;
                tvExtFocusedRecordChanged();
            }
            return true;
        }
    }
    return false;
}

// A toggle turns the state round, so it is done only when the cell differs from On; otherwise the
// call would switch the wrong way.
void TfrmExtension::SetCurrentEnabled(bool On)
{
    GridRow* row = RowOfIndex(FCurrent);
    if (row && (row->cell(ColEnabled) == QLatin1String("True")) != On)
        tvExt->toggleCheck(row, ColEnabled);
}

// Without a project and with a row named Menu the title reads "Extensions [Default] - Menu".
void TfrmExtension::UpdateCaption()
{
    QString caption = FCaption;
    if (!HasProject())
        caption += QStringLiteral(" [Default]");
    if (const TExtensionRow* row = CurrentRow())
        caption += QStringLiteral(" - ") + row->Name;
    setWindowTitle(caption);
}

void TfrmExtension::SetAdvancedVisible(bool Visible)
{
    pcExt->setTabVisible(pcExt->indexOf(tsAdvanced), Visible);
}

void TfrmExtension::tvExtFocusedRecordChanged()
{
    UpdateCaption();
    // Hidden first and shown again only after all tests pass, so the tab also stays away when
    // reading the description fails.
    SetAdvancedVisible(false);
    const TExtensionRow* row = CurrentRow();
    if (row && row->Enabled && QFileInfo(row->XmlFile).isFile()) {
        try {
            SetAdvancedVisible(HasSettings(*row));
        } catch (const std::exception& error) {
            Dialogs::ShowError(QString::fromUtf8(error.what()));
        }
    }
    // Hides a page whose text is empty or just blanks. Notes is not passed through here and keeps
    // its tab.
    const auto showTab = [this](QWidget* page, const QString& text) {
        pcExt2->setTabVisible(pcExt2->indexOf(page), !text.trimmed().isEmpty());
    };
    mmDesc->setPlainText(row ? row->Description : QString());
    smEditor->setText(row ? row->Code : QString());
    mmScript->setPlainText(row ? row->Script : QString());
    mmStylesheet->setPlainText(row ? row->Stylesheet : QString());
    showTab(smEditor, row ? row->Code : QString());
    showTab(mmScript, row ? row->Script : QString());
    showTab(mmStylesheet, row ? row->Stylesheet : QString());
}

void TfrmExtension::tvExtEditValueChanged(int Index, bool On)
{
    // The list is updated before anything else, because the refresh and the merge below read
    // Enabled from it.
    FRows[Index].Enabled = On;
    // A copy, so the steps below keep working with the same values while FRows is being changed.
    const TExtensionRow kept = FRows.at(Index);
    if (On)
        SwitchOffOthers(kept);
    if (FCurrent != Index)
        SelectExtension(kept.ID);
    tvExtFocusedRecordChanged();
    if (IsExtensionsMode()) {
        if (HasProject()) {
            // The project may not know the extension yet. It has to be added first, as
            // ProjectExtension would otherwise find nothing to switch.
            if (!ModelProject->Get_Extensions()->Contains(kept.Name))
                ModelRoot->AddExtension(kept.Name, kept.File, QFileInfo(kept.XmlFile).fileName());
            if (const _KWDExtensionPtr extension = ProjectExtension(kept.Name))
                extension->Set_Enabled(On);
        } else {
            StoreDefault(kept, On);
        }
    }
    MergeGlobalLists(kept, On);
}

// Keeps one extension per type switched on. If A and B share a type, switching A on turns B off in
// the project, in FRows and in the grid, while rows of other types are left alone.
void TfrmExtension::SwitchOffOthers(const TExtensionRow& Kept)
{
    // Without this, a cell change reported by the grid would run the edit handler again for each
    // row switched off.
    const QSignalBlocker blocker(tvExt);
    for (int i = 0; i < FRows.size(); ++i) {
        TExtensionRow& row = FRows[i];
        if (row.Type != Kept.Type || row.ID == Kept.ID)
            continue;
        if (IsExtensionsMode() && HasProject())
            if (const _KWDExtensionPtr extension = ProjectExtension(row.Name))
                extension->Set_Enabled(false);
        row.Enabled = false;
        if (GridRow* gridRow = RowOfIndex(i))
            gridRow->setCell(ColEnabled, CheckText(false));
    }
}

// Switching on replaces the default of the type. Switching off clears it only if it belongs to
// this row: with A stored, switching off B leaves A in place.
void TfrmExtension::StoreDefault(const TExtensionRow& Row, bool On)
{
    SettingsStore store;
    const QString section = DefaultSection(Row.Type);
    const QString stored = store.readString(section, QStringLiteral("Name"));
    if (On && stored != Row.Name) {
        store.writeString(section, QStringLiteral("Name"), Row.Name);
        store.writeString(section, QStringLiteral("Template"), Row.File);
        store.writeString(section, QStringLiteral("XmlFile"), QFileInfo(Row.XmlFile).fileName());
    } else if (!On && stored == Row.Name) {
        // An empty Name is what LoadedEnabled reads as no default.
        for (const char* name : {"Name", "Template", "XmlFile"})
            store.writeString(section, QLatin1String(name), QString());
    }
}

void TfrmExtension::MergeGlobalLists(const TExtensionRow& Row, bool On)
{
    if (!ModelProject || !HasProject())
        return;
    // What other switched-on extensions list stays when this one goes off.
    QStringList otherScripts, otherStylesheets;
    for (const TExtensionRow& other : FRows) {
        // SwitchOffOthers has run by now, so Enabled shows the state after the switch. The row
        // itself is left out, or its own entries would be held back from removal.
        if (other.Enabled && other.ID != Row.ID) {
            otherScripts << other.Script.trimmed();
            otherStylesheets << other.Stylesheet.trimmed();
        }
    }
    const auto merged = [On](const QString& list, const QString& items, const QStringList& others) {
        // Joined with bars, the others' texts form one list: "a.js" and "b.js|c.js" become
        // "a.js|b.js|c.js".
        return On ? AddListItems(list, items) : RemoveListItems(list, items, others.join(QLatin1Char('|')));
    };
    const QString scripts = merged(ModelProject->Get_GlobalScripts(), Row.Script.trimmed(), otherScripts);
    // The project is written only when the merged text differs, so a switch that changes nothing
    // here does not call its setter.
    if (scripts != ModelProject->Get_GlobalScripts())
        ModelProject->Set_GlobalScripts(scripts);
    const QString stylesheets = merged(ModelProject->Get_GlobalStylesheets(), Row.Stylesheet.trimmed(), otherStylesheets);
    if (stylesheets != ModelProject->Get_GlobalStylesheets())
        ModelProject->Set_GlobalStylesheets(stylesheets);
}

// The General page is open at any time. Advanced needs a current, enabled row whose XML file
// exists; false makes the page handler go back, with a message only for the missing file.
bool TfrmExtension::pcExtChanging(int NewIndex)
{
    if (pcExt->widget(NewIndex) != tsAdvanced)
        return true;
    const TExtensionRow* row = CurrentRow();
    if (!row || !row->Enabled)
        return false;
    if (!QFileInfo(row->XmlFile).isFile()) {
        Dialogs::ShowError(row->XmlFile + QStringLiteral(" does not exists."));
        return false;
    }
    return true;
}

// Each entry to Advanced hands the page the current row again, since another extension may have
// been chosen in between.
void TfrmExtension::pcExtChange()
{
    const TExtensionRow* row = CurrentRow();
    if (pcExt->currentWidget() == tsAdvanced && row && !row->XmlFile.isEmpty() && SettingsPage)
        SettingsPage->Enter(*row, FSettings);
}

// Gives an empty text unless the current row is enabled. Otherwise the result holds the ID, the
// name and the page's values, even if there are no values.
QString TfrmExtension::Settings()
{
    const TExtensionRow* row = CurrentRow();
    if (!row || !row->Enabled)
        return QString();
    // The page shows what it would on entry when it was never built for this extension.
    if (SettingsPage && QFileInfo(row->XmlFile).isFile()
        && (!SettingsPage->HasPage() || SettingsPage->BuiltForId() != row->ID))
        SettingsPage->Enter(*row, FSettings);
    // Read after the Enter above, so that the values belong to this row and not to the extension
    // the page was built for before.
    const QVector<TSettingPair> pairs = SettingsPage ? SettingsPage->ProjectPairs() : QVector<TSettingPair>();
    return WriteSettingsText(row->ID, row->Name, pairs);
}

// Does nothing before the first show, when there is no settings page yet; the same holds for
// ApplyRowToAll.
void TfrmExtension::ApplyColToAll()
{
    if (SettingsPage)
        SettingsPage->ApplyColToAll();
}

void TfrmExtension::ApplyRowToAll()
{
    if (SettingsPage)
        SettingsPage->ApplyRowToAll();
}
