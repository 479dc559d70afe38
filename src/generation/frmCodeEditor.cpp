/*
 * Runs a dialog that edits one text, one file or the project's two global lists. EditString and
 * EditFile load the Code page, clear its modified flag, run the dialog and pass the text on when
 * that flag is set again. The list pages take another path: ShowListPages makes them visible, the
 * first show loads them from the project, and StoreChangedLists writes back those whose flag is
 * set. ShowListPages therefore has to be called before the dialog is shown. The project keeps a
 * list as one text with bars between the entries, the editor as lines.
 */
#include "generation/frmCodeEditor.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/CodeEditorFont.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString PlacementKey = QStringLiteral("frmCssEditor");

// List index and editor line number agree here: empty lines are kept, and an empty text gives one
// empty line rather than an empty list.
QStringList EditorLines(const QsciScintilla* Editor)
{
    QString text = Editor->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

void SetEditorLines(QsciScintilla* Editor, const QStringList& Lines, int CursorLine)
{
    Editor->setText(Lines.join(QLatin1Char('\n')));
    Editor->setCursorPosition(CursorLine, 0);
}

// A file's text, its encoding and whether it starts with a byte-order mark.
struct TFileText
{
    QString Text;
    QStringConverter::Encoding Encoding = QStringConverter::Utf8;
    bool Bom = false;
};

// A byte-order mark decides the encoding, and bytes without one are read as UTF-8. A file that
// starts with EF BB BF gives UTF-8 with Bom set, which EditFile needs to write the mark back.
TFileText ReadFileText(const QByteArray& Bytes)
{
    TFileText file;
    if (const auto encoding = QStringConverter::encodingForData(Bytes)) {
        file.Encoding = *encoding;
        file.Bom = true;
    }
    QStringDecoder decoder(file.Encoding, file.Bom ? QStringConverter::Flag::ConvertInitialBom : QStringConverter::Flag::Stateless);
    file.Text = decoder.decode(Bytes);
    // The decoder was told to keep the mark as a character, so it is taken out here. Left in, it
    // would stand in the editor's text and be written a second time on saving.
    if (file.Bom && file.Text.startsWith(QChar(QChar::ByteOrderMark)))
        file.Text.remove(0, 1);
    return file;
}

} // namespace

