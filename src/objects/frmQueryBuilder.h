#pragma once

#include "objects/querybuilder/QbTypes.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QDialogButtonBox;
class QLineEdit;
class QMenuBar;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QsciScintilla;
class TAdoConnection;
class TQueryBuilder;
class TSqlLexer;

// The parser error of the last statement the builder could not read; kept
// between openings of the dialog.
extern TParserError ParserError;
void ClearParserError();
// The name last given to the dialog through its Name property.
extern QString InitialName;

// The dialog in which the user writes the SELECT of a custom view or a
// database view: visually on "Builder", as text on "SQL", tried on
// "Result". One instance lives for the whole run (frmQueryBuilder); callers
// set its properties, call Execute and read Name and SQL back. On OK it
// checks name and SQL and, for new objects, creates the database view and
// registers the object with the model; it stays open when any of that fails.
class TfrmQueryBuilder : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQueryBuilder(QWidget* parent = nullptr);
    ~TfrmQueryBuilder() override;

    bool Execute();

    TqbType QBType() const { return FQBType; }
    void setQBType(TqbType type) { FQBType = type; }
    TqbMode QBMode() const { return FQBMode; }
    void setQBMode(TqbMode mode);
    // The SQL page's text, normalised; writing sets the statement shown on opening.
    QString SQL() const;
    void setSQL(const QString& sql) { FSQL = sql; }
    QString ConnectionString() const { return FConnectionString; }
    void setConnectionString(const QString& text) { FConnectionString = text; }
    bool CopySettings() const;
    QString Name() const;
    void setName(const QString& name);
    bool EditMode() const { return FEditMode; }
    void setEditMode(bool edit) { FEditMode = edit; }

    // Controls.
    QToolBar* ToolBar = nullptr;
    QLineEdit* edName = nullptr;
    QToolButton* btnCopySettings = nullptr;
    QToolButton* tbTables = nullptr;
    QMenuBar* MenuBar = nullptr;
    QAction* miLoad = nullptr;
    QAction* miSaveAs = nullptr;
    QAction* miExit = nullptr;
    QAction* tbExecute = nullptr;
    QAction* tbClear = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* tsBuilder = nullptr;
    QWidget* tsSQL = nullptr;
    QWidget* tsResult = nullptr;
    TQueryBuilder* FQueryBuilder = nullptr;
    QsciScintilla* mmSQL = nullptr;
    QTableView* ResultGrid = nullptr;
    QDialogButtonBox* DialogButtons = nullptr;

    // Handlers.
    void tbExecuteClick();
    void tbClearClick();
    void miLoadClick();
    void miSaveAsClick();
    // Page switching: false refuses the switch from `from` to `to`. A null
    // `user` (called from code) only brings the editor up to date.
    bool PagesChanging(bool byUser, int from, int to);
    void ShowParserError();
    void LoadMetadata();
    // Closing with OK: the checks, the view and the model; false keeps the dialog open.
    bool FormCloseQuery();

    // Where the dialog's position is kept.
    static const QString PositionKey;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void buildControls();
    void pageChanged(int index);
    void setEditorText(const QString& text);
    void showResult();
    bool executeOnDataModule(const QString& text, bool select);
    bool executeOnConnection(const QString& text, bool select);
    void closeResult();
    QString caption() const;

    QString FSQL;
    TqbType FQBType = qbSQL;
    TqbMode FQBMode = qbView;
    bool FEditMode = false;
    QString FCaption;
    QString FConnectionString;
    bool m_loading = false;
    int m_page = 0;
    bool m_accepting = false;
    QSqlQueryModel* m_result = nullptr;
    std::unique_ptr<TAdoConnection> m_connection;
};

// The one dialog of the program (created at start-up).
extern TfrmQueryBuilder* frmQueryBuilder;
