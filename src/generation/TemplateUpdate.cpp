/*
 * Brings the project's template package and the script module up to date, without blocking the
 * window during the transfers. Control passes along a chain of callbacks: StartTemplateCheck asks
 * for a version, versionAnswered compares it and asks for the package, and packageArrived hands
 * the bytes to updateFromPackage. FBusy stays set along the chain, so the start-up check and the
 * menu command cannot overlap. endCheck comes after any report, because the report reads
 * UpdateMode. Failures inside updateFromPackage travel as exceptions, which packageArrived turns
 * into a report.
 */
#include "generation/TemplateUpdate.h"

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "generation/InternetConnection.h"
#include "generation/ProcessTools.h"
#include "kwd/TemplatePackage.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

const QString GeneralSection = QStringLiteral("Settings\\General");
const QString ScriptModule = QStringLiteral("vexlon.js");
// 16 MiB, the limit for the unpacked script module; the template package has its own limit in the
// class.
const qint64 MaxModuleSize = 16 * 1024 * 1024;
const int MaxShownAnswer = 300;
const int StatusPanel = 3;

struct ZipCloser
{
    // zip_discard closes the archive without writing anything back, which suits one opened only
    // for reading. The unique_ptr also calls it when fail throws, but not for a null pointer.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The steps of an update report failure through this exception. packageArrived catches it and puts
// "Failed to update template: " before the text, so a caller outside that path would need its own
// handler.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

bool isLoopback(const QString& host)
{
    // A numeric address is parsed and no name lookup takes place. A host name other than localhost
    // gives a null address, which is not loopback.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// The base name and extension of the default package with "update" between
// them: "vexlon2018update.zip".
QString updatePackageName()
{
    // completeBaseName drops only the last extension, so further dots stay: "a.b.zip" would give
    // "a.bupdate.zip".
    const QFileInfo name(TemplateZipName);
    return name.completeBaseName() + QStringLiteral("update.") + name.suffix();
}

// The service's answer as shown to the user: plain text, one line, cut short.
QString shownAnswer(const QString& text)
{
    // Line breaks and runs of blanks are folded before the length is measured. An answer that
    // still has 400 characters is shown as its first 300 and three dots.
    QString shown = text.simplified();
    if (shown.size() > MaxShownAnswer)
        shown = shown.left(MaxShownAnswer) + QStringLiteral("...");
    return shown;
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // For an entry made on Unix the upper 16 bits of the attributes hold the file mode. A mode of
    // octal 120777 masked with S_IFMT leaves 120000, which is S_IFLNK, so the entry is a link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Takes the template package and the script module from the update package
// into Folder; nothing else of it is unpacked. An entry that could write
// anywhere else refuses the whole package.
void unpackUpdate(const QString& zipFile, const QString& folder)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code));
    if (!archive)
        fail(QStringLiteral("the downloaded package is not a zip file."));
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Entries that are not wanted are judged too, before they are skipped. A wanted file may
    // already be written when a later entry is refused; it lies in the caller's temporary folder
    // and is removed with it.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0)
            fail(QStringLiteral("the downloaded package cannot be read."));
        const QString name = QString::fromUtf8(stat.name);
        if (!TTemplatePackage::isSafeEntryPath(name) || isSymbolicLink(archive.get(), zip_uint64_t(i)))
            fail(QStringLiteral("the downloaded package holds an entry that is not allowed: ") + name);
        const bool wanted = name == TemplateZipName || name == ScriptModule;
        if (!wanted)
            continue;
        const qint64 limit = name == ScriptModule ? MaxModuleSize : TemplateUpdate::MaxPackageSize;
        // The stated size sets the size of the buffer below, so an entry that does not state one
        // is refused here.
        if (!(stat.valid & ZIP_STAT_SIZE) || qint64(stat.size) > limit)
            fail(name + QStringLiteral(" in the downloaded package is too large."));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        // An entry that cannot be opened counts as a read of -1 and fails the same comparison as a
        // short read. It is closed before that comparison, because fail throws.
        const zip_int64_t read = file ? zip_fread(file, data.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        QString error;
        if (read != zip_int64_t(stat.size))
            fail(name + QStringLiteral(" in the downloaded package cannot be read."));
        if (!AtomicFile::write(folder + QLatin1Char('/') + name, data, error))
            fail(error);
    }
}

// The user's own folder of updated template packages.
QString userTemplateFolder()
{
    const QString folder = DataFolders::userFolder(QStringLiteral("templates"));
    // mkpath also succeeds when the folder exists already. updateFromPackage appends file names to
    // the returned text without adding a separator.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("The folder %1 could not be created.").arg(folder));
    return folder;
}

