/*
 * Builds the generation options as a column of rows, fills them from the open project and stores
 * edits back into the model. setupGeneratePage has to run first, because it creates the widgets
 * the loading methods and handlers use; from then on a Show event on the tab starts
 * TabGenerateShow. While that method fills the controls, FLoading is true, so the change signals
 * it causes do not write half-loaded values back. The load helpers therefore store the defaults
 * they choose in the model themselves.
 */
#include "generation/GeneratePage.h"

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "kwd/OutputFileCatalog.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/EventCallback.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ProjectSection = QStringLiteral("Settings\\Project");
// EditOutFileExtChange looks up each typed character in this string and refuses the text on the
// first hit.
const QString ForbiddenInFileNameText = QStringLiteral("\\/:*?\"<>|");

// ModelRoot is tested first because the second test calls through it. Handlers ask this before
// they touch ModelProject, as the controls stay usable with no project open.
bool hasProject()
{
    return ModelRoot && ModelRoot->Get_HasProject() && ModelProject;
}

// "/srv/sites" becomes "/srv/sites/", and a folder that already ends in a slash comes back
// unchanged. Empty text becomes "/", so callers for whom empty has a meaning test for it before
// calling.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

GeneratePage::GeneratePage() = default;
GeneratePage::~GeneratePage() = default;

// Wraps caption, control and button in one item widget, so hiding or disabling the returned item
// takes the whole row with it. The page must already have a layout, since the row is appended to
// it; rows appear in the order of the calls.
QWidget* GeneratePage::addRow(QWidget* page, const char* itemName, const QString& caption, QWidget* control,
                              QWidget* button)
{
    auto* item = new QWidget(page);
    item->setObjectName(QLatin1String(itemName));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, item);
        label->setMinimumWidth(140);
        label->setBuddy(control);
        row->addWidget(label);
    }
    control->setParent(item);
    // The stretch of 1 gives the spare width to the control, while label and button keep their own
    // size.
    row->addWidget(control, 1);
    if (button) {
        button->setParent(item);
        row->addWidget(button);
    }
    page->layout()->addWidget(item);
    return item;
}

