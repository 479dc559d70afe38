/*
 * Runs a dialog that edits one SQL statement on three tabs: a visual builder, a text editor and a
 * result grid. The editor's text is what SQL() returns, so the builder's statement is copied into
 * it on sqlUpdated and again when the builder page is left; typed text goes the other way through
 * parse. Showing the dialog loads the model's tables, clears old state and parses FSQL, in that
 * order. Execute sends the statement to the database and fills the grid, while OK passes through
 * done and FormCloseQuery, which check the name and statement and, for a new view, create it. The
 * page handlers share m_page, m_loading and the global ParserError.
 */
#include "objects/frmQueryBuilder.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "objects/DatabaseViews.h"
#include "objects/querybuilder/QueryBuilder.h"
#include "objects/querybuilder/QueryText.h"
#include "platform/CodeEditorFont.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/SettingsStore.h"
#include "platform/SqlText.h"
#include "settings/SqlLexer.h"
#include "workspace/AdoConnection.h"
#include "workspace/EDatabaseError.h"
#include "workspace/dmUniDac.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QMultiHash>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

TfrmQueryBuilder* frmQueryBuilder = nullptr;
// Holds the last parser message. The sqlError handler fills it and ShowParserError reads it, so it
// has to be cleared before a parse whose outcome is to be shown, or an older message would appear.
TParserError ParserError;
// The name given through setName. FormCloseQuery compares the edited name with it to tell a rename
// from a plain edit.
QString InitialName;

// Geometry is both read and written under this key; changing it makes the dialog forget its stored
// size and position.
const QString TfrmQueryBuilder::PositionKey = QStringLiteral("CustomViewForm");

void ClearParserError()
{
    ParserError = TParserError();
}

