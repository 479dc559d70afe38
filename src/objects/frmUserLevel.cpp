/*
 * Edits the description and the default permissions of one user level. The permissions travel as a
 * bit mask: each check box carries its own bit as a property, and Execute uses these bits both to
 * tick the boxes and to build the result. Closing goes through done(), which keeps the dialog open
 * after OK until FormCloseQuery accepts the description.
 */
#include "objects/frmUserLevel.h"

#include "objects/TableSecurity.h"
#include "objects/UserLevelLists.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmUserLevel* frmUserLevel = nullptr;

namespace {

// Written in the constructor and read in Execute; under a different key the property would read as
// 0 and the box would count for nothing.
const char* const PermitProperty = "permit";

} // namespace

TfrmUserLevel::TfrmUserLevel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLevel"));
    setWindowTitle(QStringLiteral("User Level"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Description"), this);
    edDesc = new QLineEdit(this);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    Label1->setBuddy(edDesc);
    layout->addWidget(Label1);
    layout->addWidget(edDesc);

    gbDefPermission = new QGroupBox(QStringLiteral("Default Permissions"), this);
    auto* boxes = new QGridLayout(gbDefPermission);
    auto makeBox = [this, boxes](const QString& name, const QString& caption, int permit, int row, int column) {
        auto* box = new QCheckBox(caption, gbDefPermission);
        box->setObjectName(name);
        box->setProperty(PermitProperty, permit);
        boxes->addWidget(box, row, column);
        return box;
    };
    chkAdd = makeBox(QStringLiteral("chkAdd"), QStringLiteral("Add/Copy"), UserPermission::Add, 0, 0);
    chkDelete = makeBox(QStringLiteral("chkDelete"), QStringLiteral("Delete"), UserPermission::Delete, 0, 1);
    chkEdit = makeBox(QStringLiteral("chkEdit"), QStringLiteral("Edit"), UserPermission::Edit, 0, 2);
    chkList = makeBox(QStringLiteral("chkList"), QStringLiteral("List"), UserPermission::List, 1, 0);
    chkSearch = makeBox(QStringLiteral("chkSearch"), QStringLiteral("Search"), UserPermission::Search, 1, 1);
    chkView = makeBox(QStringLiteral("chkView"), QStringLiteral("View"), UserPermission::View, 1, 2);
    layout->addWidget(gbDefPermission);

    RzDialogButtons1 = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(RzDialogButtons1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(RzDialogButtons1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(RzDialogButtons1);
}

QList<QCheckBox*> TfrmUserLevel::permissionBoxes() const
{
    // Execute goes through this list in both directions, so a new check box has to be added here
    // or its bit is neither shown nor returned.
    return {chkAdd, chkDelete, chkEdit, chkList, chkSearch, chkView};
}

bool TfrmUserLevel::Execute(QString& ADesc, int& APermit, bool CheckExist)
{
    FCheckExist = CheckExist;
    edDesc->setText(ADesc);
    for (QCheckBox* box : permissionBoxes())
        box->setChecked((APermit & box->property(PermitProperty).toInt()) != 0);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // Leaves ADesc and APermit untouched on Cancel, so the caller keeps its values.
    if (exec() != QDialog::Accepted)
        return false;
    ADesc = edDesc->text();
    // Built up from zero: ticking Add and List gives Add | List, and a bit without a check box is
    // not carried over.
    APermit = 0;
    for (QCheckBox* box : permissionBoxes())
        if (box->isChecked())
            APermit |= box->property(PermitProperty).toInt();
    return true;
}

bool TfrmUserLevel::refuse(const QString& message)
{
    Dialogs::ShowError(message);
    edDesc->setFocus();
    return false;
}

bool TfrmUserLevel::FormCloseQuery()
{
    const QString name = edDesc->text();
    // Trimmed for the test alone; Execute returns the text as typed.
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("Description is blank."));
    if (HasLevelSeparator(name))
        return refuse(QStringLiteral("Please use alphanumeric characters only."));
    const QString exists = QStringLiteral("User level \"%1\" already exists.").arg(name);
    // The built-in levels are never stored in a security text: a level of
    // their name would lose its permissions at the next synchronisation.
    if (IsBuiltInLevelName(name))
        return refuse(exists);
    // The existing levels are compared trimmed and without case, so "sales " clashes with "Sales".
    // A caller that passes CheckExist as false skips this, but not the test for built-in names
    // above.
    if (FCheckExist)
        for (const QString& level : FUserLevels)
            if (level.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return refuse(exists);
    return true;
}

void TfrmUserLevel::done(int result)
{
    // accept() ends in done(), so OK can be held back here. Returning without the base call leaves
    // the dialog open, while Cancel goes through unchecked.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

void TfrmUserLevel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edDesc->setFocus();
}
