#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The small dialog that names a user level and chooses its default
// permissions. One instance (frmUserLevel) lives as long as the main window.
class TfrmUserLevel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserLevel(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* edDesc = nullptr;
    QGroupBox* gbDefPermission = nullptr;
    QCheckBox* chkAdd = nullptr;
    QCheckBox* chkDelete = nullptr;
    QCheckBox* chkEdit = nullptr;
    QCheckBox* chkList = nullptr;
    QCheckBox* chkSearch = nullptr;
    QCheckBox* chkView = nullptr;
    QDialogButtonBox* RzDialogButtons1 = nullptr;

    // Names of the levels that exist already, for the duplicate check. Only
    // the texts count; the list stays until it is set again.
    QStringList& UserLevels() { return FUserLevels; }

    // Shows the dialog with the name and mask given. On OK returns true with
    // the typed name (untrimmed) and the mask of the ticked boxes (other bits
    // dropped); otherwise false, leaving both unchanged. CheckExist refuses
    // a name already in UserLevels. The built-in names are always refused.
    bool Execute(QString& ADesc, int& APermit, bool CheckExist);

    // The OK checks; false (with the message shown and the name focused)
    // keeps the dialog open.
    bool FormCloseQuery();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QCheckBox*> permissionBoxes() const;
    bool refuse(const QString& message);

    bool FCheckExist = false;
    QStringList FUserLevels;
};

extern TfrmUserLevel* frmUserLevel;