namespace {

// These values are used as tab indexes, so their order must match the addTab calls in
// buildControls.
enum { PageBuilder, PageSQL, PageResult };

const QString SqlFileFilter = QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");

// True for a select list with nothing behind it, in any letter case: "select *" matches, "SELECT *
// FROM t" does not. Callers treat such a statement as one the builder could not show.
bool isStarOnly(const QString& sql)
{
    return sql.compare(QLatin1String("SELECT *"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TfrmQueryBuilder::TfrmQueryBuilder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQueryBuilder"));
    FormCreate();
}

TfrmQueryBuilder::~TfrmQueryBuilder() = default;

// Creates the widgets and connects them. It has to run before setQBMode or any page change, since
// those use the tool bar, buttons and tabs made here.
void TfrmQueryBuilder::buildControls()
{
    ToolBar = new QToolBar(this);
    auto* nameLabel = new QLabel(tr("Name"));
    edName = new QLineEdit;
    edName->setMinimumWidth(200);
    btnCopySettings = new QToolButton;
    btnCopySettings->setText(tr("&Copy field settings from source table (when applicable)"));
    btnCopySettings->setCheckable(true);
    btnCopySettings->setChecked(true);
    btnCopySettings->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbTables = new QToolButton;
    tbTables->setText(tr("Tables"));
    tbTables->setCheckable(true);
    tbTables->setChecked(true);
    // The object names go on the actions that addWidget returns, not on the widgets, because a
    // widget in a tool bar is shown or hidden through its action. setQBMode finds the actions by
    // these names.
    ToolBar->addWidget(nameLabel)->setObjectName(QStringLiteral("lbName"));
    ToolBar->addWidget(edName)->setObjectName(QStringLiteral("acName"));
    ToolBar->addWidget(btnCopySettings)->setObjectName(QStringLiteral("acCopySettings"));
    ToolBar->addSeparator();
    ToolBar->addWidget(tbTables);

    MenuBar = new QMenuBar(this);
    QMenu* file = MenuBar->addMenu(tr("&File"));
    miLoad = file->addAction(tr("&Load SQL..."));
    miSaveAs = file->addAction(tr("&Save SQL As..."));
    file->addSeparator();
    miExit = file->addAction(tr("E&xit"));
    QMenu* query = MenuBar->addMenu(tr("&Query"));
    tbExecute = query->addAction(tr("&Execute"));
    tbClear = query->addAction(tr("&Clear"));
    ToolBar->addAction(tbExecute);
    ToolBar->addAction(tbClear);

    Pages = new QTabWidget;
    FQueryBuilder = new TQueryBuilder;
    tsBuilder = FQueryBuilder;
    mmSQL = new QsciScintilla;
    mmSQL->setLexer(new TSqlLexer(mmSQL));
    mmSQL->setUtf8(true);
    CodeEditorFont::Apply(mmSQL);
    tsSQL = mmSQL;
    ResultGrid = new QTableView;
    m_result = new QSqlQueryModel(this);
    ResultGrid->setModel(m_result);
    tsResult = ResultGrid;
    Pages->addTab(tsBuilder, tr("Builder"));
    Pages->addTab(tsSQL, tr("SQL"));
    Pages->addTab(tsResult, tr("Result"));

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MenuBar);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    layout->addWidget(DialogButtons);
    resize(900, 650);

    // Keeps the window title in step while the name is being typed.
    connect(edName, &QLineEdit::textChanged, this, [this] { setWindowTitle(caption()); });
    connect(tbTables, &QToolButton::toggled, FQueryBuilder->metadataTree(), &QWidget::setVisible);
    connect(miLoad, &QAction::triggered, this, &TfrmQueryBuilder::miLoadClick);
    connect(miSaveAs, &QAction::triggered, this, &TfrmQueryBuilder::miSaveAsClick);
    connect(miExit, &QAction::triggered, this, &QDialog::reject);
    connect(tbExecute, &QAction::triggered, this, &TfrmQueryBuilder::tbExecuteClick);
    connect(tbClear, &QAction::triggered, this, &TfrmQueryBuilder::tbClearClick);
    connect(Pages, &QTabWidget::currentChanged, this, &TfrmQueryBuilder::pageChanged);
    // A change in the builder replaces the editor's text and leaves it unmodified, so going back
    // to the builder page does not parse it again.
    connect(FQueryBuilder, &TQueryBuilder::sqlUpdated, this, [this] { setEditorText(FQueryBuilder->sql()); });
    // Only stores the error. Whoever called parse decides whether to show it, which lets loading a
    // file or opening the dialog choose its own moment.
    connect(FQueryBuilder, &TQueryBuilder::sqlError, this, [](const TParserError& error) { ParserError = error; });
    // Both buttons end in the overridden done, where accepting can still be refused.
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this, [] {
        if (MainForm)
            MainForm->OpenHelpFile(QStringLiteral("customviewsetup.htm"));
    });
}

void TfrmQueryBuilder::FormCreate()
{
    buildControls();
    // The result tab stays hidden until showResult has rows to present.
    Pages->setTabVisible(PageResult, false);
    FQBType = qbSQL;
    FSQL.clear();
    DialogButtons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    DialogButtons->button(QDialogButtonBox::Ok)->setDefault(false);
    setQBMode(qbView);
}

bool TfrmQueryBuilder::Execute()
{
    return exec() == QDialog::Accepted;
}

// Switches the dialog between naming a view and plain SQL editing. In qbSQLEditor mode the name,
// the copy option, OK and Help disappear and Cancel reads "Close", so that mode ends without the
// checks of FormCloseQuery.
void TfrmQueryBuilder::setQBMode(TqbMode mode)
{
    FQBMode = mode;
    const bool named = mode != qbSQLEditor;
    FCaption = mode == qbView ? tr("View") : mode == qbCustomView ? tr("Custom View") : tr("SQL Editor");
    for (QAction* action : ToolBar->actions())
        if (action->objectName() == QLatin1String("lbName") || action->objectName() == QLatin1String("acName")
            || action->objectName() == QLatin1String("acCopySettings"))
            action->setVisible(named);
    DialogButtons->button(QDialogButtonBox::Ok)->setVisible(named);
    DialogButtons->button(QDialogButtonBox::Help)->setVisible(named);
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(named ? tr("Cancel") : tr("Close"));
    // The name is not part of the title yet; setName or typing in the name field adds it, for
    // example "View" becomes "View - Orders".
    setWindowTitle(named ? FCaption : tr("SQL Editor"));
}

QString TfrmQueryBuilder::caption() const
{
    if (FQBMode == qbSQLEditor)
        return tr("SQL Editor");
    return FCaption + QStringLiteral(" - ") + edName->text();
}

// Reads the editor, not the builder. While the builder page is open, call PagesChanging first to
// bring the editor up to date, as FormCloseQuery does.
QString TfrmQueryBuilder::SQL() const
{
    return NormalizeQuerySQL(mmSQL->text(), FQBType);
}

bool TfrmQueryBuilder::CopySettings() const
{
    return btnCopySettings->isChecked();
}

QString TfrmQueryBuilder::Name() const
{
    return edName->text();
}

void TfrmQueryBuilder::setName(const QString& name)
{
    InitialName = name;
    edName->setText(name);
    // Needed although textChanged also sets the title: setting a text equal to the present one
    // sends no signal.
    setWindowTitle(caption());
}

// Sets text that needs no parsing on the next move to the builder page. The modified flag is what
// PagesChanging tests, so it is reset after setText, which itself counts as a change.
void TfrmQueryBuilder::setEditorText(const QString& text)
{
    mmSQL->setText(text);
    mmSQL->setModified(false);
}

void TfrmQueryBuilder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow for them would clear the user's work.
    if (!event->spontaneous())
        FormShow();
}

