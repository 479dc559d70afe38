/*
 * Lets the user pick one of the project's linked databases, reads the names of its tables and
 * views, and collects a linked name for each ticked one. A change of the combo's selection drives
 * the work: it sets Db, ListTables reads the names on a separate connection, and FillTableList
 * makes a row of each. Adding and synchronizing end in LoadDatabases, which selects Db's entry
 * again and so starts a new listing. Combo entries stand in the model's order, so entry 0 is the
 * model's item 1. Nothing is written to the model for the ticked tables here; they are checked on
 * OK and handed out by TickedTables.
 */
#include "workspace/frmLinkTable.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainHelpers.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "workspace/AdoConnection.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/ConnectionString.h"
#include "workspace/CurrentObject.h"
#include "workspace/DatabaseKindNames.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/EDatabaseError.h"
#include "workspace/DatabaseWait.h"
#include "platform/SqlErrorText.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmDatabase.h"
#include "kwd/SchemaReader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

TfrmLinkTable* frmLinkTable = nullptr;

namespace {

// Null when there is no model root, so the callers test the result before using it.
_KWDProjectPtr currentProject()
{
    return ModelRoot ? ModelRoot->Get_Project() : nullptr;
}

// Read after a model call: an empty text is taken as success. Without a project the text is empty
// too.
QString modelErrorText()
{
    const _KWDProjectPtr project = currentProject();
    return project ? project->Get_ErrorText() : QString();
}

_KWDDatabasesPtr linkDatabases()
{
    const _KWDProjectPtr project = currentProject();
    return project ? project->Get_LinkDatabases() : nullptr;
}

bool keyIs(const QString& key, const char* text)
{
    return key.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// Two stored keys are shown under the names the connection dialog uses; another key is shown just
// as it is stored.
QString typeCaption(const QString& key)
{
    if (keyIs(key, "ACCESS"))
        return DatabaseKindName::Access;
    if (keyIs(key, "CONNECTIONSTRING"))
        return TfrmDatabase::ConnectionStringType;
    return key;
}

// The data module's provider for a linked database it can list, empty when
// the listing goes through a connection string instead.
QString dataModuleProvider(const _KWDLinkDatabasePtr& db)
{
    // The connect method is tested before the type, so a database connected by URL gets no
    // provider even when its type is one the data module knows.
    if (keyIs(db->Get_DbConnectMethod(), "URL"))
        return QString();
    // The key matches in any case; the data module knows the providers only
    // by their own spelling.
    const QString key = db->Get_DbType();
    for (const QString& provider : {DatabaseKindName::MySQL, DatabaseKindName::PostgreSQL, DatabaseKindName::Oracle})
        if (key.compare(provider, Qt::CaseInsensitive) == 0)
            return provider;
    // The stored key is longer than the provider's name. The short form returned here is also what
    // listThroughDataModule compares with, so the two must stay the same.
    if (keyIs(key, "Microsoft SQL Server"))
        return QStringLiteral("SQL Server");
    // Access, ODBC and free connection strings end here, and ListTables then asks GetConnStr for a
    // connection string.
    return QString();
}

// The table names of the catalogue's table list, system schemas left out and,
// when a schema is given, only that schema's.
QStringList catalogueTableNames(const QSqlDatabase& db, const QString& schema)
{
    QSqlQuery rows(db);
    // The order comes from the query, by schema and then by name, and the callers do not sort this
    // list again.
    if (!rows.exec(QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                                  "ORDER BY table_schema, table_name")))
        throw EDatabaseError(SqlErrorText(rows.lastError()));
    // Compared ignoring case below, because servers differ in spelling: PostgreSQL reports
    // information_schema in lower case.
    static const QStringList systemSchemas = {QStringLiteral("sys"), QStringLiteral("INFORMATION_SCHEMA"),
                                              QStringLiteral("pg_catalog")};
    QStringList names;
    while (rows.next()) {
        const QString tableSchema = rows.value(0).toString();
        if (systemSchemas.contains(tableSchema, Qt::CaseInsensitive))
            continue;
        // An empty schema lets the tables of every remaining schema through. The system schemas
        // are dropped before this test, so asking for one of them gives an empty list.
        if (!schema.isEmpty() && tableSchema.compare(schema, Qt::CaseInsensitive) != 0)
            continue;
        names << rows.value(1).toString();
    }
    return names;
}

// The main window's picture, or the style's own where the program draws none:
// the three buttons must fit beside the wide combo.
QIcon barImage(int index, QStyle::StandardPixmap fallback)
{
    const QIcon icon = ImageLists::mainImage(index);
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// Takes the list by value, so the sort works on a copy and the argument can be a temporary such as
// two lists joined.
QStringList sortedNames(QStringList names)
{
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TfrmLinkTable::TfrmLinkTable(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLinkTable"));
    setWindowTitle(QStringLiteral("Add Linked Tables"));
    buildControls();
    setFixedSize(ScaleDpi(694), ScaleDpi(422));
}

TfrmLinkTable::~TfrmLinkTable() = default;

void TfrmLinkTable::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    DatabaseBar = new QToolBar(QStringLiteral("Database"), this);
    DatabaseBar->setObjectName(QStringLiteral("DatabaseBar"));
    DatabaseBar->setMovable(false);
    DatabaseBar->setFloatable(false);
    DatabaseBar->addWidget(new QLabel(QStringLiteral("Database "), DatabaseBar));
    edDatabase = new QComboBox(DatabaseBar);
    edDatabase->setObjectName(QStringLiteral("edDatabase"));
    edDatabase->setFixedWidth(ScaleDpi(400));
    DatabaseBar->addWidget(edDatabase);
    btnAddDb = DatabaseBar->addAction(QStringLiteral("Add database"));
    btnRemoveDb = DatabaseBar->addAction(QStringLiteral("Remove database"));
    btnSyncDb = DatabaseBar->addAction(QStringLiteral("Synchronize database"));
    btnAddDb->setIcon(barImage(3, QStyle::SP_FileDialogNewFolder));
    btnRemoveDb->setIcon(barImage(123, QStyle::SP_TrashIcon));
    btnSyncDb->setIcon(barImage(64, QStyle::SP_BrowserReload));
    for (QAction* button : {btnAddDb, btnRemoveDb, btnSyncDb})
        button->setToolTip(button->text());
    // Both buttons act on the selected database and none is selected yet; edDatabaseChange turns
    // them on with the first selection.
    btnRemoveDb->setEnabled(false);
    btnSyncDb->setEnabled(false);
    layout->addWidget(DatabaseBar);

    tlTables = new QTreeWidget(this);
    tlTables->setObjectName(QStringLiteral("tlTables"));
    tlTables->setRootIsDecorated(false);
    tlTables->setColumnCount(2);
    tlTables->setHeaderLabels({QStringLiteral("Table"), QStringLiteral("Linked Table Name")});
    tlTables->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the linked name is edited; the table name stays as the database lists it.
    tlTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tlTables, 1);

    DlgBtns = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DlgBtns->setObjectName(QStringLiteral("DlgBtns"));
    layout->addWidget(DlgBtns);

    connect(edDatabase, &QComboBox::currentIndexChanged, this, [this] { edDatabaseChange(); });
    connect(btnAddDb, &QAction::triggered, this, [this] { btnAddDbClick(); });
    connect(btnRemoveDb, &QAction::triggered, this, [this] { btnRemoveDbClick(); });
    connect(btnSyncDb, &QAction::triggered, this, [this] { btnSyncDbClick(); });
    // itemChanged fires for changes made by code as well as by the user, and for both columns. The
    // column test leaves the tick column only, and m_filling keeps out the rows while
    // FillTableList builds them.
    connect(tlTables, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (column == colTableName && !m_filling)
            tlTablesRowTicked(row);
    });
    // The edit triggers are off and the editable flag holds for a whole row, so the editor is
    // opened by hand and only for the name column.
    connect(tlTables, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        if (column == colLinkTableName)
            tlTables->editItem(row, colLinkTableName);
    });
    // F2 edits the focused row's linked name, the list's only editable cell,
    // from either column: without it the keyboard could not rename a table.
    auto* renameKey = new QShortcut(QKeySequence(Qt::Key_F2), tlTables, nullptr, nullptr, Qt::WidgetShortcut);
    connect(renameKey, &QShortcut::activated, this, [this] {
        if (QTreeWidgetItem* row = tlTables->currentItem()) {
            tlTables->setCurrentItem(row, colLinkTableName);
            tlTables->editItem(row, colLinkTableName);
        }
    });
    // accept() ends in done(), where CanClose can still keep the dialog open.
    connect(DlgBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TfrmLinkTable::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmLinkTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads the list; showing the dialog again keeps the rows, ticks and
    // names. What Db holds at that moment decides which entry is selected, and selecting one
    // connects to its database.
    if (!m_shown) {
        m_shown = true;
        LoadDatabases();
    }
}

