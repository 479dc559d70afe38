/*
 * Edits the option list of the current field as rows of value and label, and stores the whole list
 * again after each change. LoadUserValues decodes the field's text into rows and remembers whose
 * list it is; the Add, Remove, Up and Down commands close the open editor, change the rows and
 * save through finishCommand, while typing saves through the grid's cellChanged. Each save first
 * compares the remembered key with the current field, so rows left from another field are not
 * written to this one. setupUserValuesPanel has to run before the rest.
 */
#include "settings/UserValuesPanel.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDField.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "settings/GuardedCall.h"
#include "settings/UserValues.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QToolBar>
#include <QTreeView>

const char* const UserValuesPanel::ValueColumn = "Value";
const char* const UserValuesPanel::LabelColumn = "Label";

namespace {

const QString ValueId = QString::fromLatin1(UserValuesPanel::ValueColumn);
const QString LabelId = QString::fromLatin1(UserValuesPanel::LabelColumn);

} // namespace

UserValuesPanel::UserValuesPanel() = default;
UserValuesPanel::~UserValuesPanel() = default;

void UserValuesPanel::setupUserValuesPanel()
{
    TMainForm* window = form();
    QWidget* panel = window->dpUserValues;
    // The window's "Value" bar is this panel's tool bar.
    QToolBar* bar = window->toolBar(QStringLiteral("Value"));
    window->removeToolBar(bar);
    bar->setParent(panel);
    bar->setMovable(false);
    bar->setFloatable(false);
    panel->layout()->addWidget(bar);
    bar->show();
    const std::pair<QAction**, std::pair<const char*, const char*>> buttons[] = {
        {&dxBarBtnAdd, {"dxBarBtnAdd", "Add"}},
        {&dxBarBtnRemove, {"dxBarBtnRemove", "Remove"}},
        {&dxBarBtnUp, {"dxBarBtnUp", "Up"}},
        {&dxBarDown, {"dxBarDown", "Down"}},
        {&dxBarBtnTranslate, {"dxBarBtnTranslate", "Translate"}},
    };
    for (const auto& [action, names] : buttons) {
        if (qstrcmp(names.first, "dxBarBtnTranslate") == 0)
            bar->addSeparator();
        *action = new QAction(QString::fromLatin1(names.second), window);
        (*action)->setObjectName(QString::fromLatin1(names.first));
        bar->addAction(*action);
    }
    // Built after the loop above, since it copies the action pointers, which are null until then.
    const std::pair<QAction*, void (UserValuesPanel::*)()> commands[] = {
        {dxBarBtnAdd, &UserValuesPanel::Button1Click},
        {dxBarBtnRemove, &UserValuesPanel::Button4Click},
        {dxBarBtnUp, &UserValuesPanel::Button2Click},
        {dxBarDown, &UserValuesPanel::Button3Click},
        {dxBarBtnTranslate, &UserValuesPanel::dxBarBtnTranslateClick},
    };
    // The lambda captures command through an initializer because C++17 does not allow capturing a
    // structured binding by name.
    for (const auto& [action, command] : commands)
        QObject::connect(action, &QAction::triggered, bar,
                         [this, command = command] { GuardedCall([&] { (this->*command)(); }); });

    dxTLUserValues = new Grid(panel);
    dxTLUserValues->setObjectName(QStringLiteral("dxTLUserValues"));
    dxTLUserValues->addBand({QStringLiteral("Values"), QString(), false});
    dxTLUserValues->addColumn(GridColumn::make(ValueId, QStringLiteral("Value"), QStringLiteral("Values")));
    dxTLUserValues->addColumn(GridColumn::make(LabelId, QStringLiteral("Label"), QStringLiteral("Values")));
    dxTLUserValues->setRootDecorated(false);
    panel->layout()->addWidget(dxTLUserValues);
    lbUserValuesNote = new QLabel(panel);
    lbUserValuesNote->setObjectName(QStringLiteral("lbUserValuesNote"));
    lbUserValuesNote->setWordWrap(true);
    lbUserValuesNote->hide();
    panel->layout()->addWidget(lbUserValuesNote);

    QObject::connect(dxTLUserValues, &Grid::cellEditing, dxTLUserValues,
                     [this](GridCellChange* change) { cellEditing(change); });
    // The note on a refused "|" stays until the cell's edit ends.
    QObject::connect(dxTLUserValues, &Grid::editFinished, dxTLUserValues,
                     [this](GridRow*, const QString&) { showNote(QString()); });
    QObject::connect(dxTLUserValues, &Grid::cellChanged, dxTLUserValues,
                     [this](GridRow*, const QString&) { GuardedCall([this] { UpdateUserValues(); }); });
}

// Typing "a|b" is refused here because the stored list would be read back as two entries, split at
// the bar.
void UserValuesPanel::cellEditing(GridCellChange* change)
{
    if (IsStorableUserValuePart(change->newValue))
        return;
    change->accepted = false;
    showNote(QStringLiteral("A value or label cannot contain \"|\": it separates the entries of the list."));
}