// Copies Source over Target whole or not at all.
void copyOver(const QString& source, const QString& target)
{
    // The source is opened before the target is written, so a source that cannot be opened leaves
    // the target untouched.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    QString error;
    if (!AtomicFile::write(target, in.readAll(), error))
        fail(error);
}

} // namespace

TemplateUpdate::TemplateUpdate() = default;
TemplateUpdate::~TemplateUpdate() = default;

void TemplateUpdate::setupTemplateUpdate()
{
    // download uses the manager without testing it, so this setup has to run before the first
    // check.
    FNetwork = std::make_unique<QNetworkAccessManager>();
    TMainForm* f = form();
    f->UpdateThreadRunning = [this] { return IsCheckingTemplate(); };
    QObject::connect(f->barButton(QStringLiteral("dxBarBtnUpdateTemplate")), &QAction::triggered, f,
                     [this] { dxBarBtnUpdateTemplateClick(); });
    QObject::connect(f->barButton(QStringLiteral("dxBarBtnDeleteTemplateCache")), &QAction::triggered, f,
                     [this] { dxBarBtnDeleteTemplateCacheClick(); });
}

void TemplateUpdate::setBusy(bool Busy)
{
    // The flag is what the entry points test. The disabled command only shows the same state to
    // the user, and it may be absent.
    FBusy = Busy;
    if (QAction* command = form()->barButton(QStringLiteral("dxBarBtnUpdateTemplate")))
        command->setEnabled(!Busy);
}

void TemplateUpdate::endCheck()
{
    // Mode 0 drops reports, so this must follow the last ShowUpdateTemplateStatus of a check.
    UpdateMode = 0;
    setBusy(false);
}

// ------------------------------------------------------------------ starting

void TemplateUpdate::StartTemplateUpdateOnStart()
{
    // The setting is stored as text and counts as on when it is absent.
    const QString onStart =
        SettingsStore().readString(GeneralSection, QStringLiteral("UpdateTemplateOnStart"), QStringLiteral("True"));
    if (!IsInternetAvailable() || !TrueFalseToBool(onStart) || FBusy)
        return;
    // Set before the check starts, because the check can report at once, for example when the
    // address is refused.
    UpdateMode = -1;
    StartTemplateCheck();
}

void TemplateUpdate::dxBarBtnUpdateTemplateClick()
{
    if (FBusy)
        return;
    UpdateMode = 1;
    StartTemplateCheck();
}

bool TemplateUpdate::IsAllowedAddress(const QUrl& Url)
{
    const QString scheme = Url.scheme().toLower();
    if (!Url.isValid() || Url.host().isEmpty())
        return false;
    // Https passes for any host and plain http only for this machine; another scheme, such as ftp,
    // is refused.
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(Url.host()));
}

QUrl TemplateUpdate::serviceUrl(const QString& Path) const
{
    // The path is appended as it stands, so TemplateBaseUrl has to end with its own separator.
    return QUrl(TemplateBaseUrl + Path);
}

void TemplateUpdate::StartTemplateCheck()
{
    // The package's comment holds its version. Without a project, a package file or that comment
    // there is nothing to compare, and the check ends silently before it becomes busy.
    const QString package = ModelProject ? ModelProject->Get_TemplateFile() : QString();
    if (package.isEmpty() || !QFileInfo(package).isFile() || TTemplatePackage::comment(package).isEmpty())
        return;
    const QUrl check = serviceUrl(QStringLiteral("check.php?t=") + updatePackageName());
    // From here on each way out has to pass through endCheck, or the command would stay disabled.
    setBusy(true);
    // Tested once per check: the package address is later built by serviceUrl from the same base,
    // so the answer holds for it too.
    if (!IsAllowedAddress(check)) {
        ShowUpdateTemplateStatus(QStringLiteral("Failed to get version number from server: the template service "
                                                "must be reached over https: ") +
                                     check.toString(),
                                 mtError);
        endCheck();
        return;
    }
    form()->statusPanel(StatusPanel)->setText(QStringLiteral("Checking template..."));
    download(check, MaxAnswerSize, [this](QNetworkReply* reply, const QByteArray& data) { versionAnswered(reply, data); });
}

