#pragma once

#include <QString>
#include <QStringList>

// The texts the table option panels show for values the model stores as
// codes: return pages, paging section style, sort type and export type. The
// quick search type is shared with the Tables grid (TableGridColumns).
class TableOptionCodes
{
public:
    // Return pages: "_LIST", "_VIEW", "_EDIT", "_DELETE", "_ADD" (any case)
    // and their captions; any other value passes unchanged both ways.
    static void PageCodeToCaption(const QString& Code, QString& Caption);
    static void PageCaptionToCode(const QString& Caption, QString& Code);
    // The choices of the return-page lists, sorted.
    static QStringList ReturnPageCaptions();

    // Paging section style: 1 "NumericPage", 2 "NextPrev", else empty. A text
    // that is neither gives no value (nothing is stored).
    static QStringList PagerStyleItems();
    static QString PagerStyleText(int style);
    static bool PagerStyleValue(const QString& text, int& style);

    // Sort type: 0 "None", 2 "Multiple column", any other number "Single column".
    static QStringList SortTypeItems();
    static QString SortTypeText(int sortType);
    static int SortTypeValue(const QString& text);

    // Export type: "ALL", "PAGE", "SELECTED" and their captions; other
    // stored values show empty and other texts store the empty text.
    static QStringList ExportTypeItems();
    static QString ExportTypeText(const QString& stored);
    static QString ExportTypeValue(const QString& text);
    static const QString SelectedRecords;   // "Selected records"
    static const QString CurrentPage;       // "Current page"
};
