#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"

#include <QString>

#include <functional>

// The project's connection to its database: checking the Database page,
// connecting (a new project when none is open), storing the connection in the
// model, and removing the loaded database.
class DatabaseConnection : public virtual MainFormFeature
{
public:
    void BtnConnectClick();
    // Checks the page field by field; the first failing check shows its box,
    // moves the focus to its field and gives false. CheckDb adds the
    // database and schema checks.
    bool CheckConnectionInfo(bool CheckDb);
    // Connects the model with the page's values; the caller reads the
    // model's error text. Always true.
    bool CheckConnection(bool CloseFirst);
    void GetConnectionInfo(TConnectionInfo& Info) const;
    void StoreConnectionInfo(const TConnectionInfo& Info);

    // Drops the loaded database from the model; unless the program is closing,
    // also empties the tree and the database-dependent controls.
    void RemoveDB(bool CloseApp);

    // The Generate button is usable exactly while a database is loaded.
    void UpdateGenerateButton();

    // Seams for pages built elsewhere. The Generate page enables its button
    // through the first; the Security page tells whether its "Administrator
    // Login (Hard-coded)" and "Use Existing Table" boxes are checked. Unset,
    // nothing is enabled and the boxes are judged from the project's
    // security type, as the page would show them.
    using GenerateButtonEnabler = std::function<void(bool)>;
    using SecurityBoxesReader = std::function<void(bool& HardCode, bool& UseTable)>;
    void setGenerateButtonEnabler(GenerateButtonEnabler enabler) { m_generateEnabler = std::move(enabler); }
    void setSecurityBoxesReader(SecurityBoxesReader reader) { m_securityReader = std::move(reader); }

    // The security type once the database's tables are gone: the hard-coded
    // login survives, the table part does not.
    static QString SecurityTypeWithoutTable(bool HardCode, bool UseTable);
    static QString ReplaceQuestion(const QString& Current, const QString& New);

private:
    void addToRecentLists(const QString& kind);
    void dropSecurityTable();

    GenerateButtonEnabler m_generateEnabler;
    SecurityBoxesReader m_securityReader;
};
