/*
 * Shows the tables and fields of chosen SQL statements in a dialog, lets the user rename them and
 * builds the final SQL. Callers register statement ids with AddStatement, run Execute, and then
 * use the returned indexes with GetSQL, GetName and GetFieldIds. The grid is the only store of the
 * names: a top-level row for each statement, child rows for its fields, and hidden columns for the
 * placeholder id and the SQL text. Execute fills it from the XML file, and the getters read it
 * back, so they give empty results until rows are loaded.
 */
#include "workspace/frmCreateTable.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "settings/DialogParts.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/SqlPlaceholders.h"
#include "xmlbinding/EXMLFileError.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

const QString TfrmCreateTable::colTableField = QStringLiteral("colTableField");
const QString TfrmCreateTable::colName = QStringLiteral("colName");
// This column and colData are hidden from the user; they carry what GetSQL needs to match a row
// with its placeholder and statement text.
const QString TfrmCreateTable::colId = QStringLiteral("colId");
const QString TfrmCreateTable::colData = QStringLiteral("colData");

namespace {
const int ClientWidth = 492;
const int ClientHeight = 316;
const QString Band = QStringLiteral("Names");

GridColumn textColumn(const QString& id, const QString& caption, bool editable, bool visible)
{
    GridColumn column;
    column.id = id;
    column.caption = caption;
    column.bandId = Band;
    column.width = ScaleDpi(visible ? 200 : 80);
    column.editable = editable;
    column.movable = false;
    column.hideable = !visible;
    return column;
}

bool IsEnterOrTab(const QKeyEvent* key)
{
    // Shift+Tab arrives from Qt as Key_Backtab, so it is not matched and keeps its usual effect.
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Only the letters A to Z (a to z): what the server itself folds.
QString AsciiCase(const QString& Name, bool Upper)
{
    QString result = Name;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Upper and lower case lie 32 apart: 'a' is 97, 'A' is 65. "straße" becomes "STRAßE" here,
        // while toUpper would turn the ß into "SS" and change the name's length.
        if (Upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!Upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return result;
}

// ModelProject takes precedence over the root's project. The result is null when there is no
// project, and callers then fall back to defaults.
_KWDDatabasePtr ProjectDatabase()
{
    const _KWDProjectPtr project = ModelProject ? ModelProject : (ModelRoot ? ModelRoot->Get_Project() : nullptr);
    return project ? project->Get_Database() : nullptr;
}
}

TfrmCreateTable::TfrmCreateTable(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCreateTable");
    setWindowTitle("Create Table");
    // The main form supplies the database kind when it exists. Otherwise the dialog creates a
    // DatabaseKinds that it owns through FOwnKinds; FKinds merely points at whichever is used.
    if (MainForm) {
        FKinds = MainForm;
    } else {
        FOwnKinds = std::make_unique<DatabaseKinds>();
        FKinds = FOwnKinds.get();
    }
    lblInfo = new QLabel("Change the table/field names below if necessary, then click OK to create the table(s). ");
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    // Creates tlNames, so it has to run before the layout takes the grid and before the event
    // filter that reads it is installed.
    buildTree();
    DialogButtons = CreateDlgButtons(this);
    DialogButtons->setObjectName("DialogButtons");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(tlNames, 1);
    layout->addWidget(DialogButtons);
    resize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));
    // Tab and Enter in a name editor go to the next row; the item view would
    // otherwise take them first (Tab to the next cell, Enter to close).
    qApp->installEventFilter(this);
}

TfrmCreateTable::~TfrmCreateTable() = default;

void TfrmCreateTable::buildTree()
{
    tlNames = new Grid;
    tlNames->setObjectName("tlNames");
    tlNames->addBand(GridBand{Band, QString(), false});
    tlNames->setBandsVisible(false);
    tlNames->addColumn(textColumn(colTableField, "Table/Field", false, true));
    tlNames->addColumn(textColumn(colName, "Table/Field Name", true, true));
    tlNames->addColumn(textColumn(colId, "Id", false, false));
    tlNames->addColumn(textColumn(colData, "SQL/DataType", false, false));
    tlNames->setColumnVisible(colId, false);
    tlNames->setColumnVisible(colData, false);
    tlNames->setRootDecorated(false);
    // Rows cannot be folded away, so field names stay on view beneath their table once Execute has
    // expanded them.
    tlNames->view()->setItemsExpandable(false);
    connect(tlNames, &Grid::focusedRowChanged, this, [this](GridRow* current, GridRow*) { tlNamesChangeNode(current); });
}

