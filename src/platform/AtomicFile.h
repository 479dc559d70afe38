#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Writes whole files or nothing: the bytes go to a temporary file beside the
// target, every write is checked, the file and then its folder are flushed to
// the disk, and only then is the temporary file renamed over the target. On
// any failure the temporary file is removed, the target stays as it was, and
// the reason is the system's own ("No space left on device").
namespace AtomicFile {

// A replaced file keeps its access; this is the access of a new file.
enum class Access
{
    Default,   // as the user's umask allows
    OwnerOnly, // read and write for the owner only (files that keep passwords)
};

// A temporary file older than this, held by no running save, is left over
// from a save that was killed.
constexpr int StaleTemporarySeconds = 60;

// Removes the temporary files a killed save left beside fileName (only
// ours: ".<name>.<random>.tmp", stale and held by no running save); the
// number removed. write() does it before each save.
int removeStaleTemporaries(const QString& fileName);
// The same for every file in folder whose name isOurs accepts.
int removeStaleTemporaries(const QString& folder, const std::function<bool(const QString&)>& isOurs);

// False with "Cannot write <file>: <reason>" in error; a file without write
// permission is refused ("the file is read-only") rather than replaced.
bool write(const QString& fileName, const QByteArray& data, QString& error, Access access = Access::Default);

// Writes and flushes the bytes to a temporary file beside fileName, which
// claimNew later turns into fileName and which removeStaleTemporaries removes
// when the claim never comes (a file written alongside another, for one name
// or none). Its path; empty with a reason in error on failure.
QString writeTemporary(const QString& fileName, const QByteArray& data, QString& error,
                       Access access = Access::Default);
// Renames a temporary from writeTemporary to fileName, which must not exist
// yet, and flushes the folder. False with exists set when the name was
// taken; false with a reason in error for any other failure.
bool claimNew(const QString& temporary, const QString& fileName, QString& error, bool& exists);

// A file written piece by piece while its content is made, with the same
// guarantees as write(). Once it is large, its pieces are written and flushed
// to the disk on a thread of its own meanwhile, so the disk works while the
// content is still being made and the last flush waits only for the rest.
// An unfinished temporary file is removed when the stream goes.
class Stream
{
public:
    Stream();
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // A temporary that commit() puts in fileName's place; refuses what write()
    // refuses. False with "Cannot write <file>: <reason>" in error.
    bool startReplacing(const QString& fileName, QString& error, Access access = Access::Default);
    // A temporary beside fileName that finishTemporary() hands over for
    // claimNew (see writeTemporary).
    bool startTemporary(const QString& fileName, QString& error, Access access = Access::Default);
    // A failure is kept for commit() and finishTemporary() to report. Once
    // the file is large, the bytes are written on the stream's thread: a
    // QByteArray is kept as it is (shared, not copied) until then.
    void append(const char* data, qsizetype size);
    void append(const QByteArray& data);
    // Flushes, renames over the file and flushes its folder. False with a
    // reason in error; the file then stays as it was.
    bool commit(QString& error);
    // Flushes and closes the temporary; its path, or empty with a reason in error.
    QString finishTemporary(QString& error);

private:
    struct State;
    std::unique_ptr<State> d;
};

// For files thrown away after the run that writes them (a generation's
// private folder): like write, whole or nothing, but nothing is flushed to
// the disk, which a crash would take with the folder anyway.
bool writeThrowaway(const QString& fileName, const QByteArray& data, QString& error,
                    Access access = Access::Default);

// For files a generation makes, which the next one makes again: whole or
// nothing and not flushed, like writeThrowaway, and the name itself is
// replaced: a symbolic link at fileName is replaced by the file, never
// followed (the program's own files, written by write(), keep their links).
bool writeGenerated(const QString& fileName, const QByteArray& data, QString& error);

} // namespace AtomicFile