void TemplateUpdate::download(const QUrl& Url, qint64 MaxSize, const Received& Done)
{
    // The manager is shared, so the proxy is set anew for each request. A service on this machine
    // is reached directly.
    FNetwork->setProxy(isLoopback(Url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                              : QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkRequest request(Url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = FNetwork->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, MaxSize](qint64 received, qint64 total) {
        // The total is -1 while the size is unknown, so the bytes received are tested as well. A
        // stated total that is too large stops the transfer early.
        if (received > MaxSize || total > MaxSize) {
            // Set before abort, because abort can emit finished at once, and failureText reads the
            // property from there.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, form(), [reply, Done] {
        // deleteLater keeps the reply alive while Done reads its error and property. After a
        // failure Done receives empty data, so it has to look at the error first.
        reply->deleteLater();
        Done(reply, reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray());
    });
}

namespace {
QString failureText(QNetworkReply* reply)
{
    // An oversized answer was aborted by download and would otherwise show Qt's text for a
    // cancelled operation.
    return reply->property("tooLarge").toBool() ? QStringLiteral("the answer is too large.") : reply->errorString();
}
}

// ------------------------------------------------------------------ the answers

void TemplateUpdate::versionAnswered(QNetworkReply* Reply, const QByteArray& Data)
{
    if (Reply->error() != QNetworkReply::NoError) {
        ShowUpdateTemplateStatus(QStringLiteral("Failed to get version number from server: ") + failureText(Reply),
                                 mtError);
        endCheck();
        return;
    }
    const QString text = QString::fromUtf8(Data).trimmed();
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    if (!version.match(text).hasMatch()) {
        ShowUpdateTemplateStatus(text.isEmpty() ? QStringLiteral("Failed to get version number from server.")
                                                : shownAnswer(text),
                                 mtError);
        endCheck();
        return;
    }
    // The project is asked again, since it may have been closed or given another package while the
    // request ran.
    const QString package = ModelProject ? ModelProject->Get_TemplateFile() : QString();
    if (!QFileInfo(package).isFile()) {
        ShowUpdateTemplateStatus(package + QStringLiteral(" does not exist."), mtError);
        endCheck();
        return;
    }
    if (VersionNumber(text) <= VersionNumber(TTemplatePackage::comment(package))) {
        ShowUpdateTemplateStatus(QStringLiteral("Existing template is up-to-date."), mtInformation);
        endCheck();
        return;
    }
    // The check stays busy over the second request; packageArrived ends it.
    form()->statusPanel(StatusPanel)->setText(QStringLiteral("Downloading template..."));
    download(serviceUrl(updatePackageName()), MaxPackageSize,
             [this](QNetworkReply* reply, const QByteArray& data) { packageArrived(reply, data); });
}

void TemplateUpdate::packageArrived(QNetworkReply* Reply, const QByteArray& Data)
{
    if (Reply->error() != QNetworkReply::NoError) {
        ShowUpdateTemplateStatus(QStringLiteral("Failed to download template: ") + failureText(Reply), mtError);
        endCheck();
        return;
    }
    form()->statusPanel(StatusPanel)->setText(QStringLiteral("Updating template..."));
    // Lets the status text be painted before the unpacking, which runs on this thread and holds up
    // the window.
    QCoreApplication::processEvents();
    // A failed update becomes a report here, as an exception must not run on into Qt's event loop.
    try {
        updateFromPackage(Data);
    } catch (const std::exception& e) {
        ShowUpdateTemplateStatus(QStringLiteral("Failed to update template: ") + QString::fromStdString(e.what()),
                                 mtError);
    }
    endCheck();
}

void TemplateUpdate::updateFromPackage(const QByteArray& Data)
{
    // A private folder, removed whatever happens.
    QTemporaryDir work;
    if (!work.isValid())
        fail(work.errorString());
    QString error;
    const QString downloaded = work.filePath(updatePackageName());
    if (!AtomicFile::write(downloaded, Data, error))
        fail(error);
    const QString unpacked = work.filePath(QStringLiteral("work"));
    if (!QDir().mkpath(unpacked))
        fail(QStringLiteral("Cannot create ") + unpacked);
    unpackUpdate(downloaded, unpacked);

    const QString newPackage = unpacked + QLatin1Char('/') + TemplateZipName;
    const QString package = ModelProject ? ModelProject->Get_TemplateFile() : QString();
    // An update that holds only the script skips this block and goes on to the script below.
    if (QFileInfo(newPackage).isFile() && QFileInfo(package).isFile()) {
        const QString newVersion = TTemplatePackage::comment(newPackage);
        // The package's own comment decides, whatever version the service named. When it is not
        // newer, or the user declines, the method returns before the script is touched as well.
        if (!QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(newVersion).hasMatch())
            fail(QStringLiteral("the new template package is damaged or has no version."));
        const QString currentVersion = TTemplatePackage::comment(package);
        if (VersionNumber(newVersion) <= VersionNumber(currentVersion)) {
            ShowUpdateTemplateStatus(QStringLiteral("Existing template is up-to-date."), mtInformation);
            return;
        }
        if (!Dialogs::ConfirmOkCancel(QStringLiteral("New template found. Replace ") + package + QLatin1Char('?'))) {
            form()->statusPanel(StatusPanel)->clear();
            return;
        }
        // A package in a folder the user may not write (the install folder)
        // is updated in the user's own copy, which the project uses from now on.
        const QFileInfo current(package);
        const bool inPlace = DataFolders::isOwnWritable(current.path());
        const QString folder = inPlace ? current.path() + QLatin1Char('/') : userTemplateFolder();
        // The number goes between base name and suffix. With "vexlon2018.zip" and a VersionNumber
        // of 12 the backup is "vexlon201812.zip".
        const QString backup = folder + current.completeBaseName() + QString::number(VersionNumber(currentVersion)) +
            (current.suffix().isEmpty() ? QString() : QLatin1Char('.') + current.suffix());
        // The backup comes first: if it fails, copyOver throws and the package in use is still
        // unchanged. The new package then takes over the old one's file name.
        copyOver(package, backup);
        copyOver(newPackage, folder + current.fileName());
        if (!inPlace) {
            ModelProject->Set_TemplateFile(folder + current.fileName());
            form()->TemplateFileOpenEdit->setText(folder + current.fileName());
        }
    }
    QString installPath =
        SettingsStore().readString(GeneralSection, QStringLiteral("InstallPath"), ProgramFolder);
    if (!installPath.endsWith(QLatin1Char('/')))
        installPath += QLatin1Char('/');
    // The script is replaced only where an installed copy exists; an install without the module
    // does not gain one.
    const QString newModule = unpacked + QLatin1Char('/') + ScriptModule;
    const QString moduleFolder = QStringLiteral("node/node_modules/vexlon");
    const QString module = installPath + moduleFolder + QLatin1Char('/') + ScriptModule;
    // An install folder that is not the user's to write gets the module in the
    // user's copy of its folder, which generation searches first.
    if (QFileInfo(newModule).isFile() && QFileInfo(module).isFile())
        copyOver(newModule, DataFolders::writable(moduleFolder, installPath) + ScriptModule);
    ShowUpdateTemplateStatus(QStringLiteral("Template updated."), mtInformation);
}

// ------------------------------------------------------------------ reporting

void TemplateUpdate::ShowUpdateTemplateStatus(const QString& Msg, TMsgDlgType MsgType)
{
    // The progress text is cleared before the box opens, so it does not stand behind it. MsgType
    // matters only here; the status hint takes the text alone.
    if (UpdateMode == 1) {
        form()->statusPanel(StatusPanel)->clear();
        Dialogs::MessageDlg(Msg, MsgType, mbOK);
    } else if (UpdateMode == -1) {
        // The hint timer's rule for an owner of none: a hint of none still
        // showing keeps its place.
        form()->ShowStatusHint(nullptr, Msg);
    }
}

// ------------------------------------------------------------------ the template cache

void TemplateUpdate::dxBarBtnDeleteTemplateCacheClick()
{
    QString folder;
    form()->GetTemplateCacheFolder(folder);
    // An empty name means there is no folder to delete, so nothing is asked.
    if (folder.isEmpty())
        return;
    if (!Dialogs::ConfirmOkCancel(
            QStringLiteral("Are you sure you want to delete %1?").arg(folder) +
            QStringLiteral("\r\n\r\nNote that all unzipped template files under the folder, modified or unmodifed, "
                           "will be deleted. This action cannot be undone.")))
        return;
    // Without this setting the files are deleted for good.
    if (SettingsStore().readBool(GeneralSection, QStringLiteral("MoveToRecycleBin"), false))
        QFile::moveToTrash(folder);
    else
        QDir(folder).removeRecursively();
    // Both ways of deleting are judged by whether the folder is still there, which also catches a
    // tree removed only in part.
    if (QFileInfo::exists(folder))
        Dialogs::MessageDlg(QStringLiteral("Failed to delete ") + folder, mtError, mbOK);
    else
        Dialogs::MessageDlg(QStringLiteral("The template cache has been deleted successfully."), mtInformation, mbOK);
}