QString TfrmCreateTable::StatementFile()
{
    // The statement file ships beside the program itself, whichever install
    // folder ("GitPath") the other data files come from.
    QString folder = ProgramFolder;
    // The relative path is appended directly, so the folder has to end with a separator; the
    // fallback adds one for that reason.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return folder + QStringLiteral("src/sql.xml");
}

// The returned index is the position in the list: the first call gives 0, the second 1. Adding the
// same id twice gives two separate nodes. Ids have to be added before Execute, which creates the
// rows.
int TfrmCreateTable::AddStatement(const QString& Id)
{
    Statements.append(Id);
    return int(Statements.size()) - 1;
}

// False means either that an error was already shown or that the user cancelled; in both cases no
// statement should be run.
bool TfrmCreateTable::Execute()
{
    XmlFile = StatementFile();
    if (!QFileInfo(XmlFile).isFile()) {
        Dialogs::ShowError("File " + XmlFile + " not found.");
        return false;
    }
    // Only EXMLFileError is turned into a message; other exceptions pass on to the caller.
    try {
        Sql = LoadSqlDocument(XmlFile);
    } catch (const EXMLFileError&) {
        Dialogs::ShowError("Failed to load " + XmlFile + ".");
        return false;
    }
    if (!LoadStatements())
        return false;
    tlNames->expandAll();
    tlNames->bestFitColumn(colTableField);
    tlNames->bestFitColumn(colName);
    CentreOnMainForm(this);
    if (exec() != QDialog::Accepted)
        return false;
    // Done only after acceptance, so the user sees the names as typed while editing, and GetName
    // and GetSQL afterwards work with the adjusted ones.
    ChangeCase();
    return true;
}

// One node per statement asked for, in AddStatement order, so that an index
// always means the statement it was given for. An id the file lacks, or a
// statement without table id or SQL, is refused as a whole.
bool TfrmCreateTable::LoadStatements()
{
    // Rows of an earlier Execute would shift the new ones away from their AddStatement indexes.
    tlNames->clearRows();
    for (const QString& id : Statements) {
        const TXMLSqlStatementType statement = Sql.FindStatement(id);
        if (statement.IsNull()) {
            // Nodes added before the bad statement are dropped as well, so StatementNode finds
            // nothing and GetSQL returns empty text instead of part of the set.
            tlNames->clearRows();
            Dialogs::ShowError("Statement \"" + id + "\" not found in " + XmlFile + ".");
            return false;
        }
        if (statement.Get_Table().IsNull() || statement.Get_Table().Get_Id().isEmpty() || !statement.HasSql()) {
            tlNames->clearRows();
            Dialogs::ShowError("Statement \"" + id + "\" in " + XmlFile + " has no table id or no SQL text.");
            return false;
        }
        AddStatementNode(statement);
    }
    return true;
}

// The table row holds the placeholder id, the editable name and the whole SQL text; field rows
// leave colData empty. The names from the file are the user's starting values.
void TfrmCreateTable::AddStatementNode(const TXMLSqlStatementType& Statement)
{
    const TXMLSqlNameType table = Statement.Get_Table();
    GridRow* node = tlNames->addRow();
    node->setImage(ImageLists::mainImage(ImageLists::TableImage));
    node->setCell(colTableField, table.Get_Desc());
    node->setCell(colName, table.Get_Name());
    node->setCell(colId, table.Get_Id());
    node->setCell(colData, Statement.Get_Sql());
    for (int i = 0; i < Statement.FieldCount(); ++i) {
        const TXMLSqlNameType field = Statement.Get_Field(i);
        GridRow* child = tlNames->addRow(node);
        child->setImage(ImageLists::mainImage(ImageLists::FieldImage));
        child->setCell(colTableField, field.Get_Desc());
        child->setCell(colName, field.Get_Name());
        child->setCell(colId, field.Get_Id());
    }
}

// Relies on top-level rows standing in AddStatement order. A negative or too large index gives
// null, which the getters turn into an empty result.
GridRow* TfrmCreateTable::StatementNode(int Index) const
{
    const QList<GridRow*> nodes = tlNames->topLevelRows();
    return Index >= 0 && Index < nodes.size() ? nodes.at(Index) : nullptr;
}

// ---- names -----------------------------------------------------------------

