#pragma once

#include "kwd/SchemaSource.h"

class TPropertyBag;

// The connection values of a database as kept in its property bag (main or
// linked database: both tables name them alike).
TSchemaConnection ConnectionFromBag(const TPropertyBag& bag);
void ConnectionToBag(const TSchemaConnection& connection, TPropertyBag& bag);
