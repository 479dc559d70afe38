/*
 * Names the model's interfaces and their handles without defining them, so that headers can refer
 * to each other's types without including each other. Code that calls through a handle must also
 * include that interface's own header. The handles are std::shared_ptr, so copies share ownership,
 * and they may be copied or dropped while the class is still incomplete, because the deleter is
 * fixed when the first pointer is made.
 */
#pragma once

#include <memory>

// Forward declarations of the project object model interfaces and the handle
// types through which the program holds them. A null handle means "not found".
class _KWD;
class _KWDProject;
class _KWDDatabase;
class _KWDDatabases;
class _KWDLinkDatabase;
class _KWDTables;
class _KWDTable;
class _KWDFields;
class _KWDField;
class _KWDMenus;
class _KWDMenuItem;
class _KWDLanguage;
class _KWDRelationship;
class _KWDExtensions;
class _KWDExtension;
class _KWDOutputFiles;
class _KWDOutputFile;
class _KWDHistoryItem;
class _KWDCustomScript;

using _KWDPtr = std::shared_ptr<_KWD>;
using _KWDProjectPtr = std::shared_ptr<_KWDProject>;
using _KWDDatabasePtr = std::shared_ptr<_KWDDatabase>;
using _KWDDatabasesPtr = std::shared_ptr<_KWDDatabases>;
using _KWDLinkDatabasePtr = std::shared_ptr<_KWDLinkDatabase>;
using _KWDTablesPtr = std::shared_ptr<_KWDTables>;
using _KWDTablePtr = std::shared_ptr<_KWDTable>;
using _KWDFieldsPtr = std::shared_ptr<_KWDFields>;
using _KWDFieldPtr = std::shared_ptr<_KWDField>;
using _KWDMenusPtr = std::shared_ptr<_KWDMenus>;
using _KWDMenuItemPtr = std::shared_ptr<_KWDMenuItem>;
using _KWDLanguagePtr = std::shared_ptr<_KWDLanguage>;
using _KWDRelationshipPtr = std::shared_ptr<_KWDRelationship>;
using _KWDExtensionsPtr = std::shared_ptr<_KWDExtensions>;
using _KWDExtensionPtr = std::shared_ptr<_KWDExtension>;
using _KWDOutputFilesPtr = std::shared_ptr<_KWDOutputFiles>;
using _KWDOutputFilePtr = std::shared_ptr<_KWDOutputFile>;
using _KWDHistoryItemPtr = std::shared_ptr<_KWDHistoryItem>;
using _KWDCustomScriptPtr = std::shared_ptr<_KWDCustomScript>;