QString TfrmCreateTable::KindKey(TdbType Kind, const QString& DbmsName)
{
    switch (Kind) {
    // ODBC says nothing about the server behind it, so the DBMS name decides: "SQLite 3" gives
    // "sqlite", any other name an empty key.
    case dbODBC:
        return DbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive) ? QStringLiteral("sqlite") : QString();
    case dbMySQL: return QStringLiteral("mysql");
    case dbOracle: return QStringLiteral("oracle");
    case dbMSSQL: return QStringLiteral("mssql");
    case dbPostgreSQL: return QStringLiteral("postgresql");
    case dbAccess: return QStringLiteral("access");
    default: return QString();
    }
}

// By the Unicode case rules, never the user's locale: a Turkish locale would
// make "UserID" "userıd", a name no statement quoting it agrees with.
QString TfrmCreateTable::AdjustCase(const QString& Name, TdbType Kind)
{
    // "UserID" becomes "userid" for MySQL and PostgreSQL, "USERID" for Oracle, and stays as typed
    // for the rest.
    if (Kind == dbMySQL || Kind == dbPostgreSQL)
        return Name.toLower();
    if (Kind == dbOracle)
        return Name.toUpper();
    return Name;
}

// Covers table and field rows alike and overwrites the typed names in the grid, so the original
// spelling is gone afterwards.
void TfrmCreateTable::ChangeCase()
{
    const TdbType kind = FKinds->GetDbType();
    for (GridRow* row : tlNames->allRows())
        row->setCell(colName, AdjustCase(row->cell(colName), kind));
}

QString TfrmCreateTable::QuoteName(const QString& Name) const
{
    // Quoting makes case significant in PostgreSQL and Oracle, so the name is first folded as the
    // server folds an unquoted one. Otherwise later statements that leave out the quotes would not
    // find the table.
    const TdbType kind = FKinds->GetDbType();
    QString name = Name;
    if (kind == dbMySQL || kind == dbPostgreSQL)
        name = AsciiCase(Name, false);
    else if (kind == dbOracle)
        name = AsciiCase(Name, true);
    const _KWDDatabasePtr db = ProjectDatabase();
    // Quote characters come from the project's database first, then from the database kind, and
    // last from the standard double quote. A fallback applies only when both start and end are
    // empty.
    QString start = db ? db->Get_QuoteStart() : QString();
    QString end = db ? db->Get_QuoteEnd() : QString();
    if (start.isEmpty() && end.isEmpty())
        FKinds->GetSQLQuote(start, end);
    // A name always goes in as an identifier, never as statement text.
    if (start.isEmpty() && end.isEmpty())
        start = end = QStringLiteral("\"");
    return DatabaseKinds::QuoteName(name, start, end);
}

QString TfrmCreateTable::QuotedTableName(const QString& Name) const
{
    const QString table = QuoteName(Name);
    const _KWDDatabasePtr db = ProjectDatabase();
    const QString schema = db ? db->Get_DbSchema() : QString();
    // With schema "dbo" and bracket quotes, "Users" becomes [dbo].[Users]. A name that already
    // contains a dot gets no prefix, as it may bring its own schema.
    if (FKinds->GetDbType() == dbMSSQL && !schema.isEmpty() && !table.contains(QLatin1Char('.')))
        return QuoteName(schema) + QLatin1Char('.') + table;
    return table;
}

// Replaces the placeholders of one statement with quoted names and the data types of the current
// kind. Nothing is cached: names, quotes and kind are read afresh on each call.
QString TfrmCreateTable::GetSQL(int Index, const QString& InputSQL) const
{
    GridRow* node = StatementNode(Index);
    if (!node)
        return QString();
    // Table first, then fields, then data types: an id given twice keeps the
    // first meaning.
    TSqlPlaceholders placeholders;
    placeholders.Add(node->cell(colId), QuotedTableName(node->cell(colName)));
    for (const GridRow* field : node->childRows())
        placeholders.Add(field->cell(colId), QuoteName(field->cell(colName)));
    const _KWDDatabasePtr db = ProjectDatabase();
    const QString kind = KindKey(FKinds->GetDbType(), db ? db->Get_DbmsName() : QString());
    const TXMLSqlDatatypeTypeList types = Sql.Get_Datatypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TXMLSqlDatatypeType type = types.Get_Item(i);
        // A type the file names for no such kind keeps its placeholder, so the
        // server reports it rather than receiving a column without a type.
        if (type.HasKind(kind))
            placeholders.Add(type.Get_Id(), type.Get_Kind(kind));
    }
    // InputSQL lets a caller fill another text with this statement's names and types; when it is
    // empty, the SQL stored in the row is used.
    return placeholders.Apply(InputSQL.isEmpty() ? node->cell(colData) : InputSQL);
}

