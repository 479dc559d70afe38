#pragma once

#include <QList>
#include <QString>

// The static option list of a field (_KWDField::Get_UserValues) as one text:
// entries joined by "|", each entry the value and the label, both enclosed in
// double quotes (inner quotes doubled) and separated by a comma. The "|" has
// no escape, so neither part may hold one.
//
// Reading is lenient, because lists are also written by hand: line breaks
// separate entries too, blanks around the whole text are ignored, parts may
// stand without quotes (blanks around an unquoted part are dropped), empty
// entries are skipped, an entry of one part is both value and label, and an
// entry of more than two parts keeps everything after its first comma as the
// label.
struct TUserValue
{
    QString Value;
    QString Label;

    bool operator==(const TUserValue& other) const { return Value == other.Value && Label == other.Label; }
};

using TUserValues = QList<TUserValue>;

// The entries in stored order. Entry k of the list (from 1) is the k-th
// non-empty entry of the text, which the multi-language phrases of the labels
// are numbered by.
TUserValues DecodeUserValues(const QString& Text);
// The stored text; the empty list gives the empty text.
QString EncodeUserValues(const TUserValues& Values);
// A part text the format can hold (no "|").
bool IsStorableUserValuePart(const QString& Text);
