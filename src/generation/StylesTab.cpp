/*
 * Builds the page for a project's CSS and keeps its widgets and the project in step.
 * setupStylesTab must run first, since the other methods use the widgets it makes without testing
 * them. Edits then flow from the widgets into ModelProject, while the Show methods carry project
 * values and compiled CSS back. A compile stores the user's text, has the main form rebuild the
 * preview and turns to the compiled view. Key presses reach both editors through an event filter,
 * which hands them to one shared search routine.
 */
#include "generation/StylesTab.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/PreviewStyles.h"
#include "generation/frmCodeEditor.h"
#include "model/KWDProject.h"
#include "objects/OptionControls.h"
#include "platform/CodeEditorFont.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/SciFindReplaceDialog.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


using namespace OptionControls;

namespace {

const QString StylesheetFilter = QStringLiteral("Cascading Style Sheet (*.css)");

// Hands the key presses of one editor to its handler, which may take them.
class EditorKeys : public QObject
{
public:
    // The editor becomes the filter's parent and deletes it, so the caller of new need not keep
    // the pointer.
    EditorKeys(QsciScintilla* Editor, std::function<bool(QKeyEvent*)> Handler)
        : QObject(Editor)
        , FHandler(std::move(Handler))
    {
        Editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        // Returning true stops the event, so the editor never sees a key the handler took. The
        // type is tested first, because the cast holds only for key events.
        return Event->type() == QEvent::KeyPress && FHandler(static_cast<QKeyEvent*>(Event));
    }

private:
    std::function<bool(QKeyEvent*)> FHandler;
};

QToolButton* ButtonOf(const char* Name, const QString& Text, const QString& Hint)
{
    auto* button = Named(new QToolButton, Name);
    button->setText(Text);
    button->setToolTip(Hint);
    return button;
}

} // namespace

void StylesTab::setupStylesTab(QWidget* Page)
{
    auto* layout = qobject_cast<QVBoxLayout*>(Page->layout());
    if (!layout)
        layout = new QVBoxLayout(Page);
    auto* fileRow = new QWidget(Page);
    auto* fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    edCSS = Named(new QLineEdit, "edCSS");
    edCSSBrowseButton = ButtonOf("edCSSBrowseButton", QStringLiteral("..."), QStringLiteral("Browse"));
    edCSSEditButton = ButtonOf("edCSSEditButton", QStringLiteral("Edit"), QStringLiteral("Edit"));
    auto* rows = new QFormLayout;
    auto* line = new QHBoxLayout;
    line->addWidget(edCSS, 1);
    line->addWidget(edCSSBrowseButton);
    line->addWidget(edCSSEditButton);
    rows->addRow(QStringLiteral("User stylesheet"), line);
    fileLayout->addLayout(rows, 1);
    btnCompileUserStyles = Named(new QPushButton(QStringLiteral("Compile styles")), "btnCompileUserStyles");
    fileLayout->addWidget(btnCompileUserStyles);
    layout->addWidget(fileRow);

    pcStyles = Named(new QTabWidget(Page), "pcStyles");
    tsSystemStyles = Named(new QWidget, "tsSystemStyles");
    tsUserStyles = Named(new QWidget, "tsUserStyles");
    pcStyles->addTab(tsSystemStyles, QStringLiteral("System"));
    pcStyles->addTab(tsUserStyles, QStringLiteral("User"));
    layout->addWidget(pcStyles, 1);
    mmStyles = CssEditor(tsSystemStyles, "mmStyles");
    mmStyles->setReadOnly(true);
    mmUserStyles = CssEditor(tsUserStyles, "mmUserStyles");
    // Sets the first state of the compile button by hand, as the change signal is connected only
    // below. The System page was added first and is current, so the button starts disabled.
    pcStylesChange();

    OnChange(edCSS, &QLineEdit::textChanged, [this] { edCSSChange(); });
    OnChange(edCSSBrowseButton, &QToolButton::clicked, [this] { edCSSButtonClick(0); });
    OnChange(edCSSEditButton, &QToolButton::clicked, [this] { edCSSButtonClick(1); });
    OnChange(btnCompileUserStyles, &QPushButton::clicked, [this] { btnCompileUserStylesClick(); });
    QObject::connect(pcStyles, &QTabWidget::currentChanged, pcStyles, [this] { pcStylesChange(); });
    OnChange(mmUserStyles, &QsciScintilla::textChanged, [this] { docUserStylesDocChanged(); });
    new EditorKeys(mmStyles, [this](QKeyEvent* key) { return mmStylesKeyDown(key); });
    new EditorKeys(mmUserStyles, [this](QKeyEvent* key) { return mmUserStylesKeyDown(key); });
}