// Gives the bare name, without quotes or schema, unlike the form GetSQL inserts.
QString TfrmCreateTable::GetName(int Index) const
{
    GridRow* node = StatementNode(Index);
    return node ? node->cell(colName) : QString();
}

QString TfrmCreateTable::GetName(int Index, const QString& Id) const
{
    GridRow* node = StatementNode(Index);
    if (!node)
        return QString();
    // Ids are compared exactly, and the first match wins, just as the placeholders keep the first
    // meaning of a repeated id.
    for (const GridRow* field : node->childRows())
        if (field->cell(colId) == Id)
            return field->cell(colName);
    return QString();
}

// Ids come in the order of the field rows and can be passed to GetName with the same index.
QStringList TfrmCreateTable::GetFieldIds(int Index) const
{
    QStringList ids;
    if (GridRow* node = StatementNode(Index))
        for (const GridRow* field : node->childRows())
            ids << field->cell(colId);
    return ids;
}

// ---- editing ---------------------------------------------------------------

void TfrmCreateTable::EditName(GridRow* Row)
{
    if (!Row)
        return;
    tlNames->setFocusedCell(Row, colName);
    // Needed even though a change of focused row opens the editor too: if the row already has the
    // focus, as after a rejected name, there is no such change.
    tlNames->openEditor(Row, colName);
}

void TfrmCreateTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Editing starts at the first table name. The list is empty if the dialog is shown without
    // loaded statements.
    const QList<GridRow*> rows = tlNames->allRows();
    if (!rows.isEmpty())
        EditName(rows.first());
}

void TfrmCreateTable::tlNamesChangeNode(GridRow* current)
{
    // Focus may move while the grid is being filled, before the dialog is on screen; showEvent
    // opens the first editor then.
    if (current && isVisible())
        tlNames->openEditor(current, colName);
}

bool TfrmCreateTable::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, the filter sees events of every widget, so anything but a key
    // press during an open name edit is passed on at once.
    if (event->type() != QEvent::KeyPress || !isVisible() || !tlNames->isEditing())
        return QDialog::eventFilter(watched, event);
    QWidget* editor = tlNames->openEditorWidget();
    auto* widget = qobject_cast<QWidget*>(watched);
    // The key may go to the editor itself or to a widget inside it; both count as typing in the
    // name.
    if (!editor || !widget || (widget != editor && !editor->isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries KeypadModifier, so that one is ignored. Ctrl+Enter or
    // Shift+Enter is left to normal handling.
    if (!IsEnterOrTab(key) || key->modifiers() & ~Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    // Moved after the key has been dealt with, like a message posted to itself.
    QMetaObject::invokeMethod(this, &TfrmCreateTable::WMNameEdited, Qt::QueuedConnection);
    // Swallows the key; otherwise Enter would reach the dialog's default button and Tab would move
    // to another cell.
    return true;
}

void TfrmCreateTable::WMNameEdited()
{
    const QList<GridRow*> rows = tlNames->allRows();
    const int at = int(rows.indexOf(tlNames->focusedRow()));
    // With a table in row 0 and fields in rows 1 and 2, Enter moves from 0 to 1 to 2 and then
    // stays. Without a focused row indexOf gives -1 and nothing happens.
    if (at >= 0 && at + 1 < rows.size())
        EditName(rows.at(at + 1));
}

// ---- closing -----------------------------------------------------------------

// Names in display order: each statement, then its fields. An empty name
// would leave "CREATE TABLE" without a table or a column without a name.
GridRow* TfrmCreateTable::FirstInvalidName(QString& Message) const
{
    for (GridRow* row : tlNames->allRows()) {
        const QString name = row->cell(colName);
        // The text is not trimmed, so a name made only of spaces is reported by the next check
        // instead.
        if (name.isEmpty()) {
            Message = QStringLiteral("Table/Field names should not be empty.");
            return row;
        }
        if (name.contains(QLatin1Char(' '))) {
            Message = QStringLiteral("Table/Field names should not contain spaces.");
            return row;
        }
    }
    return nullptr;
}

void TfrmCreateTable::done(int result)
{
    // OK and Cancel both end here, but only acceptance checks the names; a cancelled dialog may
    // hold empty ones.
    if (result == QDialog::Accepted) {
        QString message;
        if (GridRow* row = FirstInvalidName(message)) {
            tlNames->closeOpenEditor();
            Dialogs::ShowWarning(message);
            EditName(row);
            // Leaving without the base call keeps exec() running, so the dialog stays open with
            // the faulty row ready for editing.
            return;
        }
        tlNames->closeOpenEditor();
    }
    QDialog::done(result);
}