// Linked databases ------------------------------------------------------------------

void TfrmLinkTable::LoadDatabases()
{
    int selected = -1;
    {
        // Clearing the combo, adding the first entry (which Qt makes current) and resetting the
        // index would each call edDatabaseChange and could connect to a database nobody chose.
        const QSignalBlocker blocker(edDatabase);
        edDatabase->clear();
        // Done by hand, since edDatabaseChange does not run while the signals are blocked.
        btnRemoveDb->setEnabled(false);
        btnSyncDb->setEnabled(false);
        const _KWDDatabasesPtr databases = linkDatabases();
        // The model counts from 1 and the combo from 0: item 3 becomes entry 2.
        for (int i = 1; databases && i <= databases->Get_Count(); ++i) {
            const _KWDLinkDatabasePtr db = databases->Get_Item(i);
            edDatabase->addItem(db->Get_DbName() + QStringLiteral(" (var: ") + db->Get_DbVar()
                                + QStringLiteral(", type: ") + typeCaption(db->Get_DbType()) + QLatin1Char(')'));
            // Matched by id rather than by pointer, so the entry is found even if the model hands
            // out another object for the same database.
            if (Db && db->Get_DbId() == Db->Get_DbId())
                selected = i - 1;
        }
        // Qt signals only a real change of index. Starting from -1 makes the selection below count
        // as one, even for entry 0; otherwise its tables would not be read.
        edDatabase->setCurrentIndex(-1);
    }
    // Outside the blocker's scope on purpose: this call has to reach edDatabaseChange, which
    // enables the buttons and lists the tables.
    if (selected >= 0)
        edDatabase->setCurrentIndex(selected);
}