QString ListToLines(const QString& List)
{
    return List.split(QLatin1Char('|'), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

// Turns "a.js", an empty line and "b.js" into "a.js|b.js", which ListToLines splits again. A bar
// typed within a line makes two entries of it at the next load.
QString LinesToList(const QString& Text)
{
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('|'));
}

TfrmCodeEditor::TfrmCodeEditor(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmCodeEditor"));
    setWindowTitle(QStringLiteral("Code Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    pcEditor = new QTabWidget(this);
    pcEditor->setObjectName(QStringLiteral("pcEditor"));
    layout->addWidget(pcEditor, 1);

    tsCode = new QWidget(pcEditor);
    tsCode->setObjectName(QStringLiteral("tsCode"));
    auto* codeLayout = new QVBoxLayout(tsCode);
    smEditor = new QsciScintilla(tsCode);
    smEditor->setObjectName(QStringLiteral("smEditor"));
    smEditor->setIndentationsUseTabs(true);
    smEditor->setAutoIndent(true);
    smEditor->setCaretLineVisible(true);
    smEditor->setMarginLineNumbers(0, true);
    smEditor->setMarginWidth(0, QStringLiteral("00000"));
    smEditor->setAutoCompletionSource(QsciScintilla::AcsNone);
    CodeEditorFont::Apply(smEditor);
    codeLayout->addWidget(smEditor);
    pcEditor->addTab(tsCode, QStringLiteral("Code"));
    tsScript = ListPage(smScript, QStringLiteral("tsScript"), QStringLiteral("Scripts (Global)"), QStringLiteral("Script"));
    tsStylesheet = ListPage(smStylesheet, QStringLiteral("tsStylesheet"), QStringLiteral("Stylesheets (Global)"),
                            QStringLiteral("Stylesheet"));
    // Both list tabs start hidden. FormShow takes a visible Scripts tab as the sign to load the
    // lists.
    pcEditor->setTabVisible(pcEditor->indexOf(tsScript), false);
    pcEditor->setTabVisible(pcEditor->indexOf(tsStylesheet), false);

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    // Enter belongs to the editor: OK is no default button.
    for (QAbstractButton* button : DialogButtons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    layout->addWidget(DialogButtons);
    QObject::connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QObject::connect(DialogButtons, &QDialogButtonBox::helpRequested, this, [] {
        if (MainForm)
            MainForm->OpenHelpFile(QString());
    });
    SetLanguage(TpsLanguage::psHTML);
    resize(700, 500);
    // Comes after the resize so that a stored place and size win over 700 by 500.
    FormPlacement::Restore(this, PlacementKey);
}

// Saves when the object is destroyed, whichever button closed the dialog.
TfrmCodeEditor::~TfrmCodeEditor()
{
    FormPlacement::Save(this, PlacementKey);
}

// Builds one list page and sets the member passed as Editor, so that eventFilter can compare the
// watched object with it.
QWidget* TfrmCodeEditor::ListPage(QsciScintilla*& Editor, const QString& Name, const QString& Caption,
                                  const QString& BarName)
{
    auto* page = new QWidget(pcEditor);
    page->setObjectName(Name);
    auto* layout = new QHBoxLayout(page);
    Editor = new QsciScintilla(page);
    Editor->setObjectName(Name == QLatin1String("tsScript") ? QStringLiteral("smScript") : QStringLiteral("smStylesheet"));
    CodeEditorFont::Apply(Editor);
    Editor->setMarginWidth(0, 0);
    Editor->setMarginWidth(1, 0);
    Editor->installEventFilter(this);
    layout->addWidget(Editor, 1);
    auto* bar = new QToolBar(page);
    bar->setObjectName(BarName);
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QsciScintilla* editor = Editor;
    // The object name is put together from BarName and the command's own part, such as
    // ScriptMoveUp. BarName may be captured by reference because add is called within this
    // function and not kept.
    const auto add = [bar, &BarName](const QString& caption, const char* name, std::function<void()> action) {
        QAction* item = bar->addAction(caption);
        item->setObjectName(BarName + QLatin1String(name));
        QObject::connect(item, &QAction::triggered, bar, action);
    };
    add(QStringLiteral("Move up"), "MoveUp", [editor] { MoveLine(editor, -1); });
    add(QStringLiteral("Move down"), "MoveDown", [editor] { MoveLine(editor, 1); });
    add(QStringLiteral("Delete"), "Delete", [editor] { DeleteLine(editor); });
    layout->addWidget(bar);
    pcEditor->addTab(page, Caption);
    return page;
}

bool TfrmCodeEditor::eventFilter(QObject* Watched, QEvent* Event)
{
    if ((Watched == smScript || Watched == smStylesheet) && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Tab with Ctrl or Alt is left to the normal handling.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(forward);
            // Swallows the key; passed on, it would also reach the editor, which could insert a
            // tab into the entry.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmCodeEditor::SetLanguage(TpsLanguage Language)
{
    QsciLexer* lexer = nullptr;
    switch (Language) {
    case TpsLanguage::psCSS:
        setWindowTitle(QStringLiteral("CSS"));
        lexer = new QsciLexerCSS(smEditor);
        break;
    case TpsLanguage::psJavaScript:
        setWindowTitle(QStringLiteral("Client-side Events (JavaScript)"));
        lexer = new QsciLexerJavaScript(smEditor);
        break;
    // psVBScript and psPHP have no case of their own and get the HTML caption and lexer.
    default:
        setWindowTitle(QStringLiteral("HTML"));
        lexer = new QsciLexerHTML(smEditor);
        break;
    }
    CodeEditorFont::Apply(lexer);
    // The old lexer is deleted after the editor has taken the new one, so the editor is not left
    // with a deleted object. On the first call old is null and the delete does nothing.
    QsciLexer* old = smEditor->lexer();
    smEditor->setLexer(lexer);
    delete old;
}

bool TfrmCodeEditor::Modified() const
{
    return smEditor->isModified();
}

bool TfrmCodeEditor::ScriptsModified() const
{
    return smScript->isModified();
}

bool TfrmCodeEditor::StylesheetsModified() const
{
    return smStylesheet->isModified();
}

QString TfrmCodeEditor::ScriptsText() const
{
    return LinesToList(smScript->text());
}

QString TfrmCodeEditor::StylesheetsText() const
{
    return LinesToList(smStylesheet->text());
}

// Relies on the flags FormShow cleared after loading. A list that was merely looked at is not
// written, so its stored text keeps even the empty entries that the editor does not show.
void TfrmCodeEditor::StoreChangedLists() const
{
    if (!ModelProject)
        return;
    if (ScriptsModified())
        ModelProject->Set_GlobalScripts(ScriptsText());
    if (StylesheetsModified())
        ModelProject->Set_GlobalStylesheets(StylesheetsText());
}

void TfrmCodeEditor::ShowListPages(bool WithCode)
{
    pcEditor->setTabVisible(pcEditor->indexOf(tsCode), WithCode);
    pcEditor->setTabVisible(pcEditor->indexOf(tsScript), true);
    pcEditor->setTabVisible(pcEditor->indexOf(tsStylesheet), true);
}

void TfrmCodeEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Show events also come when a minimized window is restored; a second load would replace what
    // the user has typed.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmCodeEditor::FormShow()
{
    if (pcEditor->isTabVisible(pcEditor->indexOf(tsScript)) && ModelProject) {
        smScript->setText(ListToLines(ModelProject->Get_GlobalScripts()));
        smStylesheet->setText(ListToLines(ModelProject->Get_GlobalStylesheets()));
        // Cleared after the load, so that from here on the flags stand for the user's own edits.
        smScript->setModified(false);
        smStylesheet->setModified(false);
    }
    if (pcEditor->isTabVisible(pcEditor->indexOf(tsCode)))
        pcEditor->setCurrentWidget(tsCode);
    else if (pcEditor->isTabVisible(pcEditor->indexOf(tsScript)))
        pcEditor->setCurrentWidget(tsScript);
}

void TfrmCodeEditor::MoveLine(QsciScintilla* Editor, int Delta)
{
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    QStringList lines = EditorLines(Editor);
    const int target = qBound(0, line + Delta, int(lines.size()) - 1);
    if (line < 0 || line >= lines.size() || target == line)
        return;
    lines.move(line, target);
    // The cursor goes along with the entry, so repeated clicks keep moving the same one.
    SetEditorLines(Editor, lines, target);
}

void TfrmCodeEditor::DeleteLine(QsciScintilla* Editor)
{
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    QStringList lines = EditorLines(Editor);
    // The last test is needed because an empty editor still counts as one empty line, which would
    // pass the range check.
    if (line < 0 || line >= lines.size() || Editor->text().isEmpty())
        return;
    lines.removeAt(line);
    // The cursor keeps its line number, where the next entry now stands. After the last of three
    // lines is deleted it goes from 2 to 1.
    SetEditorLines(Editor, lines, qMin(line, int(lines.size()) - 1));
}

bool TfrmCodeEditor::EditString(QString& AString)
{
    smEditor->setText(AString);
    smEditor->setModified(false);
    if (exec() != QDialog::Accepted)
        return false;
    // An untouched text leaves AString as it was, yet the result is still true: it tells OK from
    // Cancel, not changed from unchanged.
    if (smEditor->isModified())
        AString = smEditor->text();
    return true;
}

bool TfrmCodeEditor::EditFile(const QString& AFileName)
{
    const QString fileName = AFileName.trimmed();
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        Dialogs::ShowError(QStringLiteral("File does not exist."));
        return false;
    }
    const TFileText original = ReadFileText(file.readAll());
    // Closed before the dialog runs, so the file is not held open while the user edits.
    file.close();
    smEditor->setText(original.Text);
    smEditor->setModified(false);
    if (exec() != QDialog::Accepted)
        return false;
    // OK without a change counts as success and leaves the file's bytes alone.
    if (!smEditor->isModified())
        return true;
    QStringEncoder encoder(original.Encoding,
                           original.Bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(smEditor->text());
    QSaveFile target(fileName);
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed open, a short
    // write or a failed commit ends in the error message, with the old contents still in place.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        Dialogs::ShowError(QStringLiteral("The file \"%1\" could not be written: %2").arg(fileName, target.errorString()));
        return false;
    }
    return true;
}
