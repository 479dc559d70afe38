#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKwdHistoryItem;
class TChangeTracker;

// Saved versions of a project file, kept in the folder "<file>.history" beside
// it, one copy per save, newest first. A version is named by its file name in
// that folder and never reaches outside it.
class TProjectHistory
{
public:
    static constexpr int KeptVersions = 50;

    explicit TProjectHistory(const QString& projectFile);

    QString folder() const { return m_folder; }
    // Keeps a copy of the file as it is now. False with a reason in error.
    bool addVersion(QString& error);
    // The versions, newest first, at most `maximum`.
    std::vector<std::shared_ptr<TKwdHistoryItem>> versions(int maximum) const;
    // Replaces the project file with the version (the current file becomes a
    // version first). False with a reason in error.
    bool revert(const QString& versionId, QString& error);

private:
    QStringList versionFiles() const; // newest first
    void prune() const;
    bool isVersionName(const QString& name) const;

    QString m_projectFile;
    QString m_folder;
};
