/*
 * Runs the dialog, then adds the ticked tables one at a time through the global model and sorts
 * each outcome into added names or error texts. The errors are gathered and shown in one message
 * after the hourglass has gone. A cancelled database read ends the loop and keeps that message
 * back.
 */
#include "workspace/LinkTables.h"

#include "app/Globals.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "workspace/DatabaseWait.h"
#include "workspace/frmLinkTable.h"

#include <QComboBox>

#include <memory>

namespace {

// Keeps the running dialog in frmLinkTable and clears it on every way out.
class RunningDialog
{
public:
    explicit RunningDialog(QWidget* parent) : m_dialog(std::make_unique<TfrmLinkTable>(parent))
    {
        frmLinkTable = m_dialog.get();
    }
    // The body runs before m_dialog is destroyed, so the global pointer is null before the dialog
    // goes.
    ~RunningDialog() { frmLinkTable = nullptr; }
    TfrmLinkTable& operator*() const { return *m_dialog; }

private:
    std::unique_ptr<TfrmLinkTable> m_dialog;
};

} // namespace

std::optional<QStringList> LinkTables::ShowLinkTables(QWidget* parent)
{
    const RunningDialog dialog(parent);
    if (!(*dialog).Execute())
        return std::nullopt;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    // The combo box counts from 0 and the model from 1, so the first entry, index 0, is item 1.
    const QString dbId = project->Get_LinkDatabases()->Get_Item((*dialog).edDatabase->currentIndex() + 1)->Get_DbId();
    QStringList added;
    QStringList errors;
    const DatabaseWait wait;
    {
        const HourglassCursor hourglass;
        for (const auto& [tableName, linkedName] : (*dialog).TickedTables()) {
            ModelRoot->AddLinkTable(dbId, tableName, linkedName);
            // The tables added before the user gave up stay; the rest are not tried.
            if (wait.cancelled())
                break;
            const QString error = project->Get_ErrorText();
            // Without an error text a table still counts as added only when the database finds it
            // under its linked name.
            if (!error.isEmpty())
                errors << error;
            else if (project->Get_Database() && project->Get_Database()->Get_Table(linkedName))
                added << linkedName;
        }
    }
    if (!errors.isEmpty() && !wait.cancelled())
        Dialogs::MessageDlg(errors.join(QLatin1Char('\n')), mtError, mbOK);
    return added;
}