// Prepares the dialog for each showing. With m_loading set, page changes are only recorded and
// neither copy text nor parse it.
void TfrmQueryBuilder::FormShow()
{
    m_loading = true;
    const QByteArray geometry = SettingsStore().readBinary(PositionKey, QStringLiteral("Geometry"));
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    Pages->setCurrentIndex(PageSQL);
    m_page = PageSQL;
    FQueryBuilder->setType(FQBType);
    LoadMetadata();
    // Clears what an earlier showing left, including ParserError, so that a message shown below
    // belongs to the parse of FSQL. FSQL itself is not touched.
    tbClearClick();
    Pages->setCurrentIndex(PageSQL);
    m_page = PageSQL;
    const bool parsed = FQueryBuilder->parse(FSQL);
    const QString built = FQueryBuilder->sql();
    const bool good = parsed && !built.isEmpty() && !isStarOnly(built);
    if (!FSQL.isEmpty()) {
        // Done after the parse because the builder may have put its own wording into the editor
        // through sqlUpdated; this puts the caller's text back.
        setEditorText(FSQL);
        if (good)
            Pages->setCurrentIndex(PageBuilder);
    } else if (FQBMode == qbView || FQBMode == qbCustomView) {
        // A new view starts in the builder, while an empty SQL editor stays on the SQL page.
        Pages->setCurrentIndex(PageBuilder);
    }
    m_page = Pages->currentIndex();
    m_loading = false;
    // The message waits until the pages are settled and m_loading is off. If the parse succeeded
    // but gave only a bare star, ErrMsg may be empty and nothing is shown.
    if (!FSQL.isEmpty() && !good)
        ShowParserError();
}

// Fills the builder's metadata from the loaded tables and views of the model. Without a project, a
// database with tables or the main form, it returns early and leaves the metadata as it was.
void TfrmQueryBuilder::LoadMetadata()
{
    TQbMetadata& metadata = FQueryBuilder->metadata();
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (!database || database->Get_TableCount() <= 0 || !MainForm)
        return;
    BookmarkGuard bookmark(*MainForm);
    const auto rule = [this](const QString& name) {
        return TQbMetadata::ruleName(FQBType, name, [](const QString& n) { return MainForm->QuotedName(n); });
    };
    // The relationships by master table, read once.
    QMultiHash<QString, _KWDRelationshipPtr> relationsOf;
    // Runs from the last relationship to the first because QMultiHash::values returns the latest
    // insertion first. With relationships 1 and 3 on one table, 3 goes in before 1 and values
    // gives 1, 3, the model's order.
    for (int r = ModelProject->Get_RelationshipCount(); r >= 1; --r)
        if (const _KWDRelationshipPtr relation = ModelProject->Get_Relationship(r))
            relationsOf.insert(relation->Get_MasterTable(), relation);
    // Pairs with the unlock after the loop. The loop leaves tables out with continue; a return
    // added there would have to unlock first.
    metadata.lock();
    metadata.clear();
    for (int i = 1; i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        if (!table || !table->Get_Loaded())
            continue;
        const QString type = table->Get_TableType();
        if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
            continue;
        const QString name = table->Get_TableName();
        // Only qbMSSQL gets a schema; for the other types the object is added with an empty one.
        const QString schema = FQBType == qbMSSQL ? table->Get_SchemaName() : QString();
        const QString schemaName = schema.isEmpty() ? QString() : rule(schema);
        QbMetaObject& object = type == QLatin1String("TABLE") ? metadata.addTable(schemaName, rule(name))
                                                              : metadata.addView(schemaName, rule(name));
        const _KWDFieldsPtr fields = table->Get_Fields();
        // The model's collections count from 1, and a table without a field collection is still
        // added, just without fields.
        for (int f = 1; fields && f <= fields->Get_Count(); ++f) {
            const _KWDFieldPtr field = fields->Get_ItemByIndex(f);
            object.addField(rule(field->Get_FieldName()), AdoTypeToFieldType(field->Get_FieldDataType(), true),
                            field->Get_FieldSize(), field->Get_FieldPrimaryKey(), field->Get_FieldTypeName());
        }
        // Looked up by the plain table name, since the hash is keyed by Get_MasterTable and not by
        // the name that rule returns.
        for (const _KWDRelationshipPtr& relation : relationsOf.values(name)) {
            // The two lists match by position: for a two-field relationship, keys[1] joins to
            // children[1].
            QStringList keys, children;
            for (int k = 1; k <= relation->Get_FieldCount(); ++k) {
                keys << rule(relation->Get_MasterField(k));
                children << rule(relation->Get_DetailField(k));
            }
            object.addRelation(keys, QString(), relation->Get_DetailTable(), children);
        }
    }
    metadata.unlock();
}