void GeneratePage::setupGeneratePage(QWidget* Tab)
{
    // A box layout already on the tab is kept. The box type matters because addStretch at the end
    // needs it.
    auto* layout = qobject_cast<QBoxLayout*>(Tab->layout());
    if (!layout)
        layout = new QVBoxLayout(Tab);
    // Returns the pointer with its own type, so a control can be created, named and assigned in
    // one expression.
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    TemplateFileOpenEdit = named(new QLineEdit, "TemplateFileOpenEdit");
    TemplateFileButton = named(new QToolButton, "TemplateFileButton");
    TemplateFileButton->setText(QStringLiteral("..."));
    addRow(Tab, "lciTemplateFile", QStringLiteral("Template file"), TemplateFileOpenEdit, TemplateFileButton);
    BrowEditDestFolder = named(new QLineEdit, "BrowEditDestFolder");
    DestFolderButton = named(new QToolButton, "DestFolderButton");
    DestFolderButton->setText(QStringLiteral("..."));
    addRow(Tab, "lciDestFolder", QStringLiteral("Project folder"), BrowEditDestFolder, DestFolderButton);
    chkbxLowercase = named(new QCheckBox(QStringLiteral("Lowercase output file name")), "chkbxLowercase");
    addRow(Tab, "lciLowercase", QString(), chkbxLowercase);

    cbOutputFileName = named(new QComboBox, "cbOutputFileName");
    // The order is fixed: loadOutputFileName and cbOutputFileNameChange translate these positions
    // 0 to 3 to the stored styles. Position 0 reads "None" here but is stored as "Original".
    cbOutputFileName->addItems({QStringLiteral("None"), QStringLiteral("Prefix"), QStringLiteral("Infix"),
                                QStringLiteral("Suffix")});
    addRow(Tab, "lciOutputFileName", QStringLiteral("Output file name"), cbOutputFileName)->setVisible(false);
    EditOutFileExt = named(new QLineEdit, "EditOutFileExt");
    lciOutFileExt = addRow(Tab, "lciOutFileExt", QStringLiteral("Prefix/Infix/Suffix"), EditOutFileExt);
    lciOutFileExt->setVisible(false);

    rgWebServer = named(new QGroupBox, "rgWebServer");
    auto* choices = new QHBoxLayout(rgWebServer);
    rbKestrel = named(new QRadioButton(QStringLiteral("Kestrel")), "rbKestrel");
    rbOther = named(new QRadioButton(QStringLiteral("Other")), "rbOther");
    choices->addWidget(rbKestrel);
    choices->addWidget(rbOther);
    // The ids equal the indexes that WebServerIndex and rgWebServerChange work with.
    auto* group = new QButtonGroup(rgWebServer);
    group->addButton(rbKestrel, 0);
    group->addButton(rbOther, 1);
    // Checked before connectHandlers runs, so this first choice writes nothing to the model.
    rbKestrel->setChecked(true);
    lciWebServer = addRow(Tab, "lciWebServer", QStringLiteral("Testing web server"), rgWebServer);
    edTestingURL = named(new QLineEdit, "edTestingURL");
    lciTestingURL = addRow(Tab, "lciTestingURL", QStringLiteral("Testing root URL"), edTestingURL);
    chkbxBrowse = named(new QCheckBox(QStringLiteral("Browse after generation")), "chkbxBrowse");
    lciBrowse = addRow(Tab, "lciBrowse", QStringLiteral("Browse"), chkbxBrowse);
    edStartPage = named(new QLineEdit, "edStartPage");
    addRow(Tab, "lciStartPage", QStringLiteral("Start page"), edStartPage);
    chkPublish = named(new QCheckBox(QStringLiteral("Publish")), "chkPublish");
    lciPublish = addRow(Tab, "lciPublish", QString(), chkPublish);
    chkClearFolder = named(new QCheckBox(QStringLiteral("Clear project folder first")), "chkClearFolder");
    lciClearFolder = addRow(Tab, "lciClearFolder", QString(), chkClearFolder);

    BtnGenerate = named(new QPushButton(QStringLiteral("Generate")), "BtnGenerate");
    // Stays disabled until TabGenerateShow finds a project with at least one database.
    BtnGenerate->setEnabled(false);
    addRow(Tab, "lciGenerate", QString(), BtnGenerate);
    layout->addStretch(1);

    // Has to follow the creation of the controls, because it connects to each of them by pointer.
    connectHandlers();
    addMenuCommands(Tab);
    // The page loads whenever it becomes visible.
    new EventCallback(Tab, QEvent::Show, [this] { TabGenerateShow(); });
}

void GeneratePage::addMenuCommands(QWidget* Tab)
{
    // The page's own menu: the main menus already give T and D to other commands.
    GeneratePopupMenu = new QMenu(Tab);
    GeneratePopupMenu->setObjectName(QStringLiteral("GeneratePopupMenu"));
    TemplateSource1 = GeneratePopupMenu->addAction(QStringLiteral("&Template Source"));
    TemplateSource1->setObjectName(QStringLiteral("TemplateSource1"));
    DestinationFolder1 = GeneratePopupMenu->addAction(QStringLiteral("&Destination Folder"));
    DestinationFolder1->setObjectName(QStringLiteral("DestinationFolder1"));
    QObject::connect(TemplateSource1, &QAction::triggered, Tab, [this] { TemplateSource1Click(); });
    QObject::connect(DestinationFolder1, &QAction::triggered, Tab, [this] { DestinationFolder1Click(); });
    // With this policy Qt sends customContextMenuRequested instead of opening a menu itself. The
    // position arrives in the tab's coordinates, hence the mapping to the screen before the popup.
    Tab->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Tab, &QWidget::customContextMenuRequested, Tab,
                     [this, Tab](const QPoint& pos) { GeneratePopupMenu->popup(Tab->mapToGlobal(pos)); });
}