void TfrmLinkTable::edDatabaseChange()
{
    const int index = edDatabase->currentIndex();
    btnRemoveDb->setEnabled(index >= 0);
    btnSyncDb->setEnabled(index >= 0);
    // With no selection only the buttons change; Db keeps its value.
    if (index < 0)
        return;
    const _KWDDatabasesPtr databases = linkDatabases();
    Db = databases ? databases->Get_Item(index + 1) : nullptr;
    if (!Db)
        return;
    QStringList names;
    if (ListTables(names))
        FillTableList(names);
}

namespace {

// What listing a linked database's tables needs, taken from the model on the
// user-interface thread so that the listing itself can run on another.
struct LinkedTableSource
{
    QString provider;   // the data module's, or empty for a connection string
    QString host, port, user, password, database, schema, connectionString;
    // Steers listThroughConnection only; listThroughDataModule goes by the provider.
    TdbType kind = dbOther;
    QString quoteStart, quoteEnd;
};

// Meant for the background thread: failures leave as exceptions for ListTables to show, and no
// message box belongs in here.
QStringList listThroughDataModule(const LinkedTableSource& source)
{
    TdmUniDac module;
    module.Open(source.provider, source.host, source.port, source.user, source.password, source.database,
                source.schema);
    QSqlDatabase& connection = module.UniConnection1();
    // For Oracle the schema is set on the session, so this must run on the same connection and
    // before the names are read.
    if (source.provider == QLatin1String("Oracle") && !source.schema.trimmed().isEmpty()) {
        QSqlQuery statement(connection);
        if (!statement.exec(DatabaseKinds::SessionSchemaStatement(source.schema, source.quoteStart, source.quoteEnd)))
            throw EDatabaseError(SqlErrorText(statement.lastError()));
    }
    // These two read the catalogue, where system schemas can be left out and the schema filtered
    // by name. MySQL and Oracle go on to the metadata reader below.
    if (source.provider == QLatin1String("SQL Server") || source.provider == QLatin1String("PostgreSQL"))
        return catalogueTableNames(connection, source.schema.trimmed());
    SchemaReader reader = module.MetaData();
    return sortedNames(reader.tableNames() + reader.viewNames());
}

// The counterpart of listThroughDataModule for databases without a provider, under the same rule:
// it throws and does not ask.
QStringList listThroughConnection(const LinkedTableSource& source)
{
    TAdoConnection connection;
    connection.Open(source.connectionString);
    const QString schema = source.schema.trimmed();
    if (source.kind == dbOracle && !schema.isEmpty())
        connection.Execute(DatabaseKinds::SessionSchemaStatement(source.schema, source.quoteStart, source.quoteEnd));
    // Only a given schema needs the catalogue query; without one SQL Server is listed by the
    // driver, like the other kinds.
    if (source.kind == dbMSSQL && !schema.isEmpty())
        return catalogueTableNames(connection.Database(), schema);
    // Joined before sorting, so that views stand among the tables instead of after them.
    return sortedNames(connection.Database().tables(QSql::Tables) + connection.Database().tables(QSql::Views));
}

} // namespace

