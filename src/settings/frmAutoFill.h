#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class Grid;
class GridRow;
class QDialogButtonBox;
class QFrame;

// Pairs the target fields of an auto-fill with source fields of the lookup
// table. The caller adds one row per target, gives the source pick list and
// the current choices, calls Execute and reads the sources back after OK.
class TfrmAutoFill : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAutoFill(QWidget* parent = nullptr);

    // Column ids of tlAutoFill.
    static const QString colTarget;
    static const QString colSource;

    QFrame* Panel1 = nullptr;
    QFrame* plAutoFill = nullptr;
    Grid* tlAutoFill = nullptr;
    QDialogButtonBox* DlgButtons = nullptr;

    // The choices of every "Source Field" cell.
    void SetSourcePickList(const QStringList& items);
    // Adds a row for a target field with its current source (may be empty).
    GridRow* AddRow(const QString& target, const QString& source = QString());
    QList<GridRow*> Rows() const;
    // Column captions name the tables the fields come from.
    void SetColumnCaption(const QString& columnId, const QString& caption);
    QString ColumnCaption(const QString& columnId) const;

    // Shows the dialog modally; true exactly when it was closed with OK.
    bool Execute();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid();
    void buildButtons();
};
