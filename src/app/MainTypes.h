#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Records and types shared by the main window and its dialogs.

// Database kinds, in ordinal order.
enum TdbType { dbAccess, dbMSSQL, dbMSSQLCE, dbMySQL, dbOracle, dbPostgreSQL, dbODBC, dbOther };

// One database connection as described on the Database page. A fresh record
// has every variant unassigned; builders fill only what their kind needs.
struct TConnectionInfo
{
    QString dbID;                 // linked database identifier; empty for the main database
    QVariant dbName;
    QVariant dbType;              // kind text, or "ACCESS", "ODBC", "CONNECTIONSTRING"
    QVariant dbUID;
    QVariant dbPWD;
    QVariant dbSchema;
    QVariant dbConnStr;           // without surrounding double quotes
    QVariant dbPhyPath;
    QVariant dbPath;
    QVariant dbUseServerMappath;  // Boolean
    QVariant dbHost;              // for Oracle the service name
    QVariant dbPort;
    QVariant URL;
    QVariant Encoding;
    QVariant dbConnectMethod;     // "DIRECT" or "URL"
    QVariant dbSID;
};

// Keeps AField in a field list built while CurrentField is being edited.
using TCheckFieldFunc = bool (*)(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);

// Data of a Code page tree node: the keys that locate a server event, client
// script or custom template entry in the model, its default code and language.
class TCustomScript
{
public:
    QString CustomScriptsType;
    QString ScriptCodeType;
    QString ScriptsID;
    QString ScriptName;
    QString Code;
    QString Lang;
};

// One entry of the theme picker.
class TTheme
{
public:
    QString XmlFile;
};

// One language file.
class TLangProp
{
public:
    QString Id;
    QString Desc;
    QString XmlFile;
    bool Selected = false;
};