QsciScintilla* StylesTab::CssEditor(QWidget* Page, const char* Name)
{
    // The page owns the editor and the editor owns the lexer, so both go with the page.
    auto* editor = Named(new QsciScintilla(Page), Name);
    auto* lexer = new QsciLexerCSS(editor);
    CodeEditorFont::Apply(lexer);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    CodeEditorFont::Apply(editor);
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    return editor;
}

void StylesTab::ShowUserStylesheet()
{
    edCSS->setText(ModelProject->Get_CssFile());
}

void StylesTab::ShowUserStyles()
{
    const QString styles = ModelProject->Get_UserStyles();
    // Setting equal text again would send the caret to the start and empty the undo history, so
    // the editor is left alone when nothing differs.
    if (mmUserStyles->text() != styles)
        mmUserStyles->setText(styles);
    pcStylesChange();
}

void StylesTab::ShowCompiledStyles(const QString& Css)
{
    QString text = Css;
    // Lone line feeds and CR LF pairs both end as CR LF. The pairs are reduced first; otherwise a
    // "\r\n" would become "\r\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    mmStyles->setUpdatesEnabled(false);
    // The view is writable only while its text is replaced. The user section goes last, and
    // btnCompileUserStylesClick relies on that when it scrolls to the end.
    mmStyles->setReadOnly(false);
    mmStyles->setText(PreviewStyles::ExtractSystemStyles(text) + QStringLiteral("\r\n\r\n")
                      + PreviewStyles::ExtractUserStyles(text));
    mmStyles->setReadOnly(true);
    mmStyles->setUpdatesEnabled(true);
}

void StylesTab::edCSSChange()
{
    ModelProject->Set_CssFile(edCSS->text().trimmed());
    form()->RequestPreviewRefresh();
}

void StylesTab::edCSSButtonClick(int AButtonIndex)
{
    if (AButtonIndex == 0) {
        const QString file =
            FileDialogs::OpenFile(form(), QString(), FileDialogs::StartingFolder(edCSS->text()), StylesheetFilter);
        // The new text runs edCSSChange, which stores the path. A cancelled dialog returns an
        // empty name and leaves the field as it was.
        if (!file.isEmpty())
            edCSS->setText(file);
    } else {
        const QString file = edCSS->text().trimmed();
        if (file.isEmpty())
            return;
        if (!QFileInfo(file).isFile()) {
            Dialogs::ShowError(QStringLiteral("File does not exist."));
            return;
        }
        TfrmCodeEditor editor(form());
        editor.SetLanguage(TpsLanguage::psCSS);
        editor.EditFile(file);
    }
    // Asked for here as well, because editing changes the file's content but not its path, so
    // edCSSChange does not run.
    form()->RequestPreviewRefresh();
}

void StylesTab::btnCompileUserStylesClick()
{
    HourglassCursor hourglass;
    // Stored before the rebuild, so that the rebuild works on what the editor shows now.
    ModelProject->Set_UserStyles(mmUserStyles->text());
    form()->RebuildPreview();
    // The user's styles stand at the end of the compiled view.
    mmStyles->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0, mmStyles->lines());
    // Leaving the User page also runs pcStylesChange, which disables the compile button until the
    // user returns there.
    pcStyles->setCurrentWidget(tsSystemStyles);
}

void StylesTab::pcStylesChange()
{
    btnCompileUserStyles->setEnabled(pcStyles->currentWidget() == tsUserStyles);
}

void StylesTab::docUserStylesDocChanged()
{
    ModelProject->Set_UserStyles(mmUserStyles->text());
}

bool StylesTab::mmStylesKeyDown(QKeyEvent* Key)
{
    return SearchKey(mmStyles, Key, false);
}

bool StylesTab::mmUserStylesKeyDown(QKeyEvent* Key)
{
    return SearchKey(mmUserStyles, Key, true);
}

// Replace tells whether the editor's text may be changed: it admits Ctrl+R and lets F3 repeat a
// replace. The result is true for a key that was taken.
bool StylesTab::SearchKey(QsciScintilla* Editor, QKeyEvent* Key, bool Replace)
{
    SciFindReplaceDialog* dialog = form()->EditFindDialog();
    // The modifiers must match exactly, so Ctrl+Shift+F is not taken for Ctrl+F and goes on to the
    // editor.
    const bool control = Key->modifiers() == Qt::ControlModifier;
    if (control && Key->key() == Qt::Key_F) {
        dialog->ShowFind(Editor);
        return true;
    }
    if (control && Key->key() == Qt::Key_R && Replace) {
        dialog->ShowReplace(Editor);
        return true;
    }
    // F3 is taken even when the read-only view skips the repeat. Ctrl+R in that view matches
    // nothing and is left to the editor.
    if (Key->key() == Qt::Key_F3 && Key->modifiers() == Qt::NoModifier) {
        // The read-only view only repeats a search, never a replace.
        if (Replace || dialog->SearchState() == SciFindReplaceDialog::TSearchState::Search)
            dialog->FindNext(Editor);
        return true;
    }
    return false;
}

