#pragma once

#include <QString>
#include <QStringList>

// Field names inside lists of name=value items (the report and sort lists the
// report wizard exchanges with its callers): "=" and "," in a name would split
// the item, so they travel as "&#61;" and "&#44;". An ampersand is not itself
// escaped, so a name that already holds "&#61;" or "&#44;" comes back altered.
QString EncodeListItem(const QString& Text);
QString DecodeListItem(const QString& Text);

// One item of such a list, split at its first "=": the name (still encoded)
// and the value text. An item without "=" is all name and has no value.
QString ListItemName(const QString& Item);
QString ListItemValue(const QString& Item);
// The item of an encoded name and a whole-number value.
QString MakeListItem(const QString& FieldName, int Value);
// Whether some item of the list names the field (decoded, compared with cs).
bool ListNamesField(const QStringList& Items, const QString& FieldName, Qt::CaseSensitivity cs);