// Qt sends this signal after the tab has already changed, so a move is refused by switching back.
// m_page therefore holds the page being left until the move is accepted.
void TfrmQueryBuilder::pageChanged(int index)
{
    if (m_loading) {
        m_page = index;
        return;
    }
    if (!PagesChanging(true, m_page, index)) {
        // Without the blocker, switching back would call this handler again as if the user had
        // made another move.
        const QSignalBlocker blocker(Pages);
        Pages->setCurrentIndex(m_page);
        return;
    }
    m_page = index;
}

// Carries the statement between pages and returns false to refuse the move. Execute and OK call it
// with byUser false and -1 as the target: that copies the builder's text into the editor but never
// parses or refuses.
bool TfrmQueryBuilder::PagesChanging(bool byUser, int from, int to)
{
    if (m_loading || !FQueryBuilder)
        return true;
    if (from == PageBuilder) {
        const QString built = FQueryBuilder->sql();
        // An empty builder leaves the editor's text alone rather than wiping it.
        if (!built.isEmpty())
            setEditorText(built);
        return true;
    }
    // Only text changed since the last synchronisation is parsed; unmodified text can go to the
    // builder page without rebuilding the diagram.
    if (byUser && from == PageSQL && to == PageBuilder && mmSQL->isModified()) {
        ClearParserError();
        const bool allowed = FQueryBuilder->parse(mmSQL->text()) && !isStarOnly(FQueryBuilder->sql());
        // Set in both directions, because sqlUpdated may have reset the flag during the parse.
        // After a refusal it stays set, so the next attempt parses again instead of slipping
        // through.
        mmSQL->setModified(!allowed);
        if (!allowed) {
            // A statement can parse and still leave only a bare star, in which case no error was
            // stored and the refusal needs its own text.
            if (ParserError.isEmpty())
                ParserError.ErrMsg = tr("The statement selects nothing the builder can show.");
            ShowParserError();
        }
        return allowed;
    }
    return true;
}

void TfrmQueryBuilder::ShowParserError()
{
    if (ParserError.ErrMsg.isEmpty())
        return;
    Dialogs::ShowWarning(tr("The SQL cannot be parsed and displayed visually by query builder.\n\nError: %1\n\n"
                            "Check the syntax of SQL. You can verify by executing it. If the SQL works, it can\n"
                            "be used as normal.")
                             .arg(ParserError.ErrMsg));
}

// The result model keeps a query of the connection it came from: it goes
// first, and a fresh model takes its place (a cleared model would still
// point at the closed connection's driver).
void TfrmQueryBuilder::closeResult()
{
    ResultGrid->setModel(nullptr);
    delete m_result;
    m_result = new QSqlQueryModel(this);
    ResultGrid->setModel(m_result);
    m_connection.reset();
}

void TfrmQueryBuilder::showResult()
{
    Pages->setTabVisible(PageResult, true);
    Pages->setCurrentIndex(PageResult);
    // QSqlQueryModel may load rows in batches. The loop fetches the rest before the columns are
    // sized, so a large result is held in memory in full.
    while (m_result->canFetchMore())
        m_result->fetchMore();
    ResultGrid->resizeColumnsToContents();
}

