/*
 * Decides whether a connection string may be used, and asks the user when a string kept in the
 * project holds unusual settings. On the user-interface thread, allows checks where the string
 * comes from, gets a verdict, asks if there is no stored answer, and records the approval. Other
 * threads cannot ask, so they rely on those approvals and on stored answers. Answers are kept in
 * the settings store, while approvals and typed strings last for this run. An Opening object marks
 * the time a project is being loaded and collects the first refusal.
 */
#include "workspace/ConnectionConsent.h"

#include "app/Globals.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "workspace/StoredConnectionRule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace {

struct State
{
    // Guards all the members below. It is not recursive, so a method that holds it must not call
    // projectFile, noteRefusal or approve, which lock it themselves.
    QMutex mutex;
    QSet<QString> own;        // strings the user typed this run
    QSet<QString> approved;   // strings allowed on the user-interface thread this run
    QString openingFile;      // the project file being opened, if any
    bool opening = false;
    QString openingRefusal;
};

State& state()
{
    static State s;
    return s;
}

// Whether the string is one the open project keeps (its main database's or
// a linked database's): the program builds every other from single values.
bool comesFromProject(const QString& connectionString)
{
    // Without a model root or an open project, no string counts as the project's.
    const _KWDProjectPtr project = ModelRoot ? ModelRoot->Get_Project() : nullptr;
    if (!project)
        return false;
    if (const _KWDDatabasePtr database = project->Get_Database())
        if (database->Get_DbConnStr() == connectionString)
            return true;
    const _KWDDatabasesPtr links = project->Get_LinkDatabases();
    // Items count from 1, so with two links the loop reads items 1 and 2. A missing list ends it
    // at once.
    for (int i = 1; links && i <= links->Get_Count(); ++i)
        if (const _KWDLinkDatabasePtr link = links->Get_Item(i))
            if (link->Get_DbConnStr() == connectionString)
                return true;
    return false;
}

// These words are the stored form of an answer, so changing one would make answers already saved
// count as not given.
const QString Yes = QStringLiteral("Yes");
const QString No = QStringLiteral("No");

QString projectTitle(const QString& projectFile)
{
    return projectFile.isEmpty() ? QStringLiteral("This project") : QStringLiteral("The project %1").arg(projectFile);
}

} // namespace

const QString ConnectionConsent::AnswersSection = QStringLiteral("Settings\\ProjectConnections");

QString ConnectionConsent::AnswerKey(const QString& projectFile, const QString& connectionString)
{
    // One answer per project file and exact string; hashed, as settings keys
    // cannot hold a path and the string may hold a password.
    const QString file = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absoluteFilePath();
    // The line break keeps path and string apart, so "ab" with "c" and "a" with "bc" give
    // different keys. The path is absolute, so a project file that is moved or renamed is asked
    // about again.
    const QByteArray identity = (file + QLatin1Char('\n') + connectionString).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

QString ConnectionConsent::projectFile()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // While a project is being opened its own file counts, not the one in ProjectFileName.
    return s.opening ? s.openingFile : ProjectFileName;
}

void ConnectionConsent::markOwn(const QString& connectionString)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.own.insert(connectionString);
}

// Checks the cheapest grounds first: a string typed in this run, then a string without findings,
// then the stored answer. The findings text is filled only when the rule found something, so it is
// of use just for Refused and Unanswered.
ConnectionConsent::Verdict ConnectionConsent::verdictOf(const QString& projectFile, const QString& connectionString,
                                                        QString& findings)
{
    {
        // The inner block releases the lock before the rule and the settings store are used.
        State& s = state();
        QMutexLocker lock(&s.mutex);
        if (s.own.contains(connectionString))
            return Verdict::Allowed;
    }
    const QList<StoredConnectionRule::Finding> found = StoredConnectionRule::findings(connectionString);
    if (found.isEmpty())
        return Verdict::Allowed;
    findings = StoredConnectionRule::describe(found);
    const QString answer = SettingsStore().readString(AnswersSection, AnswerKey(projectFile, connectionString));
    if (answer == Yes)
        return Verdict::Allowed;
    // Stored text other than "Yes" or "No", empty text included, counts as no answer yet.
    return answer == No ? Verdict::Refused : Verdict::Unanswered;
}