// Fills names and returns true only after a complete listing; on every other path names is left as
// it was.
bool TfrmLinkTable::ListTables(QStringList& names)
{
    LinkedTableSource source;
    source.provider = dataModuleProvider(Db);
    source.host = Db->Get_DbHost();
    source.port = Db->Get_DbPort();
    source.user = Db->Get_DbUid();
    source.password = Db->Get_DbPwd();
    source.database = Db->Get_DbName();
    source.schema = Db->Get_DbSchema();
    source.kind = GetDbType();
    if (source.provider.isEmpty()) {
        source.connectionString = GetConnStr();
        // Asked here: the list is read off this thread, where nothing can ask.
        QString refusal;
        if (!ConnectionConsent::allows(source.connectionString, refusal)) {
            Dialogs::MessageDlg(refusal, mtError, mbOK);
            return false;
        }
    }
    // Worked out before the background work starts, because it reads the kind from Db, a model
    // object.
    GetSQLQuote(source.quoteStart, source.quoteEnd);
    // Listed on a connection of its own in the background.
    auto listed = std::make_shared<QStringList>();
    try {
        const HourglassCursor hourglass;
        // The closure holds its own copy of source and a share of the result list, so the work
        // does not refer to this function's locals. A false result ends the listing with no
        // message from here.
        if (!DatabaseWait::run([source, listed] {
                *listed = source.provider.isEmpty() ? listThroughConnection(source) : listThroughDataModule(source);
            }))
            return false;
    } catch (const EDatabaseError& error) {
        Dialogs::MessageDlg(error.message().trimmed(), mtError, mbOK);
        return false;
    } catch (const ESchemaReadError& error) {
        Dialogs::MessageDlg(error.message().trimmed(), mtError, mbOK);
        return false;
    }
    names = *listed;
    return true;
}

// Replaces all rows, so earlier ticks and linked names are lost.
void TfrmLinkTable::FillTableList(const QStringList& names)
{
    QString start, end;
    GetSQLQuote(start, end);
    // Setting a row's text, tick and icon raises itemChanged for each; the flag stops these from
    // being taken for the user's ticks.
    m_filling = true;
    tlTables->clear();
    for (const QString& name : names) {
        auto* row = new QTreeWidgetItem(tlTables);
        row->setText(colTableName, UnquotedName(name, start, end));
        // Without the editable flag editItem would not open an editor for the linked name.
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        row->setCheckState(colTableName, Qt::Unchecked);
        row->setIcon(colTableName, ImageLists::mainImage(ImageLists::LinkedTableImage));
    }
    m_filling = false;
}