// Handlers on textChanged and toggled test FLoading, because setText and setChecked fire those
// signals too. Handlers on clicked need no such test, since Qt sends that signal for a user's
// click but not for setChecked. The control is also the context object, so a connection ends with
// its control.
void GeneratePage::connectHandlers()
{
    QObject::connect(TemplateFileButton, &QToolButton::clicked, TemplateFileButton, [this] { TemplateSource1Click(); });
    QObject::connect(DestFolderButton, &QToolButton::clicked, DestFolderButton, [this] { ExeBrowDestFolderDlg(); });
    QObject::connect(TemplateFileOpenEdit, &QLineEdit::textChanged, TemplateFileOpenEdit, [this](const QString& text) {
        if (!FLoading && hasProject())
            ModelProject->Set_TemplateFile(text);
    });
    QObject::connect(BrowEditDestFolder, &QLineEdit::textChanged, BrowEditDestFolder, [this](const QString& text) {
        if (FLoading || !hasProject())
            return;
        // An edit of the box sets both properties to the same text, so project folder and
        // application root move together.
        ModelProject->Set_ProjectFolder(text);
        ModelProject->Set_ApplicationRoot(text);
    });
    QObject::connect(chkbxLowercase, &QCheckBox::clicked, chkbxLowercase, [this](bool checked) {
        if (hasProject())
            ModelProject->Set_LowercaseFileNames(checked);
    });
    // Moving the choice fires toggled on both buttons, once with false and once with true. Testing
    // checked lets just the newly chosen one act: picking "Other" gives one call with 1 and none
    // with 0.
    QObject::connect(rbKestrel, &QRadioButton::toggled, rbKestrel, [this](bool checked) {
        if (!FLoading && checked)
            rgWebServerChange(0);
    });
    QObject::connect(rbOther, &QRadioButton::toggled, rbOther, [this](bool checked) {
        if (!FLoading && checked)
            rgWebServerChange(1);
    });
    QObject::connect(edTestingURL, &QLineEdit::textChanged, edTestingURL, [this](const QString& text) {
        if (!FLoading && hasProject())
            ModelProject->Set_TestingUrl(text.trimmed());
    });
    QObject::connect(chkbxBrowse, &QCheckBox::clicked, chkbxBrowse, [this] { chkbxBrowseClick(); });
    QObject::connect(edStartPage, &QLineEdit::textChanged, edStartPage, [this](const QString& text) {
        if (!FLoading && hasProject())
            ModelProject->Set_StartPage(text);
    });
    QObject::connect(chkPublish, &QCheckBox::clicked, chkPublish, [this](bool checked) {
        if (hasProject())
            ModelProject->Set_Publish(checked);
    });
    QObject::connect(chkClearFolder, &QCheckBox::clicked, chkClearFolder, [this](bool checked) {
        // Kept as a setting of the model root, as 1 or 0, and not as a project property;
        // TabGenerateShow reads it back through SettingAsBool.
        if (hasProject())
            ModelRoot->SetSetting(QStringLiteral("ClearFolder"), checked ? 1 : 0);
    });
    // The FLoading test sits inside the method here, because the enabling of the text row has to
    // follow the choice even during loading.
    QObject::connect(cbOutputFileName, qOverload<int>(&QComboBox::currentIndexChanged), cbOutputFileName,
                     [this] { cbOutputFileNameChange(); });
    QObject::connect(EditOutFileExt, &QLineEdit::textChanged, EditOutFileExt, [this] { EditOutFileExtChange(); });
}

// A name of blanks counts as no name. The web server, publish, browse and clear-folder rows are
// disabled until there is one.
bool GeneratePage::projectNamed() const
{
    return !ProjectName.trimmed().isEmpty();
}

// With user folder "/home/u" and a project name that safeFileName leaves as "Shop", the result is
// "/home/u/WebSites/Shop/". Without a name it is "/home/u/WebSites", with no slash at the end, so
// comparisons have to level the slash first.
QString GeneratePage::DefaultProjectFolder(const QString& AProjectName) const
{
    QString userFolder;
    form()->GetUserFolder(userFolder);
    const QString webSites = withSlash(userFolder) + QStringLiteral("WebSites");
    if (AProjectName.trimmed().isEmpty())
        return webSites;
    return webSites + QLatin1Char('/') + TOutputFileCatalog::safeFileName(AProjectName) + QLatin1Char('/');
}

int GeneratePage::WebServerIndex() const
{
    return rbOther->isChecked() ? 1 : 0;
}

// An index other than 1 selects Kestrel. Outside loading, a real change of choice also runs
// rgWebServerChange through the toggled handlers.
void GeneratePage::SetWebServerIndex(int Index)
{
    (Index == 1 ? rbOther : rbKestrel)->setChecked(true);
}

