#include "kwd/ProjectHistory.h"

#include "kwd/KwdHistoryItem.h"
#include "kwd/KwdProject.h"
#include "kwd/ProjectFile.h"
#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Version files are named by the moment of saving and a counter, so names sort by age.
const QRegularExpression VersionNamePattern(QStringLiteral("^(\\d{8}-\\d{6}-\\d{3})-(\\d+)\\.version$"));

QString timestampOf(const QString& name)
{
    const QRegularExpressionMatch match = VersionNamePattern.match(name);
    const QDateTime when = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TProjectHistory::TProjectHistory(const QString& projectFile)
    : m_projectFile(QFileInfo(projectFile).absoluteFilePath()), m_folder(m_projectFile + QStringLiteral(".history"))
{
}

bool TProjectHistory::isVersionName(const QString& name) const
{
    return VersionNamePattern.match(name).hasMatch();
}

bool TProjectHistory::folderIsLink() const
{
    struct stat info {};
    return ::lstat(QFile::encodeName(m_folder).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QStringList TProjectHistory::versionFiles() const
{
    // A linked history folder holds no versions of ours: reverting to one,
    // or pruning, would reach wherever the link points.
    if (folderIsLink())
        return {};
    // A link is no version we saved: it could bring any file into the project's place.
    // An empty or unreadable file (left by an older program killed while
    // saving) holds no version to revert to and takes no slot.
    struct Version
    {
        QString name;
        QString moment;
        qulonglong counter;
    };
    std::vector<Version> versions;
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch match = VersionNamePattern.match(file.fileName());
        if (match.hasMatch() && file.size() > 0 && file.isReadable())
            versions.push_back({file.fileName(), match.captured(1), match.captured(2).toULongLong()});
    }
    // Saves within one millisecond differ by their counter, which must count
    // as a number: version 10 of a moment is newer than version 9.
    std::sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
        return a.moment != b.moment ? a.moment > b.moment : a.counter > b.counter;
    });
    QStringList names;
    names.reserve(qsizetype(versions.size()));
    for (const Version& version : versions)
        names << version.name;
    return names;
}

bool TProjectHistory::addVersion(QString& error, const QString& keep)
{
    QByteArray content;
    if (!TProjectFile::readFile(m_projectFile, content, error)) {
        error = QStringLiteral("Cannot read %1: %2").arg(m_projectFile, error);
        return false;
    }
    return addSavedVersion(content, error, keep);
}

bool TProjectHistory::makeFolder(QString& error) const
{
    // Versions hold the project's passwords: they go into a folder of the
    // project's own, never to wherever a link points.
    if (folderIsLink()) {
        error = QStringLiteral("No version of %1 was kept: its history folder %2 is a symbolic link. "
                               "Versions hold the project's passwords and are kept only in a folder of its own; "
                               "replace the link with a folder to keep them again.")
                    .arg(QFileInfo(m_projectFile).fileName(), m_folder);
        return false;
    }
    // The project file's folder exists: only the history folder may be missing.
    const int made = ::mkdir(QFile::encodeName(m_folder).constData(), 0777) == 0 ? 0 : errno;
    if (made == EEXIST && !QFileInfo(m_folder).isDir()) {
        error = QStringLiteral("Cannot create the history folder %1: a plain file of that name is in its place (%2).")
                    .arg(m_folder, QString::fromLocal8Bit(std::strerror(made)));
        return false;
    }
    if (made != 0 && made != EEXIST) {
        error = QStringLiteral("Cannot create the history folder %1: %2.")
                    .arg(m_folder, QString::fromLocal8Bit(std::strerror(made)));
        return false;
    }
    return true;
}

QString TProjectHistory::newVersionStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

bool TProjectHistory::addSavedVersion(const QByteArray& content, QString& error, const QString& keep)
{
    if (!makeFolder(error))
        return false;
    removeStaleTemporaries();
    const QString stamp = newVersionStamp();
    const auto versionFile = [this, &stamp](int n) {
        return m_folder + QStringLiteral("/%1-%2.version").arg(stamp).arg(n);
    };
    // The version is written whole, once, under a temporary name and then
    // takes the first free counter of its moment, never replacing a version
    // another running copy saved in the same millisecond. A save killed on
    // the way leaves no version behind, not even an empty one.
    // A copy of a project file keeps its passwords too.
    const QString temporary = AtomicFile::writeTemporary(versionFile(1), content, error, AtomicFile::Access::OwnerOnly);
    if (temporary.isEmpty())
        return false;
    for (int n = 1;; ++n) {
        bool taken = false;
        if (AtomicFile::claimNew(temporary, versionFile(n), error, taken))
            break;
        if (!taken) {
            QFile::remove(temporary); // unclaimed: gone, whatever stopped the claim
            return false;
        }
    }
    prune(keep);
    return true;
}

int TProjectHistory::removeStaleTemporaries() const
{
    // A project without a history folder lists nothing; a linked one is not ours to clean.
    if (folderIsLink())
        return 0;
    return AtomicFile::removeStaleTemporaries(m_folder, [this](const QString& name) { return isVersionName(name); });
}

void TProjectHistory::prune(const QString& keep) const
{
    const QStringList names = versionFiles();
    for (int i = KeptVersions; i < names.size(); ++i) {
        if (names[i] != keep)
            QFile::remove(m_folder + QLatin1Char('/') + names[i]);
    }
}

std::vector<std::shared_ptr<TKwdHistoryItem>> TProjectHistory::versions(int maximum) const
{
    std::vector<std::shared_ptr<TKwdHistoryItem>> items;
    const QStringList names = versionFiles();
    for (int i = 0; i < names.size() && int(items.size()) < maximum; ++i) {
        auto item = std::make_shared<TKwdHistoryItem>(nullptr);
        item->props().set(QStringLiteral("Version"), QString::number(names.size() - i));
        item->props().set(QStringLiteral("Date"), timestampOf(names[i]));
        item->props().set(QStringLiteral("VersionId"), names[i]);
        items.push_back(item);
    }
    return items;
}

bool TProjectHistory::revert(const QString& versionId, QString& error)
{
    // The id comes from the caller: only a version file of this folder is taken.
    if (!isVersionName(versionId) || !versionFiles().contains(versionId)) {
        error = QStringLiteral("Version %1 of %2 was not found.").arg(versionId, QFileInfo(m_projectFile).fileName());
        return false;
    }
    QByteArray content;
    if (!TProjectFile::readFile(m_folder + QLatin1Char('/') + versionId, content, error)) {
        error = QStringLiteral("Cannot read version %1: %2").arg(versionId, error);
        return false;
    }
    // A damaged version must not replace a project file that still opens.
    TKwdProject check;
    QString problem;
    if (!TProjectFile::fromXml(content, check, problem)) {
        error = QStringLiteral("Version %1 of %2 cannot be opened: %3")
                    .arg(versionId, QFileInfo(m_projectFile).fileName(), problem);
        return false;
    }
    if (QFile::exists(m_projectFile) && !addVersion(error))
        return false;
    return TProjectFile::writeAtomically(m_projectFile, content, error, TFileAccess::OwnerOnly);
}
