/*
 * Holds the fixed table of character sets and turns its rows into list item texts and back into
 * parts. The rows are plain C strings that become Qt strings on the first call of Entries.
 * ItemText and ItemPart belong together: both rely on the tab as separator and on the order name,
 * charset, code page, so a change to one needs the same change in the other.
 */
#include "objects/CharsetList.h"

#include <QStringList>

namespace {
// New text must stay within Latin-1, because Entries reads it with fromLatin1, and free of tabs,
// which would shift the parts that ItemPart finds.
struct RawEntry
{
    const char* name;
    const char* charset;
    const char* codePage;
};

// Name, charset and code page; the order is the order the user sees.
const RawEntry RawEntries[] = {
    {"(None)", "", ""},
    {"Arabic (ISO)", "iso-8859-6", "28596"},
    {"Arabic (Mac)", "x-mac-arabic", "10004"},
    {"Arabic (Windows)", "windows-1256", "1256"},
    {"Baltic (ISO)", "iso-8859-4", "28594"},
    {"Baltic (Windows)", "windows-1257", "1257"},
    {"Central European (DOS)", "ibm852", "852"},
    {"Central European (ISO)", "iso-8859-2", "28592"},
    {"Central European (Mac)", "x-mac-ce", "10029"},
    {"Central European (Windows)", "windows-1250", "1250"},
    {"Chinese Simplified (GB2312)", "gb2312", "936"},
    {"Chinese Simplified (HZ)", "hz-gb-2312", "52936"},
    {"Chinese Traditional (Big5)", "big5", "950"},
    {"Cyrillic (DOS)", "cp866", "866"},
    {"Cyrillic (ISO)", "iso-8859-5", "28595"},
    {"Cyrillic (KOI8-R)", "koi8-r", "20866"},
    {"Cyrillic (KOI8-U)", "koi8-u", "21866"},
    {"Cyrillic (Mac)", "x-mac-cyrillic", "10007"},
    {"Cyrillic (Windows)", "windows-1251", "1251"},
    {"Greek (ISO)", "iso-8859-7", "28597"},
    {"Greek (Mac)", "x-mac-greek", "10006"},
    {"Greek (Windows)", "windows-1253", "1253"},
    {"Hebrew (ISO-Logical)", "iso-8859-8-i", "38598"},
    {"Hebrew (ISO-Visual)", "iso-8859-8", "28598"},
    {"Hebrew (Mac)", "x-mac-hebrew", "10005"},
    {"Hebrew (Windows)", "windows-1255", "1255"},
    {"Icelandic (Mac)", "x-mac-icelandic", "10079"},
    {"Japanese (EUC)", "euc-jp", "51932"},
    {"Japanese (JIS)", "iso-2022-jp", "50220"},
    {"Japanese (Mac)", "x-mac-japanese", "10001"},
    {"Japanese (Shift-JIS)", "shift_jis", "932"},
    {"Korean (EUC)", "euc-kr", "51949"},
    {"Korean (ISO)", "iso-2022-kr", "50225"},
    {"Korean (Johab)", "Johab", "1361"},
    {"Korean (Mac)", "x-mac-korean", "10003"},
    {"Latin 3 (ISO)", "iso-8859-3", "28593"},
    {"Latin 9 (ISO)", "iso-8859-15", "28605"},
    {"Thai (Windows)", "windows-874", "874"},
    {"Turkish (DOS)", "ibm857", "857"},
    {"Turkish (ISO)", "iso-8859-9", "28599"},
    {"Turkish (Mac)", "x-mac-turkish", "10081"},
    {"Turkish (Windows)", "windows-1254", "1254"},
    {"Unicode (Little-Endian)", "utf-16", "1200"},
    {"Unicode (Big-Endian)", "unicodeFFFE", "1201"},
    {"Unicode (UTF-8)", "utf-8", "65001"},
    {"Vietnamese (Windows)", "windows-1258", "1258"},
    {"Western European (DOS)", "ibm850", "850"},
    {"Western European (ISO)", "iso-8859-1", "28591"},
    {"Western European (Mac)", "macintosh", "10000"},
    {"Western European (Windows)", "windows-1252", "1252"},
};
}

const std::vector<TCharsetEntry>& CharsetList::Entries()
{
    // Built by the lambda on the first call; C++ runs this initialization once even when several
    // threads arrive together. Later calls return the same vector, so callers can keep the
    // reference while the program runs.
    static const std::vector<TCharsetEntry> entries = [] {
        std::vector<TCharsetEntry> result;
        for (const RawEntry& raw : RawEntries)
            result.push_back({QString::fromLatin1(raw.name), QString::fromLatin1(raw.charset),
                              QString::fromLatin1(raw.codePage)});
        return result;
    }();
    return entries;
}

QString CharsetList::ItemText(const TCharsetEntry& Entry)
{
    // Both tabs are written even around empty parts: "(None)" is followed by two tabs and still
    // splits into three parts.
    return Entry.Name + QLatin1Char('\t') + Entry.Charset + QLatin1Char('\t') + Entry.CodePage;
}

QString CharsetList::ItemPart(const QString& ItemText, int Part)
{
    // split keeps empty parts, so part 1 of the "(None)" item is empty. value() gives an empty
    // string for an index out of range: a text without tabs is all part 0, and its part 2 is
    // empty.
    return ItemText.split(QLatin1Char('\t')).value(Part);
}