QString TfrmLinkTable::UnquotedName(const QString& Name, const QString& QuoteStart, const QString& QuoteEnd)
{
    // The length test guards against one character serving as both quotes: a name that is a single
    // double quote has size 1, less than 2, and comes back unchanged.
    if (QuoteStart.isEmpty() || QuoteEnd.isEmpty() || Name.size() < QuoteStart.size() + QuoteEnd.size()
        || !Name.startsWith(QuoteStart) || !Name.endsWith(QuoteEnd))
        return Name;
    QString inner = Name.mid(QuoteStart.size(), Name.size() - QuoteStart.size() - QuoteEnd.size());
    // A doubled end quote inside the name stands for one. With brackets, [a]]b] has the inner text
    // a]]b and gives a]b; a start quote inside is left alone.
    return inner.replace(QuoteEnd + QuoteEnd, QuoteEnd);
}

void TfrmLinkTable::btnAddDbClick()
{
    TfrmDatabase dialog(this);
    if (dialog.exec() != QDialog::Accepted || !modelErrorText().isEmpty())
        return;
    // Set before the reload, so that LoadDatabases finds the new database by its id, selects it
    // and lists its tables.
    Db = dialog.Db;
    LoadDatabases();
}

void TfrmLinkTable::btnSyncDbClick()
{
    const _KWDDatabasesPtr databases = linkDatabases();
    if (edDatabase->currentIndex() < 0 || !databases)
        return;
    // The dialog is filled from the entry selected now, read from the model by its position.
    Db = databases->Get_Item(edDatabase->currentIndex() + 1);
    TfrmDatabase dialog(this);
    dialog.SetSynchronizeMode();
    dialog.SetConnectionInfo(Db);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString error = modelErrorText();
    if (!error.isEmpty())
        Dialogs::MessageDlg(error, mtError, mbOK);
    else
        LoadDatabases();
}

// Gives the names of the project's own tables that were linked from this database;
// btnRemoveDbClick refuses the removal while there are any.
QStringList TfrmLinkTable::LinkedTablesOf(const QString& dbId) const
{
    const _KWDProjectPtr project = currentProject();
    const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
    QStringList names;
    if (!database)
        return names;
    // Optional because the guard needs a main window to work on; once made, it lives until the
    // function returns, covering the whole loop.
    std::optional<BookmarkGuard> bookmark;
    if (MainForm)
        bookmark.emplace(*MainForm);
    for (int i = 1; i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_Table(i);
        if (table && table->Get_TableType() == QLatin1String("LINKTABLE") && table->Get_LinkDatabaseId() == dbId)
            names << table->Get_TableName();
    }
    return names;
}

void TfrmLinkTable::btnRemoveDbClick()
{
    const _KWDDatabasesPtr databases = linkDatabases();
    if (edDatabase->currentIndex() < 0 || !databases)
        return;
    const _KWDLinkDatabasePtr selected = databases->Get_Item(edDatabase->currentIndex() + 1);
    if (!selected)
        return;
    // Refused before the user is asked: a question whose Yes cannot be done misleads.
    const QStringList used = LinkedTablesOf(selected->Get_DbId());
    if (!used.isEmpty()) {
        // Two linked tables A and B read "the following 2 tables are linked to it: A, B"; a single
        // one reads "table is", without the number.
        const QString subject = used.size() == 1 ? QStringLiteral("table is")
                                                 : QString::number(used.size()) + QStringLiteral(" tables are");
        Dialogs::MessageDlg(QStringLiteral("The database cannot be removed since the following ") + subject
                                + QStringLiteral(" linked to it: ") + used.join(QStringLiteral(", ")),
                            mtError, mbOK);
        return;
    }
    if (!Dialogs::ConfirmOkCancel(QStringLiteral("Remove '") + selected->Get_DbName()
                                  + QStringLiteral("' from this project?")))
        return;
    ModelRoot->RemoveLinkDatabase(selected->Get_DbId());
    // A failed removal is told by the model's error text, and then the selection and the rows stay
    // as they are.
    const QString error = modelErrorText();
    if (!error.isEmpty()) {
        Dialogs::MessageDlg(error, mtError, mbOK);
        return;
    }
    // With Db empty the reload matches no entry and leaves nothing selected. edDatabaseChange does
    // not run in that case, so the rows are cleared here by hand.
    Db.reset();
    tlTables->clear();
    LoadDatabases();
}

// Kind, quotes and connection string of the selected linked database ----------------

