/*
 * Answers questions about property kinds by number: key and caption come from a table, group
 * membership from number ranges. A new or moved kind has to be brought in line in the table, the
 * ranges and the offered list, since these know the kinds only by their numbers.
 */
#include "settings/CaptionKinds.h"

namespace {

struct TPropertyKind
{
    const char* Key;
    const char* Caption;
};

// The position is the number: kind n stands at index n - 1, so kind 15 is entry 14,
// TblPageCaption. Inserting in the middle renumbers what follows.
const TPropertyKind PropertyKinds[CaptionKinds::Last] = {
    {"TblCaption", "Table Captions"},
    {"FldCaption", "Field Captions"},
    {"FldTitle", "Field Edit Tag Title"},
    {"FldErrMsg", "Field Error Message"},
    {"FldAlt", "Field Image Tag Alt"},
    {"FldTagValue", "Field User Values"},
    {"BodyTitle", "Site Title"},
    {"FooterText", "Site Footer Text"},
    {"MenuText", "Menu Text"},
    {"ChartCaption", "Chart Caption"},
    {"ChartXAxisName", "Chart X Axis Title"},
    {"ChartYAxisName", "Chart Y Axis Title"},
    {"ChartPYAxisName", "Chart Primary Y Axis Title"},
    {"ChartSYAxisName", "Chart Secondary Y Axis Title"},
    {"TblPageCaption", "Table Page Names"},
    {"FldTagLnkDisplay", "Field Display Field #1"},
    {"FldTagLnkDisp2", "Field Display Field #2"},
    {"FldTagLnkDisp3", "Field Display Field #3"},
    {"FldTagLnkDisp4", "Field Display Field #4"},
};

} // namespace

namespace CaptionKinds {

bool IsKind(int AId)
{
    return AId >= First && AId <= Last;
}

QString Key(int AId)
{
    return IsKind(AId) ? QString::fromLatin1(PropertyKinds[AId - 1].Key) : QString();
}

QString Caption(int AId)
{
    return IsKind(AId) ? QString::fromLatin1(PropertyKinds[AId - 1].Caption) : QString();
}

QList<int> Offered()
{
    // Page names (15) come right after table captions, and display fields (16 to 19) after user
    // values (6).
    return {1, 15, 2, 3, 4, 5, 6, 16, 17, 18, 19, 9, 7, 8};
}

bool IsFieldKind(int AId)
{
    return (AId >= 2 && AId <= 6) || IsDisplayFieldKind(AId);
}

bool IsDisplayFieldKind(int AId)
{
    return AId >= 16 && AId <= 19;
}

bool IsObjectKind(int AId)
{
    return IsKind(AId) && AId != 7 && AId != 8 && AId != 9;
}

QString NameColumnCaption(int AId)
{
    if (AId == 1)
        return QStringLiteral("Table");
    if (AId == 7 || AId == 8)
        return QStringLiteral("Property");
    if (AId == 9)
        return QStringLiteral("Menu");
    if (AId >= 10 && AId <= 14)
        return QStringLiteral("Chart");
    // Left for 2 to 6 and 15 to 19, and for numbers that are no kind.
    return QStringLiteral("Table/Field");
}

QString UserValueKey(int K)
{
    // K = 3 gives FldTagCaption3; K is not checked.
    return QStringLiteral("FldTagCaption%1").arg(K);
}

QString PageNameKey(int K)
{
    return QStringLiteral("TblPageCaption%1").arg(K);
}

} // namespace CaptionKinds