QString ConnectionConsent::refusalText(const QString& projectFile, const QString& findings)
{
    // Both values go in with one arg call, so a "%2" inside a file name is not taken for a place
    // marker.
    return QStringLiteral("%1 was not connected to its database: its connection string holds settings you have not "
                          "allowed.\n\n%2\n\nTo connect, enter the connection yourself on the Database page, or for a linked "
                          "database in its dialog.")
        .arg(projectTitle(projectFile), findings);
}

void ConnectionConsent::noteRefusal(const QString& text)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Only the first refusal of an opening is kept. If the main database and then a linked one are
    // refused, the text about the main database remains. Outside an opening nothing is noted.
    if (s.opening && s.openingRefusal.isEmpty())
        s.openingRefusal = text;
}

bool ConnectionConsent::allowsWithoutAsking(const QString& connectionString, QString& refusal)
{
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        // This is how a background thread learns of a string that was approved on the
        // user-interface thread.
        if (s.approved.contains(connectionString))
            return true;
    }
    const QString file = projectFile();
    QString findings;
    // Unanswered is refused here just as Refused is, because no question can be shown. No answer
    // is stored, so the user can still be asked later.
    if (verdictOf(file, connectionString, findings) == Verdict::Allowed)
        return true;
    refusal = refusalText(file, findings);
    noteRefusal(refusal);
    return false;
}

bool ConnectionConsent::allows(const QString& connectionString, QString& refusal)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Dialogs may only be shown on the application's own thread, so other threads take the path
    // without a question, as does a process without an application object.
    if (!application || QThread::currentThread() != application->thread())
        return allowsWithoutAsking(connectionString, refusal);
    if (!comesFromProject(connectionString)) {
        // The approval is recorded even though no question was needed, so that a background thread
        // may use the same string afterwards.
        approve(connectionString);
        return true;
    }
    // Read once, so the question, the stored answer and the refusal text all refer to the same
    // file.
    const QString file = projectFile();
    QString findings;
    Verdict verdict = verdictOf(file, connectionString, findings);
    if (verdict == Verdict::Unanswered) {
        const QString question =
            QStringLiteral("%1 connects to its database with a connection string that holds settings the Database "
                           "page does not write:\n\n%2\n\nSuch settings can make the database driver load code into "
                           "this program or run SQL on your database. Connect with this connection string?")
                .arg(projectTitle(file), findings);
        // Any result but Yes is stored as "No". The next attempt with the same file and string is
        // then refused without a question.
        const bool yes = Dialogs::MessageDlg(question, mtWarning, mbYes | mbNo) == mrYes;
        SettingsStore().writeString(AnswersSection, AnswerKey(file, connectionString), yes ? Yes : No);
        verdict = yes ? Verdict::Allowed : Verdict::Refused;
    }
    if (verdict == Verdict::Allowed) {
        approve(connectionString);
        return true;
    }
    refusal = refusalText(file, findings);
    noteRefusal(refusal);
    return false;
}

void ConnectionConsent::approve(const QString& connectionString)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // The string alone is the entry, compared exactly, so a copy that differs in one space or in
    // letter case is not covered.
    s.approved.insert(connectionString);
}

ConnectionConsent::Opening::Opening(const QString& projectFile)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Keeps the state of an outer opening, since one may start inside another. Openings must end
    // in the reverse order of their start, as each puts back what it found.
    m_previousFile = s.opening ? s.openingFile : QString();
    m_previousRefusal = s.openingRefusal;
    s.opening = true;
    s.openingFile = projectFile;
    s.openingRefusal.clear();
}

ConnectionConsent::Opening::~Opening()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // If project B is opened within the opening of A, the end of B makes A's file and refusal
    // current again. B's refusal is lost then, so it has to be read before the object goes.
    s.opening = !m_previousFile.isEmpty();
    s.openingFile = m_previousFile;
    s.openingRefusal = m_previousRefusal;
}

QString ConnectionConsent::Opening::refusal() const
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Reads the shared state and not a member, so the answer belongs to the innermost opening. The
    // text is copied while the lock is held.
    return s.openingRefusal;
}