// Runs the statement on the shared data module's connection. Returns false when there is no data
// module, and throws EDatabaseError when the statement fails, which tbExecuteClick turns into a
// message.
bool TfrmQueryBuilder::executeOnDataModule(const QString& text, bool select)
{
    if (!dmUniDac)
        return false;
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    const QString provider = MainForm->IsMySQL() ? QStringLiteral("MySQL")
                             : MainForm->IsPostgreSQL() ? QStringLiteral("PostgreSQL") : QStringLiteral("Oracle");
    dmUniDac->Open(provider, db->Get_DbHost(), db->Get_DbPort(), db->Get_DbUid(), db->Get_DbPwd(), db->Get_DbName(),
                   db->Get_DbSchema());
    QSqlQuery query(dmUniDac->UniConnection1());
    if (!query.exec(text))
        throw EDatabaseError(query.lastError().text());
    // The model takes over the query, and with it the open result.
    if (select)
        m_result->setQuery(std::move(query));
    else
        Dialogs::ShowInformation(tr("SQL has been executed successfully."));
    return true;
}

// The counterpart of executeOnDataModule for the other servers: it opens a connection from
// FConnectionString and returns false if that is empty.
bool TfrmQueryBuilder::executeOnConnection(const QString& text, bool select)
{
    if (FConnectionString.isEmpty())
        return false;
    // Kept in a member because the result model goes on reading from it after this method returns;
    // closeResult ends it.
    m_connection = std::make_unique<TAdoConnection>();
    // Must be set before Open, or the hook would miss the connect it is meant to follow.
    m_connection->setAfterConnect([](QSqlDatabase& db) { MainForm->ADOConnectionAfterConnect(db); });
    m_connection->Open(FConnectionString);
    QSqlQuery query(m_connection->Database());
    if (!query.exec(text))
        throw EDatabaseError(query.lastError().text());
    if (select)
        m_result->setQuery(std::move(query));
    else
        Dialogs::ShowInformation(tr("SQL executed."));
    return true;
}

// Checks the current page's statement, runs it and shows the rows of a select. On the result page
// it does nothing, as there is no statement there to take.
void TfrmQueryBuilder::tbExecuteClick()
{
    const int page = Pages->currentIndex();
    if (page == PageResult)
        return;
    QString text = page == PageBuilder ? FQueryBuilder->sql() : mmSQL->text();
    PagesChanging(false, page, -1);
    text = NormalizeQuerySQL(text, FQBType);
    // A plain text test: "SELECT 1" is refused here without reaching the server, while a statement
    // starting with another word passes on to the next check.
    if (text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) && !text.contains(QLatin1String("FROM "), Qt::CaseInsensitive)) {
        Dialogs::ShowError(tr("SELECT statement must contain a FROM clause."));
        return;
    }
    if (!SqlText::isSingleStatement(text, QbSyntax(FQBType))) {
        Dialogs::ShowError(DatabaseViews::SingleStatementMessage);
        return;
    }
    // The old result goes before the new run, so after a failed statement the grid is empty rather
    // than showing earlier rows.
    closeResult();
    const bool select = SqlText::isSelect(text, QbSyntax(FQBType));
    bool shown = false;
    try {
        HourglassCursor hourglass;
        shown = MainForm->IsMySQL() || MainForm->IsPostgreSQL() || MainForm->IsOracle() ? executeOnDataModule(text, select)
                                                                                        : executeOnConnection(text, select);
    } catch (const EDatabaseError& e) {
        Dialogs::ShowError(e.message());
        return;
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Statements other than a select have already reported success themselves. When shown is false
    // nothing was run, and the page stays as it is.
    if (shown && select)
        showResult();
}

// Empties the builder, the editor, the result and the stored error. FormShow calls it too, so
// anything added here also happens at every opening.
void TfrmQueryBuilder::tbClearClick()
{
    ClearParserError();
    FQueryBuilder->clear();
    mmSQL->clear();
    mmSQL->setModified(false);
    closeResult();
    // Leaves the result page before its tab is hidden, so the page the user lands on is chosen
    // here and not by the tab widget.
    if (Pages->currentIndex() == PageResult)
        Pages->setCurrentIndex(PageBuilder);
    Pages->setTabVisible(PageResult, false);
}