TdbType TfrmLinkTable::GetDbType() const
{
    if (!Db)
        return dbOther;
    const QString product = Db->Get_DbmsName();
    const QString key = Db->Get_DbType();
    // The word may stand anywhere in the product name, but must be the whole of the type key; case
    // is ignored in both.
    const auto named = [&](const char* word) {
        return product.contains(QLatin1String(word), Qt::CaseInsensitive) || keyIs(key, word);
    };
    if (named("MySQL"))
        return dbMySQL;
    if (named("PostgreSQL"))
        return dbPostgreSQL;
    if (product.contains(QLatin1String("JET"), Qt::CaseInsensitive) || named("ACCESS"))
        return dbAccess;
    // Both words are needed, since "SQL" is also part of MySQL and PostgreSQL. This test looks at
    // the product name alone, not at the type key.
    if (product.contains(QLatin1String("SQL"), Qt::CaseInsensitive)
        && product.contains(QLatin1String("MICROSOFT"), Qt::CaseInsensitive))
        return dbMSSQL;
    if (named("Oracle"))
        return dbOracle;
    if (named("ODBC"))
        return dbODBC;
    return dbOther;
}

void TfrmLinkTable::GetSQLQuote(QString& sDlmtS, QString& sDlmtE) const
{
    // The quotes follow from the kind alone; without a selected database that is dbOther.
    DatabaseKinds::SQLQuoteOf(QString(), GetDbType(), sDlmtS, sDlmtE);
}

QString TfrmLinkTable::GetConnStr() const
{
    if (!Db)
        return QString();
    const QString key = Db->Get_DbType();
    // Access and SQL Server are reached through this system's ODBC drivers,
    // in the same form as the main window's connection strings.
    TDatabasePageFields fields;
    // Access and SQL Server both need the password, so it is set before the type is known.
    fields.FileName = Db->Get_DbPhyPath();
    fields.PWD = Db->Get_DbPwd();
    if (keyIs(key, "ACCESS")) {
        fields.DbType = DatabaseKindName::Access;
        return DatabaseKinds::ConnStrOf(fields, true);
    }
    if (key.contains(DatabaseKindName::MSSQL, Qt::CaseInsensitive)) {
        fields.DbType = DatabaseKindName::MSSQL;
        fields.Server = Db->Get_DbHost().trimmed();
        // A blank host falls back to the server named in the stored connection string:
        // "Server=srv1;Database=x" gives srv1. Only the server is taken from there; port, name and
        // user come from the model's own fields.
        if (fields.Server.isEmpty() && !Db->Get_DbConnStr().isEmpty()) {
            const ConnectionString stored(Db->Get_DbConnStr());
            const int at = stored.firstOf({QStringLiteral("Data Source"), QStringLiteral("Server")});
            fields.Server = at < 0 ? QString() : stored.pairs().at(at).value;
        }
        fields.Port = Db->Get_DbPort();
        fields.DbName = Db->Get_DbName();
        fields.UID = Db->Get_DbUid();
        return DatabaseKinds::ConnStrOf(fields, true);
    }
    // Returned exactly as stored; the other fields play no part.
    if (keyIs(key, "CONNECTIONSTRING"))
        return Db->Get_DbConnStr();
    // For ODBC the database name field holds the data source name. Each value goes through
    // OdbcValue before it is joined in, because a semicolon separates the parts.
    if (keyIs(key, "ODBC"))
        return QStringLiteral("DSN=") + DatabaseKinds::OdbcValue(Db->Get_DbName().trimmed()) + QStringLiteral(";UID=")
            + DatabaseKinds::OdbcValue(Db->Get_DbUid().trimmed()) + QStringLiteral(";PWD=")
            + DatabaseKinds::OdbcValue(Db->Get_DbPwd().trimmed());
    return QString();
}

// Ticking and naming ----------------------------------------------------------------

int TfrmLinkTable::StateIndex(const QTreeWidgetItem* row)
{
    // A null row counts as not ticked.
    return row && row->checkState(colTableName) == Qt::Checked ? 1 : 0;
}

// Pairs of the table's name in the database and its linked name, in list order. Names are trimmed
// in the same way as in CanClose, so what was checked is what is handed out.
QList<QPair<QString, QString>> TfrmLinkTable::TickedTables() const
{
    QList<QPair<QString, QString>> ticked;
    for (int i = 0; i < tlTables->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tlTables->topLevelItem(i);
        if (StateIndex(row) == 1)
            ticked.append({row->text(colTableName), row->text(colLinkTableName).trimmed()});
    }
    return ticked;
}