void GeneratePage::TabGenerateShow()
{
    // Without a project the controls keep what they show and just the button is switched off.
    if (!hasProject()) {
        EnableGenerateButton(false);
        return;
    }
    FLoading = true;
    loadTemplate();
    loadProjectFolder();
    loadOutputFileName();
    chkbxLowercase->setChecked(ModelProject->Get_LowercaseFileNames());
    const bool named = projectNamed();
    lciClearFolder->setEnabled(named);
    lciWebServer->setEnabled(named);
    lciPublish->setEnabled(named);
    lciBrowse->setEnabled(named);
    const int webServer = ModelProject->Get_WebServer();
    // The model counts servers from 1 and the page from 0: 1 gives 0, 2 gives 1, and an unset or
    // unknown number such as 0 or 7 falls back to 0, Kestrel.
    const int index = webServer == 1 || webServer == 2 ? webServer - 1 : 0;
    SetWebServerIndex(index);
    chkPublish->setChecked(ModelProject->Get_Publish());
    chkClearFolder->setChecked(SettingAsBool(ModelRoot->GetSetting(QStringLiteral("ClearFolder"))));
    chkbxBrowse->setChecked(ModelProject->Get_BrowseAfterGeneration());
    edTestingURL->setText(ModelProject->Get_TestingUrl());
    edStartPage->setText(ModelProject->Get_StartPage());
    FLoading = false;
    // Called directly because the toggled handlers were muted during loading. It runs after
    // FLoading is cleared and also writes the number back, so a stored 0 becomes 1 in the model.
    rgWebServerChange(index);
    EnableGenerateButton(ModelRoot->Get_DatabaseCount() > 0);
}

// A template the project names is shown and nothing else happens. Otherwise the "Template" setting
// wins, then the first search folder that holds the package, then the application's own templates
// folder; the result becomes the project's template.
void GeneratePage::loadTemplate()
{
    QString longPath;
    GetLongPath(ModelProject->Get_TemplateFile(), longPath);
    TemplateFileOpenEdit->setText(longPath);
    if (!ModelProject->Get_TemplateFile().isEmpty())
        return;
    // Without a template of its own the project takes the developer's
    // default, else the package the program ships.
    QString shipped = AppFolder + QStringLiteral("templates/") + TemplateZipName;
    // An update of it lives in the user's copy of the folder.
    for (const QString& folder : DataFolders::searchPath(QStringLiteral("templates")))
        if (QFileInfo(folder + TemplateZipName).isFile()) {
            // The first folder that has the file decides, so the order of the search path is the
            // order of preference.
            shipped = folder + TemplateZipName;
            break;
        }
    GetLongPath(SettingsStore().readString(ProjectSection, QStringLiteral("Template"), shipped), longPath);
    TemplateFileOpenEdit->setText(longPath);
    // The box's change handler is muted while loading, so the default would be lost without this
    // direct store.
    ModelProject->Set_TemplateFile(TemplateFileOpenEdit->text());
}

void GeneratePage::loadProjectFolder()
{
    const QString folder = ModelProject->Get_ProjectFolder();
    BrowEditDestFolder->setText(folder);
    QString userFolder;
    form()->GetUserFolder(userFolder);
    const QString defaultFolder = withSlash(userFolder) + QStringLiteral("WebSites");
    // The bare "WebSites" folder counts as no choice, so a named project moves to a subfolder of
    // its own. Slash and letter case are levelled first: "/home/u/websites" and
    // "/home/u/WebSites/" compare equal.
    if (!folder.isEmpty() && withSlash(folder).toUpper() != withSlash(defaultFolder).toUpper())
        return;
    BrowEditDestFolder->setText(DefaultProjectFolder(ProjectName));
    ModelProject->Set_ProjectFolder(BrowEditDestFolder->text());
}

void GeneratePage::loadOutputFileName()
{
    // An unknown or empty style falls to index 0. In that case the stored text is not loaded into
    // the box.
    const QString style = ModelProject->Get_OutputFileNameStyle();
    const int index = style == QLatin1String("Prefix") ? 1
        : style == QLatin1String("Infix")              ? 2
        : style == QLatin1String("Suffix")             ? 3
                                                        : 0;
    cbOutputFileName->setCurrentIndex(index);
    lciOutFileExt->setEnabled(index > 0);
    if (index > 0)
        EditOutFileExt->setText(ModelProject->Get_OutputFileExtension());
}

