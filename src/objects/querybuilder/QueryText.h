#pragma once

#include "objects/querybuilder/QbTypes.h"

#include <QString>

// The text of a query as the program stores it: trimmed, without the
// semicolons that end it, on one line with single blanks outside literals,
// quoted names and comments (a line comment becomes a block comment).
QString NormalizeQuerySQL(const QString& S, TqbType type = qbSQL);

// A view definition as the database gives it, made a one-line SELECT: the
// text normalised as above, and a leading "CREATE … VIEW name … AS" cut off.
QString ExtractViewSelect(const QString& S, TqbType type = qbSQL);
