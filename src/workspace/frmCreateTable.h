#pragma once

#include "app/MainTypes.h"
#include "xmlbinding/sql/XMLSqlType.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class DatabaseKinds;
class Grid;
class GridRow;
class QDialogButtonBox;
class QLabel;

// "Create Table": shows the table and field names of the statements a caller
// asks for (from ProgramFolder + "src/sql.xml"), lets the user rename them, and
// hands each statement back with its placeholders replaced by the quoted,
// case-adjusted names and the data types of the project database's kind.
// The caller runs the statements itself.
//
// Use: AddStatement per statement (keep the indexes), Execute, and when it is
// true, GetSQL and GetName per index. Every id asked for must be in the file:
// a missing one is an error naming it, so an index never reaches another
// statement.
class TfrmCreateTable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCreateTable(QWidget* parent = nullptr);
    ~TfrmCreateTable() override;

    static const QString colTableField;
    static const QString colName;
    static const QString colId;
    static const QString colData;

    QLabel* lblInfo = nullptr;
    Grid* tlNames = nullptr;
    QDialogButtonBox* DialogButtons = nullptr;
    QString XmlFile;

    // The statement file beside the program; every reader of statements uses it.
    static QString StatementFile();

    int AddStatement(const QString& Id);
    bool Execute();
    QString GetSQL(int Index, const QString& InputSQL = QString()) const;
    QString GetName(int Index) const;
    QString GetName(int Index, const QString& Id) const;
    // The field ids of statement Index in statement order (empty when out of
    // range), for callers that need every field row.
    QStringList GetFieldIds(int Index) const;
    void ChangeCase();

    // The kind key of the datatype attributes ("mysql", ...; "sqlite" for an
    // ODBC source whose server calls itself SQLite; empty for kinds the file
    // has no types for).
    static QString KindKey(TdbType Kind, const QString& DbmsName = QString());
    // Names as the kind stores unquoted identifiers (locale-aware).
    static QString AdjustCase(const QString& Name, TdbType Kind);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The name check of OK (FormCloseQuery).
    void done(int result) override;

private slots:
    void tlNamesChangeNode(GridRow* current);
    void WMNameEdited();

private:
    void buildTree();
    bool LoadStatements();
    void AddStatementNode(const TXMLSqlStatementType& Statement);
    GridRow* StatementNode(int Index) const;
    GridRow* FirstInvalidName(QString& Message) const;
    void EditName(GridRow* Row);
    QString QuoteName(const QString& Name) const;
    QString QuotedTableName(const QString& Name) const;

    // The main window's services, or the dialog's own when there is no window.
    const DatabaseKinds* FKinds = nullptr;
    std::unique_ptr<DatabaseKinds> FOwnKinds;
    QStringList Statements;
    TXMLSqlType Sql;
};