// Stores the choice counted from 1, so index 1 is saved as 2. The URL box needs three things at
// once: a named project, the choice "Other" and browsing switched on; its row needs just the first
// two.
void GeneratePage::rgWebServerChange(int Index)
{
    if (!hasProject())
        return;
    ModelProject->Set_WebServer(Index + 1);
    const bool named = projectNamed();
    lciTestingURL->setEnabled(named && Index == 1);
    edTestingURL->setEnabled(named && Index == 1 && ModelProject->Get_BrowseAfterGeneration());
}

void GeneratePage::chkbxBrowseClick()
{
    if (!hasProject())
        return;
    ModelProject->Set_BrowseAfterGeneration(chkbxBrowse->isChecked());
    // Server 2 is "Other" in the model's counting. The project name needs no test here: Qt keeps a
    // child disabled while its parent row is, and rgWebServerChange disables the row for an
    // unnamed project.
    edTestingURL->setEnabled(ModelProject->Get_WebServer() == 2 && ModelProject->Get_BrowseAfterGeneration());
}

void GeneratePage::cbOutputFileNameChange()
{
    const int index = cbOutputFileName->currentIndex();
    lciOutFileExt->setEnabled(index > 0);
    if (FLoading || !hasProject())
        return;
    static const QString Styles[] = {QStringLiteral("Original"), QStringLiteral("Prefix"), QStringLiteral("Infix"),
                                     QStringLiteral("Suffix")};
    // qBound keeps the lookup inside the table: a combo box with nothing selected reports -1,
    // which becomes 0, "Original".
    ModelProject->Set_OutputFileNameStyle(Styles[qBound(0, index, 3)]);
}

void GeneratePage::EditOutFileExtChange()
{
    if (FLoading || !hasProject())
        return;
    const QString text = EditOutFileExt->text();
    for (QChar c : text) {
        if (!ForbiddenInFileNameText.contains(c))
            continue;
        Dialogs::ShowError(QStringLiteral("Prefix/Infix/Suffix cannot contain \\ / : * ? \" < > |"));
        // Putting the old text back fires textChanged again, and FLoading stops that nested call
        // from storing anything. With "_v1" stored, typing "_v1:" shows the error and returns the
        // box to "_v1" with the cursor at its end.
        FLoading = true;
        EditOutFileExt->setText(ModelProject->Get_OutputFileExtension());
        EditOutFileExt->setCursorPosition(EditOutFileExt->text().size());
        FLoading = false;
        return;
    }
    ModelProject->Set_OutputFileExtension(text);
}

void GeneratePage::TemplateSource1Click()
{
    const QString current = TemplateFileOpenEdit->text();
    const QString folder = QFileInfo(current).absolutePath();
    // An empty path would resolve to the current directory, so it is tested apart; then, as for a
    // folder that is gone, the dialog gets no start folder.
    const QString start = !current.isEmpty() && QDir(folder).exists() ? folder : QString();
    const QString file = FileDialogs::OpenFile(dynamic_cast<QWidget*>(form()), QStringLiteral("Template file"), start,
                                               QStringLiteral("Zip file (*.zip *.ZIP)"));
    if (file.isEmpty())
        return;
    TemplateFileOpenEdit->setText(file);
    // Choosing the file already shown changes no text and fires no signal, so the path is stored
    // here as well.
    if (hasProject())
        ModelProject->Set_TemplateFile(file);
}

void GeneratePage::DestinationFolder1Click()
{
    ExeBrowDestFolderDlg();
}

void GeneratePage::ExeBrowDestFolderDlg()
{
    const QString folder = FileDialogs::SelectFolder(dynamic_cast<QWidget*>(form()),
                                                     QStringLiteral("Select project folder"));
    // An empty result leaves the box and the project as they were.
    if (folder.isEmpty())
        return;
    // Setting the text runs the change handler, which stores folder and root.
    BrowEditDestFolder->setText(folder);
}

void GeneratePage::EnableGenerateButton(bool Enabled)
{
    // The pointer is null until setupGeneratePage has run, and a call before that does nothing.
    if (BtnGenerate)
        BtnGenerate->setEnabled(Enabled);
}