void UserValuesPanel::showNote(const QString& note)
{
    lbUserValuesNote->setText(note);
    lbUserValuesNote->setVisible(!note.isEmpty());
}

void UserValuesPanel::LoadUserValues()
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    // With no field the old rows stay, but currentFieldKey is then empty and nothing is saved from
    // them.
    if (!field)
        return;
    dxTLUserValues->closeOpenEditor();
    dxTLUserValues->clearRows();
    showNote(QString());
    // A hand-written entry without a comma, such as Yes, fills both cells with Yes.
    for (const TUserValue& value : DecodeUserValues(field->Get_UserValues())) {
        GridRow* row = dxTLUserValues->addRow();
        row->setCell(ValueId, value.Value);
        row->setCell(LabelId, value.Label);
    }
    dxTLUserValues->autoWidth();
    // Set last: while the rows are being filled the key still names the previous list, and an
    // update for a different field is refused.
    m_listField = currentFieldKey();
}

QString UserValuesPanel::currentFieldKey() const
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!table || !field)
        return QString();
    // The line break keeps the names apart: AB with C and A with BC give different keys. After a
    // rename the key no longer matches until the list is loaded again.
    return table->Get_TableName() + QLatin1Char('\n') + field->Get_FieldName();
}

bool UserValuesPanel::listIsOfCurrentField() const
{
    // Without the test for empty, having no list and no field would count as a match.
    return !m_listField.isEmpty() && m_listField == currentFieldKey();
}

void UserValuesPanel::UpdateUserValues()
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field || !ModelRoot || ModelRoot->Get_DatabaseCount() == 0 || !listIsOfCurrentField())
        return;
    // Every keystroke is stored in its cell as it is typed, so the cells
    // hold what the open editor shows.
    TUserValues values;
    for (const GridRow* row : dxTLUserValues->topLevelRows())
        values << TUserValue{row->cell(ValueId), row->cell(LabelId)};
    // The text is written anew in quoted form, so a hand-written Yes becomes "Yes","Yes". A blank
    // row is stored as "","" and survives the next load.
    field->Set_UserValues(EncodeUserValues(values));
}

int UserValuesPanel::focusedIndex() const
{
    // Gives -1 when no row has the focus, which the range tests of the move commands exclude.
    return int(dxTLUserValues->topLevelRows().indexOf(dxTLUserValues->focusedRow()));
}

void UserValuesPanel::finishCommand()
{
    UpdateUserValues();
    if (dxTLUserValues->isVisible())
        dxTLUserValues->view()->setFocus();
}

void UserValuesPanel::Button1Click()
{
    dxTLUserValues->closeOpenEditor();
    if (!listIsOfCurrentField())
        return;
    GridRow* row = dxTLUserValues->addRow();
    dxTLUserValues->setFocusedCell(row, ValueId);
    finishCommand();
}

void UserValuesPanel::Button4Click()
{
    dxTLUserValues->closeOpenEditor();
    if (!listIsOfCurrentField())
        return;
    if (GridRow* row = dxTLUserValues->focusedRow())
        dxTLUserValues->removeRow(row);
    finishCommand();
}

void UserValuesPanel::Button2Click()
{
    dxTLUserValues->closeOpenEditor();
    if (!listIsOfCurrentField())
        return;
    const QList<GridRow*> rows = dxTLUserValues->topLevelRows();
    const int index = focusedIndex();
    if (index > 0) {
        GridRow* row = rows.at(index);
        dxTLUserValues->moveRows({row}, rows.at(index - 1), nullptr);
        // The moved row gets the focus again, so that repeated clicks carry the same entry on.
        dxTLUserValues->setFocusedCell(row, dxTLUserValues->focusedColumn());
    }
    finishCommand();
}

void UserValuesPanel::Button3Click()
{
    dxTLUserValues->closeOpenEditor();
    if (!listIsOfCurrentField())
        return;
    const QList<GridRow*> rows = dxTLUserValues->topLevelRows();
    const int index = focusedIndex();
    const int count = int(rows.size());
    if (index >= 0 && index < count - 1) {
        GridRow* row = rows.at(index);
        // The row goes before the one two places down, or to the end when the target is null. Of
        // three rows, index 0 moves before index 2; index 1 is not below 3 - 2, so it goes last.
        dxTLUserValues->moveRows({row}, index < count - 2 ? rows.at(index + 2) : nullptr, nullptr);
        dxTLUserValues->setFocusedCell(row, dxTLUserValues->focusedColumn());
    }
    finishCommand();
}

void UserValuesPanel::dxBarBtnTranslateClick()
{
    dxTLUserValues->closeOpenEditor();
    // Saved first, so that the editor opens on the list as shown; label phrases are numbered by
    // the order of entries in the stored text.
    UpdateUserValues();
    if (form()->FieldPanelHandlers.ShowPropertyEditor)
        form()->FieldPanelHandlers.ShowPropertyEditor(6);
}
