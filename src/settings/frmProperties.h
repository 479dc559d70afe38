#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QFrame;
class QPlainTextEdit;
class QTabWidget;
class QsciScintilla;
class TSqlLexer;

// Read-only viewer of the current object's SQL text and error text. The
// caller sets SQL and Error (either may be empty) and calls Execute.
class TfrmProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProperties(QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;
    QWidget* tsSQL = nullptr;
    QsciScintilla* mmSQL = nullptr;
    TSqlLexer* docSQL = nullptr;
    QWidget* tsError = nullptr;
    QFrame* plError = nullptr;
    QPlainTextEdit* mmError = nullptr;
    QDialogButtonBox* DlgButtons = nullptr;

    QString SQL;
    QString Error;

    // Shows the dialog modally; true only for OK, which this dialog does not
    // offer, so closing it gives false.
    bool Execute();

    void FormCreate();
    // Fills the dialog for the main window's current object.
    void FormShow();

    // What the dialog shows about the object: its name and type.
    struct ShownObject
    {
        QString Name;
        QString Type;
    };
    // Fills captions, texts, pages and buttons for the given object; without
    // one the caption stays "Properties" and Close is offered.
    void FillFor(const std::optional<ShownObject>& object);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSqlPage();
    void buildErrorPage();
    void buildButtons();
    void showPages();
};
