#pragma once

#include <QString>

#include <vector>

// The character sets the generated site can declare, with the code page
// that goes with each: the rows of the charset drop-down lists of the site
// options and HTML pages. The first row, "(None)", stands for no charset.
struct TCharsetEntry
{
    QString Name;       // "Western European (Windows)"
    QString Charset;    // "windows-1252"
    QString CodePage;   // "1252"
};

class CharsetList
{
public:
    // The 50 rows in the order the lists show them.
    static const std::vector<TCharsetEntry>& Entries();
    // A row as a list item holds it: the three parts joined by tab characters.
    static QString ItemText(const TCharsetEntry& Entry);
    // Part 0 (name), 1 (charset) or 2 (code page) of such an item text; empty
    // when the text has fewer parts.
    static QString ItemPart(const QString& ItemText, int Part);
};
