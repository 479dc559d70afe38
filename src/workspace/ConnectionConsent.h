#pragma once

#include <QString>

// The user's say over connection strings that come with a project file (its
// main database and linked databases), before anything connects with them.
// A string that holds only what the Database page writes is used as it
// stands; any other is used only after the user's yes, asked once per project
// file and exact string and kept in the user's settings. What the user typed
// on the Database page or in the connection dialog is theirs and never asked
// about.
class ConnectionConsent
{
public:
    // Where the answers are kept, and the name of one answer there.
    static const QString AnswersSection;
    static QString AnswerKey(const QString& projectFile, const QString& connectionString);

    // True when the string may be used now; otherwise false with what the user
    // is told. Only a string the open project keeps is judged (the program
    // builds every other from single values, each enclosed); the user is
    // asked when they have not answered yet, so only the user-interface
    // thread may ask.
    static bool allows(const QString& connectionString, QString& refusal);
    // The same without asking, for connections made off the user-interface
    // thread: a string allowed there before, or one that needs no question;
    // a question not yet answered refuses.
    static bool allowsWithoutAsking(const QString& connectionString, QString& refusal);
    // The user typed or built this string: theirs for the rest of the run.
    static void markOwn(const QString& connectionString);

    // While a project file is opened its strings are judged as that file's,
    // and a refusal meanwhile is kept for the opening to tell.
    class Opening
    {
    public:
        explicit Opening(const QString& projectFile);
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
        // The refusal of a connection while opening; empty when none was refused.
        QString refusal() const;

    private:
        QString m_previousFile;
        QString m_previousRefusal;
    };

private:
    enum class Verdict { Allowed, Refused, Unanswered };
    static Verdict verdictOf(const QString& projectFile, const QString& connectionString, QString& findings);
    static QString projectFile();
    static QString refusalText(const QString& projectFile, const QString& findings);
    static void noteRefusal(const QString& text);
    static void approve(const QString& connectionString);
};