void TfrmQueryBuilder::miLoadClick()
{
    const QString fileName = FileDialogs::OpenFile(this, tr("Load SQL File"), QString(), SqlFileFilter);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::ShowError(tr("Cannot read %1: %2").arg(fileName, file.errorString()));
        return;
    }
    // Read as UTF-8, the encoding miSaveAsClick writes.
    const QString text = QString::fromUtf8(file.readAll());
    mmSQL->setText(text);
    mmSQL->setModified(Pages->currentIndex() == PageSQL);
    ClearParserError();
    // The outcome is not checked, so a file the builder cannot parse still loads as text and no
    // message appears here.
    FQueryBuilder->parse(text);
}

void TfrmQueryBuilder::miSaveAsClick()
{
    // Saving writes the editor's text, so the builder's statement is copied there first.
    if (Pages->currentIndex() == PageBuilder)
        setEditorText(FQueryBuilder->sql());
    QString fileName = FileDialogs::SaveFile(this, tr("Save SQL File"), QString(), QString(), SqlFileFilter);
    if (fileName.isEmpty())
        return;
    // Only a name without a suffix is completed: "orders" becomes "orders.sql", "orders.txt"
    // stays.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".sql");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(mmSQL->text().toUtf8()) < 0 || !file.commit())
        Dialogs::ShowError(tr("Cannot write %1: %2").arg(fileName, file.errorString()));
}

// Decides whether OK may close the dialog, and creates a new view on the way. The checks come
// before any change to the model or database, so a refused name or empty statement leaves both
// untouched.
bool TfrmQueryBuilder::FormCloseQuery()
{
    if (FQBMode == qbSQLEditor)
        return true;
    const auto refuse = [this](const QString& text, bool focusName) {
        Dialogs::ShowError(text);
        if (focusName)
            edName->setFocus();
        return false;
    };
    // Trimmed once, here: the caller, the model, the tree and the name list
    // then all know the view by the same name.
    QString name = edName->text().trimmed();
    if (edName->text() != name)
        edName->setText(name);
    if (name.isEmpty())
        return refuse(tr("Please enter name for the Custom View."), true);
    if (name.contains(QLatin1Char('"')))
        return refuse(DatabaseViews::NameCharactersMessage, true);
    // Brings the builder's latest statement into the editor, which SQL() reads below.
    PagesChanging(false, Pages->currentIndex(), -1);
    const bool isNew = !FEditMode;
    // A change of letter case alone is not a rename: from "Orders" to "orders" skips the check for
    // an existing name, which could otherwise find the view itself.
    const bool renamed = FEditMode && name.compare(InitialName, Qt::CaseInsensitive) != 0;
    QString sql = SQL();
    if ((isNew || renamed) && ObjectNames && ObjectNames->contains(name))
        return refuse(tr("The name \"%1\" already exists.").arg(name), true);
    if (sql.isEmpty())
        return refuse(tr("Please enter SELECT statement for the Custom View."), false);
    if (!isNew)
        return true;  // the caller renames and stores the edit
    // A custom view is added to the model only; no statement is sent to the database, unlike the
    // view created further down.
    if (FQBMode == qbCustomView) {
        ModelRoot->AddCustomView(name, sql, CopySettings());
        const QString error = ModelProject->Get_ErrorText();
        return error.isEmpty() ? true : refuse(error, false);
    }
    closeResult();  // the view is made on the same connection as a result
    if (!MainForm->DoView(QStringLiteral("CREATE"), name, sql))
        return false;
    edName->setText(name);  // as the database lists it
    ModelRoot->AddDatabaseView(name, sql, CopySettings());
    const QString error = ModelProject->Get_ErrorText();
    if (error.isEmpty())
        return true;
    // The model would not take the view: drop it again, or it stays behind
    // unseen and the next OK finds its name taken.
    QString ignored;
    MainForm->DoView(QStringLiteral("DROP"), name, ignored);
    return refuse(error, false);
}

// Accept and reject both arrive here. Accepting a visible dialog is checked first, and a refusal
// returns before FormClose, so the dialog stays open with its result and text. Rejecting skips the
// check.
void TfrmQueryBuilder::done(int result)
{
    if (result == QDialog::Accepted && isVisible() && !m_accepting) {
        m_accepting = true;
        const bool close = FormCloseQuery();
        m_accepting = false;
        if (!close)
            return;
    }
    FormClose();
    QDialog::done(result);
}

// Runs for OK and Cancel alike, before QDialog::done hides the window, so the geometry is saved
// either way and the result's connection does not outlive the showing.
void TfrmQueryBuilder::FormClose()
{
    closeResult();
    SettingsStore().writeBinary(PositionKey, QStringLiteral("Geometry"), saveGeometry());
}
