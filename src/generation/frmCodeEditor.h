#pragma once

#include <QDialog>
#include <QString>
#include <QStringConverter>

class QAction;
class QDialogButtonBox;
class QsciScintilla;
class QTabWidget;
class QWidget;

// The languages the code editor highlights.
enum class TpsLanguage
{
    psCSS,
    psVBScript,
    psPHP,
    psHTML,
    psJavaScript
};

// The code editor dialog: one text or one file in a highlighting editor
// ("Code" page), or the project's global script and stylesheet lists, one
// entry a line, with Move up, Move down and Delete ("Scripts (Global)" and
// "Stylesheets (Global)" pages). Its place and size are kept under
// "frmCssEditor".
class TfrmCodeEditor : public QDialog
{
public:
    explicit TfrmCodeEditor(QWidget* Parent = nullptr);
    ~TfrmCodeEditor() override;

    // Sets the caption and the highlighting of the Code page.
    void SetLanguage(TpsLanguage Language);
    // Whether the Code page's text was changed.
    bool Modified() const;

    // Edits a file; on OK with a change the file is written back in its own
    // encoding and byte-order mark. False for an empty name, a missing file
    // ("File does not exist."), Cancel, or a write that failed (said why).
    bool EditFile(const QString& AFileName);
    // Edits a text; on OK with a change AString becomes the edited text.
    // True when closed with OK.
    bool EditString(QString& AString);

    // Shows the two list pages instead of the Code page, or with it.
    void ShowListPages(bool WithCode = false);
    // The lists as the project keeps them: non-empty lines joined by "|".
    QString ScriptsText() const;
    QString StylesheetsText() const;
    bool ScriptsModified() const;
    bool StylesheetsModified() const;
    // Stores each list the user changed in the project; the others stay as they are.
    void StoreChangedLists() const;

    // The list commands on an editor of one entry a line: the cursor's line
    // moves up or down by one (not past either end), or goes.
    static void MoveLine(QsciScintilla* Editor, int Delta);
    static void DeleteLine(QsciScintilla* Editor);

    QTabWidget* pcEditor = nullptr;
    QWidget* tsCode = nullptr;
    QWidget* tsScript = nullptr;
    QWidget* tsStylesheet = nullptr;
    QsciScintilla* smEditor = nullptr;
    QsciScintilla* smScript = nullptr;
    QsciScintilla* smStylesheet = nullptr;
    QDialogButtonBox* DialogButtons = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    // Tab leaves the list editors (one entry a line), as in any other field.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* ListPage(QsciScintilla*& Editor, const QString& Name, const QString& Caption, const QString& BarName);
    void FormShow();

    bool FShown = false;
};

// The global list text as lines: split at "|", empty entries dropped.
QString ListToLines(const QString& List);
// The lines of an editor joined by "|": non-empty lines (blanks count) only.
QString LinesToList(const QString& Text);
