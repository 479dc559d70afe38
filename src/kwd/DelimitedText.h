#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// A list kept as one text: entries separated by `separator`, an entry holding
// blanks, control characters, the separator or a double quote enclosed in
// double quotes with inner quotes doubled. Reading also splits, outside
// quotes, at blanks and control characters.
QStringList SplitDelimitedText(const QString& text, QChar separator);
QString JoinDelimitedText(const QStringList& entries, QChar separator);
