#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QVector>

// The pictures of the file selection dialog, addressed by number: object
// kinds and the common file kinds have numbers of their own; any other file
// kind gets the desktop's icon for its extension, added once at the end.
class TGenerateImageList
{
public:
    enum Image {
        NoImage = -1,
        TableImage = 0,
        ViewImage = 1,
        PlainFileImage = 3,   // a file without extension, and "Other files"
        ConfigImage = 4,
        CustomViewImage = 5,
        ReportImage = 6,
        CustomViewErrorImage = 7,
        ReportErrorImage = 8,
        ServerPageImage = 13,
        StyleImage = 14,
        PictureImage = 15,
        ApplicationImage = 16,
        TextImage = 17,
        ScriptImage = 18,
        CSharpImage = 20,
        MasterImage = 21,
        VisualBasicImage = 22,
        WebFormImage = 23,
        DatabaseFileImage = 24,
        CopyImage = 25,
        XmlImage = 26,
        HtmlImage = 27,
        CustomReportImage = 29,
        RazorImage = 30,
        ProjectImage = 31,
        FirstAddedImage = 32,
    };

    TGenerateImageList();

    // The number of a file name's picture by the dialog's table (extension
    // of the lower-cased name, first matching row); NoImage when no row
    // matches and the desktop's icon is wanted.
    static int KnownFileImage(const QString& FileName);
    // The same, adding the desktop's icon for an unknown extension (once
    // per extension) and giving its number.
    int FileImage(const QString& FileName);

    QIcon Icon(int Index) const;
    int Count() const { return int(FIcons.size()); }

private:
    QVector<QIcon> FIcons;
    QHash<QString, int> FAdded;   // extension -> number
};