bool TfrmLinkTable::ProjectHasObject(const QString& name) const
{
    // ObjectNames is an optional extra set of names in use; without it only the tables of the
    // project's database are looked at.
    if (ObjectNames && ObjectNames->contains(name))
        return true;
    const _KWDProjectPtr project = currentProject();
    const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
    return database && database->Get_Table(name) != nullptr;
}

QString TfrmLinkTable::UniqueTableName(const QString& TableName, const QTreeWidgetItem* ForRow) const
{
    QStringList taken;
    for (int i = 0; i < tlTables->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tlTables->topLevelItem(i);
        // Names on unticked rows do not count as taken. ForRow is left out because it is already
        // ticked when its name is being chosen.
        if (row != ForRow && StateIndex(row) == 1)
            taken << row->text(colLinkTableName).trimmed();
    }
    const auto isFree = [&](const QString& name) {
        return !ProjectHasObject(name) && !taken.contains(name, Qt::CaseInsensitive);
    };
    if (isFree(TableName))
        return TableName;
    // The number is always added to the original name: if Orders and Orders2 are taken, the result
    // is Orders3. The loop ends because only a limited number of names is in use.
    for (int n = 2;; ++n) {
        const QString name = TableName + QString::number(n);
        if (isFree(name))
            return name;
    }
}

void TfrmLinkTable::tlTablesRowTicked(QTreeWidgetItem* row)
{
    // Unticking leaves the linked name in place, and ticking again keeps it, so a name the user
    // typed is not replaced by a suggested one.
    if (StateIndex(row) != 1 || !row->text(colLinkTableName).trimmed().isEmpty())
        return;
    // Setting the text raises itemChanged again; the flag makes the handler pass over it.
    m_filling = true;
    row->setText(colLinkTableName, UniqueTableName(row->text(colTableName), row));
    m_filling = false;
}

// Closing ---------------------------------------------------------------------------

bool TfrmLinkTable::RefuseRow(QTreeWidgetItem* row, const QString& message)
{
    // The message comes first, so that the focus ends up in the opened name editor once it is
    // closed.
    Dialogs::MessageDlg(message, mtError, mbOK);
    tlTables->setFocus();
    tlTables->setCurrentItem(row, colLinkTableName);
    tlTables->editItem(row, colLinkTableName);
    // The result is fixed, so that CanClose can refuse a row with a single return.
    return false;
}

// Stops at the first problem and shows only that one. A selected database is required, but a list
// with no ticked row passes.
bool TfrmLinkTable::CanClose()
{
    if (edDatabase->currentIndex() < 0) {
        Dialogs::MessageDlg(QStringLiteral("Please select or create a database connection."), mtError, mbOK);
        edDatabase->setFocus();
        return false;
    }
    QStringList given;
    for (int i = 0; i < tlTables->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tlTables->topLevelItem(i);
        // An unticked row is not checked, even when it still carries a linked name.
        if (StateIndex(row) != 1)
            continue;
        const QString name = row->text(colLinkTableName).trimmed();
        if (name.isEmpty())
            return RefuseRow(row, QStringLiteral("Please enter Linked Table Name for '") + row->text(colTableName)
                                      + QLatin1Char('\''));
        if (ProjectHasObject(name))
            return RefuseRow(row, QStringLiteral("The table name '") + name
                                      + QStringLiteral("' already exists in the project."));
        // given holds the names of the ticked rows above, so of two equal names the lower row is
        // the one refused. Case is ignored: Orders and orders clash.
        if (given.contains(name, Qt::CaseInsensitive))
            return RefuseRow(row, QStringLiteral("The linked table name '") + name
                                      + QStringLiteral("' is given to more than one table."));
        given << name;
    }
    return true;
}

void TfrmLinkTable::done(int result)
{
    // Returning without calling the base class keeps the dialog open for a correction. Other
    // results, such as Cancel, close it without any check.
    if (result == QDialog::Accepted && !CanClose())
        return;
    QDialog::done(result);
}
