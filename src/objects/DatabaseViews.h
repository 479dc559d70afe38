#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"

#include <QString>

class QSqlDatabase;

// Database views created, replaced, dropped and read directly on the
// project's database: MySQL, PostgreSQL and Oracle through the shared data
// module (dmUniDac), every other kind through a connection of its own from
// GetConnStr. Each call opens and closes its connection; errors are shown as
// "name: message" and make DoView return false.
class DatabaseViews : public virtual MainFormFeature
{
public:
    // Action is "CREATE", "ALTER", "DROP" or "SHOW". SHOW puts the view's
    // SELECT into SQL (false, SQL unchanged, when the database has no such
    // view; false, SQL empty, for kinds without a way to read it). CREATE on
    // the data module route gives AName back as the database lists it.
    bool DoView(const QString& Action, QString& AName, QString& SQL);
    // A name the database returned, without the project's identifier quotes.
    QString UnquotedName(const QString& AName) const;

    // The rule of UnquotedName for the given quotes.
    static QString UnquotedNameOf(const QString& AName, const QString& QuoteStart, const QString& QuoteEnd);
    // The message shown when a statement holds more than one statement.
    static const QString SingleStatementMessage;
    static const QString NameCharactersMessage;

private:
    bool doViewOnDataModule(const QString& Action, QString& AName, QString& SQL, TdbType Kind);
    bool doViewOnOwnConnection(const QString& Action, QString& AName, QString& SQL, TdbType Kind);
    // Runs the action's statements on a connection; raises EDatabaseError.
    // Returns false for a SHOW that found no view.
    bool runAction(QSqlDatabase& Db, const QString& Action, const QString& AName, QString& SQL, TdbType Kind);
    QString viewDefinition(const QString& Text, TdbType Kind) const;
    void showError(const QString& AName, const QString& Message) const;
};
