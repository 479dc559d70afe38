#pragma once

#include <QString>
#include <QStringList>

// Comma texts as the settings and theme files write lists: items separated by
// commas or blanks, an item holding blanks or commas written in double quotes
// (a doubled quote inside stands for one), a comma at the very end adding an
// empty item, a NUL character ending the text.
QStringList CommaTextToList(const QString& Text);
// The comma text of a list: items joined by the separator (a comma unless
// said), an item holding a blank, control character, double quote or the
// separator written in double quotes with inner quotes doubled. A list of one
// empty item is two double quotes, an empty list the empty text.
QString ListToCommaText(const QStringList& Items, QChar Separator = QLatin1Char(','));
