#pragma once

#include <QIcon>

// The program's shared pictures, addressed by number: the main list (tree
// nodes, grid rows, status panels) and the tree's check-box state list.
// Pictures are drawn once and cached, so the same number always gives the
// same icon (equal cacheKey()).
class ImageLists
{
public:
    // Main list numbers in use.
    enum MainImage {
        DatabaseImage = 4,
        FieldImage = 8,
        TableImage = 20,
        ViewImage = 27,
        TablesGroupImage = 34,
        ViewsGroupImage = 35,
        KeyFieldImage = 38,
        ReportsGroupImage = 68,
        ReportImage = 69,
        CustomViewsGroupImage = 70,
        CustomViewImage = 71,
        ReportErrorImage = 78,
        CustomViewErrorImage = 79,
        CustomFilesGroupImage = 119,
        CustomFileImage = 120,
        LinkedTablesGroupImage = 121,
        LinkedTableImage = 122,
        // Pictures of the tag bars' buttons.
        CheckboxTagImage = 2,
        PasswordTagImage = 16,
        RadioTagImage = 17,
        TextAreaTagImage = 24,
        TextTagImage = 25,
        ImageTagImage = 44,
        SelectTagImage = 45,
        FormattedTextTagImage = 47,
        FileTagImage = 48,
    };
    // State list numbers: the highlighted forms are the plain ones plus 3.
    enum StateImage {
        NoStateImage = 0,
        CheckedImage = 1,
        UncheckedImage = 2,
        CheckedHotImage = 4,
        UncheckedHotImage = 5,
    };

    // A null icon for a number without a picture.
    static QIcon mainImage(int index);
    static QIcon stateImage(int index);
    static constexpr int ImageSize = 16;

    // The program's logo (the about box's picture), drawn at LogoSize.
    static QIcon logoImage();
    static constexpr int LogoSize = 48;
};
