#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

// The filter editor: the fields of an object on the left, the filter text on
// the right. The filter is a double-quoted string of the generated code that
// the site concatenates into its SQL; dropping a field on the text inserts
// its quoted identifier where the mouse is. The caller sets TableName and
// the text, calls Execute and on true takes the trimmed text back.
class TSQLBuilderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSQLBuilderForm(QWidget* parent = nullptr);
    ~TSQLBuilderForm() override;

    // The object whose fields are listed; set before Execute.
    QString TableName;

    QTreeWidget* tlWhereFlds = nullptr;
    QPlainTextEdit* mmWhere = nullptr;
    QLabel* lbNote = nullptr;
    QDialogButtonBox* DialogBtns = nullptr;

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();

    // The character index under a point of the memo's viewport.
    static int CharPosInMemo(QPlainTextEdit* aMemo, int X, int Y);

    // What a dropped field inserts: its identifier in the database's quotes
    // (the closing quote doubled inside), and at the very start of the text
    // that identifier as a string literal of the generated code's language.
    static QString DroppedFieldText(const QString& FieldName, const QString& QuoteStart, const QString& QuoteEnd,
                                    bool AtStart, const QString& CodeLanguage);

    // Handlers (the memo forwards its drag events here).
    bool mmWhereDragOver(QDragMoveEvent* event);
    bool mmWhereDragDrop(QDropEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    bool isFieldDrag(const QDropEvent* event) const;
};
