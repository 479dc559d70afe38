#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKwdHistoryItem;
class TChangeTracker;

// Saved versions of a project file, kept in the folder "<file>.history" beside
// it, one copy per save, newest first. A version is named by its file name in
// that folder and never reaches outside it. A history folder that is a
// symbolic link is refused: no version is written, listed or removed there.
class TProjectHistory
{
public:
    static constexpr int KeptVersions = 50;
    // From this size on, a save's version is kept after the save returns
    // (see TProjectHistoryWriter): its flush would cost about as much as the
    // save's own.
    static constexpr qsizetype BackgroundVersionBytes = 1024 * 1024;

    explicit TProjectHistory(const QString& projectFile);

    QString folder() const { return m_folder; }
    // Keeps a copy of the file as it is now and drops the versions beyond the
    // newest KeptVersions, all but `keep` (a version about to be reverted to).
    // False with a reason in error.
    bool addVersion(QString& error, const QString& keep = QString());
    // The same for the content just saved to the file: another running copy
    // may have replaced the file since, and its content is not this save's.
    bool addSavedVersion(const QByteArray& content, QString& error, const QString& keep = QString());
    // The versions, newest first, at most `maximum`.
    std::vector<std::shared_ptr<TKwdHistoryItem>> versions(int maximum) const;
    // Replaces the project file with the version (the current file becomes a
    // version first). False with a reason in error.
    bool revert(const QString& versionId, QString& error);
    // Removes what killed saves of versions left behind; the number removed.
    int removeStaleTemporaries() const;

private:
    QStringList versionFiles() const; // newest first
    void prune(const QString& keep) const;
    bool isVersionName(const QString& name) const;
    bool makeFolder(QString& error) const;
    bool folderIsLink() const;
    static QString newVersionStamp();

    QString m_projectFile;
    QString m_folder;
};
