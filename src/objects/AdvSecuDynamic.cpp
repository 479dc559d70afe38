// The dynamic user levels page of the advanced security dialog and its table
// picker for the permission setup page.
#include "objects/frmAdvSecu.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/FdqTablePrivileges.h"
#include "objects/RelatedProgram.h"
#include "platform/CheckListBox.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "settings/frmCheckList.h"
#include "workspace/CurrentObject.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The box is editable so that a name can be typed before its list has been filled. NoInsert keeps
// typed text from becoming an entry of the list.
DropDownComboBox* nameBox(QWidget* parent, const QString& objectName)
{
    auto* box = new DropDownComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// Creates the widgets first and connects them last, because the handlers read several boxes at
// once and UpdateDynamicButtons reads all seven. No list is filled here: each box fetches its
// entries when it is dropped down, so building the page needs no project data.
void TfrmAdvSecu::buildDynamicTab()
{
    tsDynamicUserLevels = new QWidget(pcUserLevels);
    auto* layout = new QVBoxLayout(tsDynamicUserLevels);
    chkUseDynamicUserLevel = new QCheckBox(QStringLiteral("Enable Dynamic User Levels"), tsDynamicUserLevels);
    chkUseDynamicUserLevel->setObjectName(QStringLiteral("chkUseDynamicUserLevel"));
    layout->addWidget(chkUseDynamicUserLevel);

    gbUserLevelTable = new QGroupBox(QStringLiteral("User Level Table"), tsDynamicUserLevels);
    auto* levelForm = new QFormLayout(gbUserLevelTable);
    cbUserLevelTable = nameBox(gbUserLevelTable, QStringLiteral("cbUserLevelTable"));
    cbUserLevelIDFld = nameBox(gbUserLevelTable, QStringLiteral("cbUserLevelIDFld"));
    cbUserLevelNameFld = nameBox(gbUserLevelTable, QStringLiteral("cbUserLevelNameFld"));
    levelForm->addRow(QStringLiteral("User Level Table"), cbUserLevelTable);
    levelForm->addRow(QStringLiteral("User Level ID Field (Integer)"), cbUserLevelIDFld);
    levelForm->addRow(QStringLiteral("User Level Name Field"), cbUserLevelNameFld);
    layout->addWidget(gbUserLevelTable);

    gbUserLevelPrivTable = new QGroupBox(QStringLiteral("User Level Permission Table"), tsDynamicUserLevels);
    auto* privForm = new QFormLayout(gbUserLevelPrivTable);
    cbUserLevelPrivTable = nameBox(gbUserLevelPrivTable, QStringLiteral("cbUserLevelPrivTable"));
    cbTableNameFld = nameBox(gbUserLevelPrivTable, QStringLiteral("cbTableNameFld"));
    cbTableNameFldButton = new QToolButton(gbUserLevelPrivTable);
    cbTableNameFldButton->setObjectName(QStringLiteral("cbTableNameFldButton"));
    cbTableNameFldButton->setText(QStringLiteral("..."));
    // Made without a parent, since addRow below hands it to the form layout, which then owns it.
    auto* tableNameRow = new QHBoxLayout;
    tableNameRow->addWidget(cbTableNameFld, 1);
    tableNameRow->addWidget(cbTableNameFldButton);
    cbUserLevelFld = nameBox(gbUserLevelPrivTable, QStringLiteral("cbUserLevelFld"));
    cbUserLevelPrivFld = nameBox(gbUserLevelPrivTable, QStringLiteral("cbUserLevelPrivFld"));
    privForm->addRow(QStringLiteral("User Level Permission Table"), cbUserLevelPrivTable);
    privForm->addRow(QStringLiteral("Table Name Field"), tableNameRow);
    privForm->addRow(QStringLiteral("User Level ID Field (Integer)"), cbUserLevelFld);
    privForm->addRow(QStringLiteral("Permission Field (Integer)"), cbUserLevelPrivFld);
    layout->addWidget(gbUserLevelPrivTable);

    auto* buttons = new QHBoxLayout;
    btnCreateTables = new QPushButton(QStringLiteral("&Create tables"), tsDynamicUserLevels);
    btnMigrate = new QPushButton(QStringLiteral("&Migrate"), tsDynamicUserLevels);
    buttons->addWidget(btnCreateTables);
    buttons->addWidget(btnMigrate);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    pcUserLevels->addTab(tsDynamicUserLevels, QStringLiteral("Dynamic User Levels"));

    // The callback is tested at the click, so it may be assigned or cleared after the page is
    // built.
    connect(btnCreateTables, &QPushButton::clicked, this, [this]() {
        if (OnCreateTables)
            OnCreateTables(*this);
    });
    connect(btnMigrate, &QPushButton::clicked, this, [this]() {
        if (OnMigrate)
            OnMigrate(*this);
    });
    // The signal is sent only when the state really changes, but also when code changes it, so
    // loading a ticked state can bring up the handler's warning.
    connect(chkUseDynamicUserLevel, &QCheckBox::toggled, this, [this]() { chkUseDynamicUserLevelChange(); });
    // The text signal covers both typing and picking from the list, so the buttons follow either
    // way of naming a table or field.
    for (DropDownComboBox* box : {cbUserLevelTable, cbUserLevelIDFld, cbUserLevelNameFld, cbUserLevelPrivTable,
                                  cbTableNameFld, cbUserLevelFld, cbUserLevelPrivFld})
        connect(box, &QComboBox::currentTextChanged, this, [this]() { UpdateDynamicButtons(); });
    connect(cbUserLevelTable, &DropDownComboBox::dropDown, this, [this]() { fillObjectBox(cbUserLevelTable); });
    connect(cbUserLevelPrivTable, &DropDownComboBox::dropDown, this,
            [this]() { fillObjectBox(cbUserLevelPrivTable); });
    // The table name is read when the list opens, not when the connection is made, so the fields
    // belong to the table named at that moment. True asks for numeric fields and is passed for the
    // three boxes labelled Integer.
    connect(cbUserLevelIDFld, &DropDownComboBox::dropDown, this,
            [this]() { fillFieldBox(cbUserLevelIDFld, cbUserLevelTable->currentText(), true); });
    connect(cbUserLevelNameFld, &DropDownComboBox::dropDown, this,
            [this]() { fillFieldBox(cbUserLevelNameFld, cbUserLevelTable->currentText(), false); });
    connect(cbUserLevelFld, &DropDownComboBox::dropDown, this,
            [this]() { fillFieldBox(cbUserLevelFld, cbUserLevelPrivTable->currentText(), true); });
    connect(cbUserLevelPrivFld, &DropDownComboBox::dropDown, this,
            [this]() { fillFieldBox(cbUserLevelPrivFld, cbUserLevelPrivTable->currentText(), true); });
    connect(cbTableNameFld, &DropDownComboBox::dropDown, this,
            [this]() { fillFieldBox(cbTableNameFld, cbUserLevelPrivTable->currentText(), false); });
    connect(cbTableNameFldButton, &QToolButton::clicked, this, [this]() { cbTableNameFldButtonClick(); });
}

// The checkbox is left out on purpose of this list: it has to stay enabled so that the page can be
// switched on again.
QList<QWidget*> TfrmAdvSecu::dynamicControls() const
{
    return {gbUserLevelTable, gbUserLevelPrivTable, btnCreateTables, btnMigrate};
}

void TfrmAdvSecu::chkUseDynamicUserLevelChange()
{
    const bool dynamic = chkUseDynamicUserLevel->isChecked();
    // A group's children follow its enabled state.
    for (QWidget* control : dynamicControls())
        control->setEnabled(dynamic);
    // Must follow the loop, which enables both buttons regardless of missing callbacks or empty
    // names; this call narrows that down again.
    UpdateDynamicButtons();
    // Index 0 counts as no field chosen, as does -1, which Qt uses when nothing is current. The
    // warning only moves the focus; the checkbox stays ticked.
    if (dynamic && dxBarCbUserLevelField->currentIndex() <= 0) {
        Dialogs::ShowWarning(QStringLiteral("To enable User Level Security, you must select a User Level field."));
        dxBarCbUserLevelField->setFocus();
    }
}

// Decides the state of the two buttons from the checkbox, the callbacks and, for migration, the
// seven names. It runs after each change of text, so it only reads widgets and opens no table.
void TfrmAdvSecu::UpdateDynamicButtons()
{
    const bool dynamic = chkUseDynamicUserLevel->isChecked();
    // This looks at hiding between the button and the dialog, so the answer does not depend on the
    // dialog being on screen.
    if (btnCreateTables->isVisibleTo(this))
        btnCreateTables->setEnabled(dynamic && OnCreateTables);
    // One empty box is enough to turn this false. Only emptiness is tested, so a typed name that
    // matches no table or field still counts.
    bool named = true;
    for (const QComboBox* box : {static_cast<QComboBox*>(cbUserLevelTable), static_cast<QComboBox*>(cbUserLevelIDFld),
                                 static_cast<QComboBox*>(cbUserLevelNameFld),
                                 static_cast<QComboBox*>(cbUserLevelPrivTable),
                                 static_cast<QComboBox*>(cbUserLevelFld), static_cast<QComboBox*>(cbUserLevelPrivFld),
                                 static_cast<QComboBox*>(cbTableNameFld)})
        named = named && !box->currentText().isEmpty();
    btnMigrate->setEnabled(dynamic && named && OnMigrate);
}

void TfrmAdvSecu::fillObjectBox(DropDownComboBox* box)
{
    // Without object names the box keeps the entries it had.
    if (!ObjectNames)
        return;
    // The empty first entry lets the user take back a choice. Only tables, views, custom views and
    // linked tables are offered.
    box->setEntries(QStringList{QString()}
                    + m_form.LoadedObjectNames({ObjectTree::TableKind, ObjectTree::ViewKind,
                                                ObjectTree::CustomViewKind, ObjectTree::LinkTableKind}));
}

void TfrmAdvSecu::fillFieldBox(DropDownComboBox* box, const QString& table, bool numericOnly)
{
    // With no table named there is nothing to list, and the old entries are left alone.
    if (table.isEmpty())
        return;
    TFieldStrings fields;
    if (numericOnly)
        m_form.GetFld3(table, fields, true);
    else
        m_form.GetFld(table, fields, nullptr);
    box->setEntries(fields.Names());
}

// ---------------------------------------------------------------- table picker

void TfrmAdvSecu::cbTableNameFldButtonClick()
{
    // A related project takes part only if its path is set and names an existing file. Otherwise
    // the confirmation, the second group and the final file write are all skipped, and the picker
    // covers the current project alone.
    const bool related = !FRelatedProject.isEmpty() && QFileInfo(FRelatedProject).isFile();
    const QString fileName = QFileInfo(FRelatedProject).fileName();
    if (related) {
        if (!Dialogs::ConfirmOkCancel(QStringLiteral("Note that this action may modify the security settings and "
                                                     "compatibility properties of the %1 project. Continue?")
                                          .arg(FRelatedProgram)))
            return;
        // The file is tested again after every Retry. Any other answer, including closing the
        // message, gives up the whole action before a dialog is created.
        while (RelatedProgram::IsFileOpen(FRelatedProject))
            if (Dialogs::MessageDlg(QStringLiteral("The file is currently opened by ") + FRelatedProgram
                                        + QStringLiteral(". Please close it first."),
                                    mtError, TMsgDlgButtons(mbCancel | mbRetry))
                != mrRetry)
                return;
    }
    // The dialog has a Qt parent too, but the unique_ptr deletes it on each way out, and a deleted
    // child removes itself from its parent, so it is not deleted twice.
    auto dialog = std::make_unique<TfrmCheckList>(this);
    // Declared after the dialog and therefore destroyed before it, while the pointer it was given
    // is still valid.
    OpenCheckList open(dialog.get());
    dialog->setWindowTitle(QStringLiteral("Select Tables for Permission Setup Page"));
    // Images are added in order from 0 to 15, so an item's image index equals the DialogImage
    // number; external tables use the last one, 15.
    QList<QIcon> images;
    for (int i = 0; i <= 15; ++i)
        images << DialogImage(i);
    dialog->ItemList->SetImages(images);
    // Stays in scope until the function returns, so it spans both the lookups that fill the list
    // and those that store the result.
    BookmarkGuard bookmark(m_form);
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (!database)
        return;
    // This group has to be added first: the loop that stores the result takes a group index above
    // 0 to mean the external project.
    if (related)
        dialog->ItemList->AddGroup(QStringLiteral("Current Project"));
    for (int i = 0; ObjectNames && i < ObjectNames->count(); ++i) {
        const ObjectNameList::Entry& entry = ObjectNames->at(i);
        // Objects that are not loaded, or that the database does not return, get no row, and their
        // flags stay untouched.
        if (!m_form.IsLoaded(entry.name))
            continue;
        const _KWDTablePtr table = database->Get_Table(entry.name);
        if (!table)
            continue;
        const int item = dialog->ItemList->AddItem(entry.name, table->Get_TableUserLevelPriv());
        dialog->ItemList->SetImageIndex(item, ObjectImageIndex(entry.kind, entry.name));
    }
    // Declared outside the branch because an empty list later tells that there is no external file
    // to write.
    QList<TFdqTable> external;
    if (related) {
        external = FdqTablePrivileges::Read(FRelatedProject);
        if (!external.isEmpty())
            dialog->ItemList->AddGroup(QStringLiteral("External Project [") + fileName + QLatin1Char(']'));
        for (int i = 0; i < external.size(); ++i) {
            // The position in the external list travels with the row. The third external table
            // carries 2, so its tick ends up in privileges[2] whatever row it has in the dialog.
            const int item = dialog->ItemList->AddItem(external.at(i).Name, external.at(i).UserLevelPriv, i);
            dialog->ItemList->SetImageIndex(item, 15);
        }
    }
    // Nothing has been stored up to here, so cancelling leaves both projects as they were.
    if (!dialog->Execute())
        return;
    // Starts from the flags as they were read, one for each external table in the same order, so a
    // table whose row is not matched keeps its value.
    QList<bool> privileges;
    for (const TFdqTable& table : external)
        privileges << table.UserLevelPriv;
    for (int i = 0; i < dialog->ItemList->Count(); ++i) {
        if (dialog->ItemList->ItemIsGroup(i))
            continue;
        if (dialog->ItemList->GroupIndex(i) > 0) {
            const int node = dialog->ItemList->ItemObject(i).toInt();
            // The number comes out of a variant, so it is checked against the list before it is
            // used as an index.
            if (node >= 0 && node < privileges.size())
                privileges[node] = dialog->ItemList->ItemChecked(i);
            continue;
        }
        // The caption is the object's name, as set when the row was added, and serves to find the
        // table again.
        if (const _KWDTablePtr table = database->Get_Table(dialog->ItemList->Caption(i)))
            table->Set_TableUserLevelPriv(dialog->ItemList->ItemChecked(i));
    }
    // The external file is written last and in one call with the full list of flags. If that
    // fails, the error is shown and the flags already set in the current project remain.
    QString error;
    if (!external.isEmpty() && !FdqTablePrivileges::Write(FRelatedProject, privileges, error))
        Dialogs::ShowError(error);
}
