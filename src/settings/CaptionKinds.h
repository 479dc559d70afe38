#pragma once

#include <QList>
#include <QString>

// The property kinds of the multi-language property editor, numbered from 1:
// the key is the property name the phrase store uses, the caption the
// editor's tree text.
namespace CaptionKinds {

constexpr int First = 1;
constexpr int Last = 19;
constexpr int UserValueKind = 6;
constexpr int PageNameKind = 15;

bool IsKind(int AId);
QString Key(int AId);       // empty outside 1..19
QString Caption(int AId);   // empty outside 1..19
// The kinds the editor offers, in the order of its tree (10 to 14 are not offered).
QList<int> Offered();
// Kinds whose rows are the fields of each object (2 to 6, 16 to 19).
bool IsFieldKind(int AId);
// Kinds 16 to 19: the languages pick from the lookup table's fields.
bool IsDisplayFieldKind(int AId);
// Kinds whose rows are objects (1 to 6, 10 to 19).
bool IsObjectKind(int AId);
// The caption of the grid's first column.
QString NameColumnCaption(int AId);
// The phrase key of user value K (from 1) and of page K (from 1).
QString UserValueKey(int K);
QString PageNameKey(int K);

}
