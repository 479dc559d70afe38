#pragma once

#include "kwd/PropertyTable.h"

// The property table of each interface that has plain properties, built once
// from its *.def file in src/model.
const TPropertyTable& ProjectPropertyTable();
const TPropertyTable& DatabasePropertyTable();
const TPropertyTable& LinkDatabasePropertyTable();
const TPropertyTable& TablePropertyTable();
const TPropertyTable& FieldPropertyTable();
const TPropertyTable& MenuItemPropertyTable();
const TPropertyTable& RelationshipPropertyTable();
const TPropertyTable& ExtensionPropertyTable();
const TPropertyTable& OutputFilePropertyTable();
const TPropertyTable& HistoryItemPropertyTable();
const TPropertyTable& CustomScriptPropertyTable();
