/*
 * Builds the page of general HTML settings and keeps its boxes in step with the model project.
 * Setup makes the controls, the splitter and the font list first and connects signals last, so
 * texts set while building never reach the project. TabHTMLShow then copies the project into the
 * boxes with their signals blocked. From there on, an edit goes through the box's change handler
 * straight into ModelProject, and charset, font and size also refresh the preview. Popup lists and
 * file dialogs put their result into the box, so the same handlers store it.
 */
#include "generation/HtmlPage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/CharsetList.h"
#include "objects/OptionControls.h"
#include "platform/FileDialogs.h"
#include "platform/PopupEdit.h"
#include "platform/SettingsStore.h"
#include "platform/TextSpinBox.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>


using namespace OptionControls;

namespace {

const QString ImageFilter = QStringLiteral("Web images (*.bmp *.gif *.jpg *.jpeg *.png)");
const QString IconFilter = QStringLiteral("Icon files (*.ico)");
// Group and name under which the divider's position is kept; SplitHtmlPage both reads and writes
// it, so the two must stay the same for a stored split to be found again.
const QString SplitKey = QStringLiteral("splHTML");
const QString SplitPosition = QStringLiteral("Position");
// The multi-language editor's entry of the site title.
constexpr int SiteTitleProperty = 7;

QToolButton* EllipsisButton(const char* Name, const QString& Hint)
{
    auto* button = Named(new QToolButton, Name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(Hint);
    return button;
}

QString LongPath(const QString& Path)
{
    // Starts empty, so the box shows nothing if GetLongPath leaves the result untouched.
    QString longPath;
    GetLongPath(Path, longPath);
    return longPath;
}

// The part of a charset list entry, by its text: the first whose charset is
// Charset exactly.
const TCharsetEntry* CharsetEntry(const QString& Charset)
{
    // The comparison is case-sensitive, and a charset outside the list gives null, which
    // CbBxCharSetChange turns into code page 0.
    for (const TCharsetEntry& entry : CharsetList::Entries())
        if (entry.Charset == Charset)
            return &entry;
    return nullptr;
}

} // namespace

void HtmlPage::setupHtmlPage(QWidget* General, QWidget* Holder)
{
    QFormLayout* rows = AddRows(General);
    CbBxCharSet = Named(new PopupEdit, "CbBxCharSet");
    CbBxCharSet->setText(QStringLiteral("iso-8859-1"));
    AddRow(rows, QStringLiteral("Charset"), CbBxCharSet);
    EditHTMLTitle = Named(new QLineEdit, "EditHTMLTitle");
    EditHTMLTitleButton = EllipsisButton("EditHTMLTitleButton", QStringLiteral("Multi-language"));
    AddRow(rows, QStringLiteral("Title"), EditHTMLTitle, EditHTMLTitleButton);
    cbFontName = Named(new PopupEdit, "cbFontName");
    AddRow(rows, QStringLiteral("Font"), cbFontName);
    CbBxFontSize = Named(new TextSpinBox, "CbBxFontSize");
    AddRow(rows, QStringLiteral("Size (px)"), CbBxFontSize);
    edHeaderSiteLogo = Named(new QLineEdit, "edHeaderSiteLogo");
    edHeaderSiteLogoButton = EllipsisButton("edHeaderSiteLogoButton", QStringLiteral("Browse"));
    AddRow(rows, QStringLiteral("Site header logo"), edHeaderSiteLogo, edHeaderSiteLogoButton);
    edFooterText = Named(new QLineEdit, "edFooterText");
    edFooterTextButton = EllipsisButton("edFooterTextButton", QStringLiteral("Multi-language"));
    AddRow(rows, QStringLiteral("Site footer text"), edFooterText, edFooterTextButton);
    edSiteIcon = Named(new QLineEdit, "edSiteIcon");
    edSiteIconButton = EllipsisButton("edSiteIconButton", QStringLiteral("Browse"));
    AddRow(rows, QStringLiteral("Site icon"), edSiteIcon, edSiteIconButton);
    // The stretch takes the spare height below the rows and keeps them together at the top.
    if (auto* layout = qobject_cast<QVBoxLayout*>(General->layout()))
        layout->addStretch(1);

    // The charset list belongs to the main form; CbBxCharSetCloseUp reads the chosen row from this
    // same list.
    form()->AttachPopupList(CbBxCharSet, form()->LMDListBox1);
    SplitHtmlPage();
    BuildFontList(Holder);
    ConnectHtmlPage();
    UpdateLanguageButtons();
}

// Moves the settings tabs and the preview out of the tab page into a splitter. The order of the
// two addWidget calls matters: index 0 is the boxes and index 1 the preview, both for the stretch
// factors and for setSizes. TabHTML must already have a layout.
void HtmlPage::SplitHtmlPage()
{
    TMainForm* window = form();
    splHTML = Named(new QSplitter(Qt::Horizontal, window->TabHTML), "splHTML");
    splHTML->setChildrenCollapsible(false);
    splHTML->addWidget(window->pcHTML);
    splHTML->addWidget(window->plWB);
    window->TabHTML->layout()->addWidget(splHTML);
    // A widened window widens the preview, not the boxes.
    splHTML->setStretchFactor(0, 0);
    splHTML->setStretchFactor(1, 1);
    // The split is set once the splitter has its first width: the stored one,
    // else the boxes at their natural width and the preview the rest. The
    // preview has no natural width of its own, so without this it is squeezed
    // to a sliver.
    auto placed = std::make_shared<bool>(false);
    // The handler outlives this function, so the flag is shared and kept alive by the lambda's
    // copy. Only the first resize with a real width places the divider; later ones are left to the
    // stretch factors.
    OnEvent(splHTML, QEvent::Resize, [this, placed] {
        if (*placed || splHTML->width() <= 0)
            return;
        *placed = true;
        // With a width of 1005 and a handle of 5, 1000 remain. A stored 300 gives 300 and 700. A
        // stored 0, or one of 1000 or more that would leave the preview nothing, falls back to the
        // boxes' minimum hint, capped at half: a hint of 380 gives 380 and 620, a hint of 700
        // gives 500 and 500.
        const int available = splHTML->width() - splHTML->handleWidth();
        int position = SettingsStore().readInteger(SplitKey, SplitPosition, 0);
        if (position <= 0 || position >= available)
            position = std::min(form()->pcHTML->minimumSizeHint().width(), available / 2);
        splHTML->setSizes({position, available - position});
    });
    // Qt emits this when the handle is moved, not for setSizes, so the fallback position above is
    // not stored as if the user had chosen it.
    QObject::connect(splHTML, &QSplitter::splitterMoved, splHTML,
                     [](int Position) { SettingsStore().writeInteger(SplitKey, SplitPosition, Position); });
}

void HtmlPage::BuildFontList(QWidget* Holder)
{
    LMDFontListBox1 = Named(new QTreeWidget(Holder), "LMDFontListBox1");
    LMDFontListBox1->setColumnCount(2);
    LMDFontListBox1->setHeaderHidden(true);
    // The empty entry stands for no font and sorts first.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.prepend(QString());
    for (const QString& family : families) {
        // Column 0 holds the name that cbFontNameCloseUp reads back; column 1 is a sample drawn in
        // the font itself. Passing the tree as parent both adds the item and gives the tree
        // ownership.
        auto* item = new QTreeWidgetItem(LMDFontListBox1, {family, family.isEmpty() ? QString() : QStringLiteral("Abc")});
        if (!family.isEmpty())
            item->setFont(1, QFont(family));
    }
    LMDFontListBox1->header()->resizeSection(0, 180);
    LMDFontListBox1->setMinimumSize(260, 240);
    LMDFontListBox1->hide();
    form()->SharePopupListHandlers(LMDFontListBox1);
    cbFontName->setPopupControl(LMDFontListBox1);
}

// The lambdas capture this page, so it must live as long as the controls can still emit signals.
void HtmlPage::ConnectHtmlPage()
{
    OnChange(CbBxCharSet, &QLineEdit::textChanged, [this] { CbBxCharSetChange(); });
    // The close-up handler reads and writes the project's code page, so it runs only when a
    // project is loaded.
    QObject::connect(CbBxCharSet, &PopupEdit::closeUp, CbBxCharSet, [this](bool accepted) {
        if (HasModelProject())
            RunHandler([this, accepted] { CbBxCharSetCloseUp(accepted); });
    });
    OnChange(EditHTMLTitle, &QLineEdit::textChanged, [this] { EditHTMLTitleChange(); });
    OnChange(edFooterText, &QLineEdit::textChanged, [this] { edFooterTextChange(); });
    OnChange(edHeaderSiteLogo, &QLineEdit::textChanged, [this] { edHeaderSiteLogoChange(); });
    OnChange(edSiteIcon, &QLineEdit::textChanged, [this] { edSiteIconChange(); });
    OnChange(cbFontName, &QLineEdit::textChanged, [this] { cbFontNameChange(); });
    OnChange(CbBxFontSize, &TextSpinBox::textChanged, [this] { CbBxFontSizeChange(); });
    QObject::connect(cbFontName, &PopupEdit::popup, cbFontName, [this] { cbFontNamePopup(); });
    QObject::connect(cbFontName, &PopupEdit::closeUp, cbFontName, [this](bool accepted) { cbFontNameCloseUp(accepted); });
    for (QToolButton* button : {EditHTMLTitleButton, edFooterTextButton})
        QObject::connect(button, &QToolButton::clicked, button, [this] { RunHandler([this] { EditHTMLTitleButtonClick(); }); });
    OnChange(edHeaderSiteLogoButton, &QToolButton::clicked, [this] { edHeaderSiteLogoButtonClick(); });
    OnChange(edSiteIconButton, &QToolButton::clicked, [this] { edSiteIconButtonClick(); });
}

// Runs at setup and again whenever the page is shown, so an editor handler installed after setup
// enables the buttons at the next show.
void HtmlPage::UpdateLanguageButtons()
{
    const bool editor = bool(HtmlPageHandlers.ShowPropertyEditor);
    EditHTMLTitleButton->setEnabled(editor);
    edFooterTextButton->setEnabled(editor);
}

void HtmlPage::TabHTMLShow()
{
    if (!HasModelProject())
        return;
    form()->ShowProjectTheme();
    // Showing the page reads the project; only the font size repair writes.
    const QSignalBlocker blockTitle(EditHTMLTitle), blockCharset(CbBxCharSet), blockFont(cbFontName),
        blockSize(CbBxFontSize), blockLogo(edHeaderSiteLogo), blockFooter(edFooterText), blockIcon(edSiteIcon);
    // The blockers last to the end of the function and so cover ShowSiteLogo too. Without them,
    // setting the charset text would run CbBxCharSetChange and replace the project's code page
    // with the listed one.
    EditHTMLTitle->setText(ModelProject->Get_HtmlTitle());
    CbBxCharSet->setText(ModelProject->Get_Charset());
    cbFontName->setText(ModelProject->Get_FontName());
    // A size that is not a number, such as an empty one, is replaced in the project before it is
    // shown, so the box and the project agree.
    if (!IsFloat(ModelProject->Get_FontSize()))
        ModelProject->Set_FontSize(QStringLiteral("14"));
    CbBxFontSize->setText(ModelProject->Get_FontSize());
    form()->ShowUserStylesheet();
    edHeaderSiteLogo->setText(LongPath(ModelProject->Get_SiteLogo()));
    edFooterText->setText(ModelProject->Get_FooterText());
    edSiteIcon->setText(LongPath(ModelProject->Get_SiteIcon()));
    form()->ShowUserStyles();
    ShowSiteLogo();
    UpdateLanguageButtons();
    form()->RequestPreviewRefresh();
}

// Needs a project. Called while the logo box's signals are not blocked, a differing text would run
// edHeaderSiteLogoChange and store the long path in the project.
void HtmlPage::ShowSiteLogo()
{
    edHeaderSiteLogo->setEnabled(true);
    edFooterText->setEnabled(true);
    edHeaderSiteLogo->setText(LongPath(ModelProject->Get_SiteLogo()));
}

// Runs on each change of the text, typing included, so the three charset fields always receive the
// same value.
void HtmlPage::CbBxCharSetChange()
{
    const QString charset = CbBxCharSet->text();
    ModelProject->Set_Charset(charset);
    ModelProject->Set_CharsetMirror2(charset);
    ModelProject->Set_CharsetMirror1(charset);
    // Stays 0 when the text is not a listed charset, as with a half-typed name, and that 0 is
    // stored as well.
    int codePage = 0;
    if (const TCharsetEntry* entry = CharsetEntry(charset))
        TryParseInteger(entry->CodePage, codePage);
    ModelProject->Set_CodePage(codePage);
    form()->RequestPreviewRefresh();
}

// The code page is written before the text on purpose to note: if the text differs, setting it
// runs CbBxCharSetChange, which stores the code page of the first entry with that charset. If the
// box already shows the charset, no change is signalled and the code page of the chosen row
// stands. A project whose code page is 0 is left alone by the first step.
void HtmlPage::CbBxCharSetCloseUp(bool Accepted)
{
    if (!Accepted)
        return;
    const QTreeWidget* list = form()->LMDListBox1;
    const QString codePageText = form()->SelectedItemPart(list, 2);
    int codePage = 0;
    if (!codePageText.isEmpty() && ModelProject->Get_CodePage() > 0 && TryParseInteger(codePageText, codePage))
        ModelProject->Set_CodePage(codePage);
    CbBxCharSet->setText(form()->SelectedItemPart(list, 1));
}

// Stored at each edit, like the footer, logo and icon below; none of these four asks for a preview
// refresh.
void HtmlPage::EditHTMLTitleChange()
{
    ModelProject->Set_HtmlTitle(EditHTMLTitle->text());
}

void HtmlPage::edFooterTextChange()
{
    ModelProject->Set_FooterText(edFooterText->text());
}

void HtmlPage::edHeaderSiteLogoChange()
{
    ModelProject->Set_SiteLogo(edHeaderSiteLogo->text());
}

void HtmlPage::edSiteIconChange()
{
    ModelProject->Set_SiteIcon(edSiteIcon->text());
}

void HtmlPage::EditHTMLTitleButtonClick()
{
    // The button's state is only brought up to date at setup and on showing the page, so the
    // handler is tested again before the call.
    if (HtmlPageHandlers.ShowPropertyEditor)
        HtmlPageHandlers.ShowPropertyEditor(SiteTitleProperty);
}

void HtmlPage::cbFontNameChange()
{
    ModelProject->Set_FontName(cbFontName->text());
    form()->RequestPreviewRefresh();
}

// The text is stored unchecked, even when empty or half typed; the next TabHTMLShow turns anything
// that is not a number into 14.
void HtmlPage::CbBxFontSizeChange()
{
    ModelProject->Set_FontSize(CbBxFontSize->text());
    form()->RequestPreviewRefresh();
}

void HtmlPage::cbFontNamePopup()
{
    // Forgets the previous pick, so accepting without choosing a row does not bring back an
    // earlier font.
    LMDFontListBox1->clearSelection();
    LMDFontListBox1->setCurrentItem(nullptr);
    form()->PlacePopupForm(cbFontName);
}

void HtmlPage::cbFontNameCloseUp(bool Accepted)
{
    if (!Accepted)
        return;
    // Accepting with no row selected gives an empty text, the same as choosing the empty entry: no
    // font.
    const QList<QTreeWidgetItem*> selected = LMDFontListBox1->selectedItems();
    cbFontName->setText(selected.isEmpty() ? QString() : selected.first()->text(0));
}

// Shared by the logo and icon buttons, which pass the project's getter and setter as member
// pointers. The stored path decides the folder the dialog opens in, and a cancelled dialog changes
// nothing.
void HtmlPage::ChooseFileInto(QLineEdit* Box, QString (_KWDProject::*Read)() const,
                              void (_KWDProject::*Write)(QString), const QString& Filter)
{
    const QString folder = FileDialogs::StartingFolder((ModelProject.get()->*Read)());
    const QString file = FileDialogs::OpenFile(form(), QString(), folder, Filter);
    if (file.isEmpty())
        return;
    // The box's change stores the name; a file that exists is stored once more.
    Box->setText(file);
    // Setting a text the box already shows signals no change. If the project holds a short path
    // and the box its long form, choosing that same file is stored only by this direct write.
    if (QFileInfo(file).isFile())
        (ModelProject.get()->*Write)(file);
}

void HtmlPage::edHeaderSiteLogoButtonClick()
{
    ChooseFileInto(edHeaderSiteLogo, &_KWDProject::Get_SiteLogo, &_KWDProject::Set_SiteLogo, ImageFilter);
}

void HtmlPage::edSiteIconButtonClick()
{
    ChooseFileInto(edSiteIcon, &_KWDProject::Get_SiteIcon, &_KWDProject::Set_SiteIcon, IconFilter);
}

