#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

// How a Grid column shows and edits its cells. Every cell holds text.
enum class GridColumnKind
{
    Text,              // free text
    Check,             // checkedText / uncheckedText ("True" / "False" unless the column says);
                       // "" = not applicable (greyed, cannot be toggled)
    PickList,          // choice from a fixed list only
    EditablePickList,  // list whose text may also be typed
    Spin,              // whole number typed or spun, within minimum..maximum
    Button,            // text with buttons at the right edge (ellipsis or glyph)
    ImageList          // fixed list whose items show an image with their text
};

// A button of a Button column.
struct GridColumnButton
{
    QString caption = QStringLiteral("...");
    QString hint;
};

// Everything a Grid column is built from. A column is addressed by its id
// for its whole life, whatever position, width or visibility the user or
// a stored layout gives it.
struct GridColumn
{
    QString id;                 // stable name, unique in the grid (for example "Generate")
    QString caption;
    QString bandId;             // the band the column belongs to
    GridColumnKind kind = GridColumnKind::Text;
    int width = 64;
    int minWidth = 16;

    bool editable = true;       // false: no in-place editor (checks do not toggle either)
    bool immediateEditor = true;  // a click opens the editor at once; false: double click or F2
    bool toggleOnClick = true;  // checks: a click on a member cell toggles it (vetoable)
    bool movable = true;        // the user may move the column (false for the fixed band)
    bool hideable = true;
    bool textEditable = true;   // Button columns: false shows the text without an edit cursor
    bool emptyShowsPartial = true;  // checks: an empty group cell shows partly checked; false: inactive
    bool emptyShowsChecked = false; // checks: an empty member cell shows a greyed tick instead of a greyed box
    bool clearsOnDelete = false;    // Del empties the cell (offered as cellEditing, as typing is); checks never
    QString checkedText = QStringLiteral("True");     // checks: the texts a cell holds when ticked ...
    QString uncheckedText = QStringLiteral("False");  // ... and when not

    QStringList items;          // pick lists and image lists
    QList<QIcon> itemImages;    // image lists: one image per item
    int dropDownRows = 15;      // list rows shown when a list drops down
    int minimum = std::numeric_limits<int>::min();   // spin columns
    int maximum = std::numeric_limits<int>::max();
    QList<GridColumnButton> buttons;   // Button columns

    // A column of the kind in a band; a Button column gets one "..." button.
    static GridColumn make(const QString& id, const QString& caption, const QString& bandId,
                           GridColumnKind kind = GridColumnKind::Text, int width = 64)
    {
        GridColumn column;
        column.id = id;
        column.caption = caption;
        column.bandId = bandId;
        column.kind = kind;
        column.width = width;
        if (kind == GridColumnKind::Button)
            column.buttons = {GridColumnButton()};
        return column;
    }
};

// One band: a captioned group of columns above the column headers.
struct GridBand
{
    QString id;
    QString caption;
    bool fixed = false;         // the fixed first band: its columns cannot move or hide
};
