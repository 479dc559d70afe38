#pragma once

#include "app/MainTypes.h"
#include "model/KWDFwd.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QDialogButtonBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// "Add Linked Tables": pick a linked database of the project (add, remove or
// re-connect one), list its tables, tick tables and give each the name under
// which it joins the project. The dialog manages linked databases only; the
// command that opened it adds the ticked tables after Execute.
class TfrmLinkTable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLinkTable(QWidget* parent = nullptr);
    ~TfrmLinkTable() override;

    enum Column { colTableName = 0, colLinkTableName = 1 };

    QToolBar* DatabaseBar = nullptr;
    QComboBox* edDatabase = nullptr;
    QAction* btnAddDb = nullptr;
    QAction* btnRemoveDb = nullptr;
    QAction* btnSyncDb = nullptr;
    QTreeWidget* tlTables = nullptr;
    QDialogButtonBox* DlgBtns = nullptr;

    // The selected linked database, or the one just added.
    _KWDLinkDatabasePtr Db;

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();

    void LoadDatabases();
    // 0 unticked, 1 ticked.
    static int StateIndex(const QTreeWidgetItem* row);
    // The ticked rows in list order: (table name in the database, linked name).
    QList<QPair<QString, QString>> TickedTables() const;
    // The table name itself when no project object and no other ticked row
    // bears it, else the name followed by 2, 3, ... (first free).
    QString UniqueTableName(const QString& TableName, const QTreeWidgetItem* ForRow = nullptr) const;

    TdbType GetDbType() const;
    void GetSQLQuote(QString& sDlmtS, QString& sDlmtE) const;
    QString GetConnStr() const;
    // A listed name without its identifier quotes.
    static QString UnquotedName(const QString& Name, const QString& QuoteStart, const QString& QuoteEnd);

    // Handlers.
    void edDatabaseChange();
    void btnAddDbClick();
    void btnRemoveDbClick();
    void btnSyncDbClick();
    void tlTablesRowTicked(QTreeWidgetItem* row);
    bool CanClose();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    bool ListTables(QStringList& names);
    void FillTableList(const QStringList& names);
    bool RefuseRow(QTreeWidgetItem* row, const QString& message);
    QStringList LinkedTablesOf(const QString& dbId) const;
    bool ProjectHasObject(const QString& name) const;

    bool m_filling = false;
    bool m_shown = false;
};

// The dialog while it runs (null otherwise).
extern TfrmLinkTable* frmLinkTable;
