/*
 * Reads a folder's extension descriptions into list rows. ListExtensionFolder sorts the file
 * names, loads each one, turns it into a row with RowOf and then checks the template file it
 * names. Entries that fail drop out singly, so one unreadable description does not stop the
 * listing.
 */
#include "generation/ExtensionList.h"

#include "xmlbinding/qvextension/XMLQvextensionType.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

constexpr int VersionLength = 20;

// A template file name must name a file beside the description.
bool StaysInFolder(const QString& File)
{
    return !File.contains(QLatin1Char('/')) && !File.contains(QLatin1Char('\\')) && File != QLatin1String("..")
           && File != QLatin1String(".");
}

TExtensionRow RowOf(const TXMLQvextensionType& Description, int Position, const QString& XmlFile)
{
    TExtensionRow row;
    // The position counts from 0 over the sorted names: the third file gets the ID "2" when its
    // description has none, even if the two before it were left out.
    row.ID = Description.Get_Id().isEmpty() ? QString::number(Position) : Description.Get_Id();
    row.Name = Description.Get_Name();
    row.Version = Description.Get_Version().left(VersionLength);
    row.Type = Description.Get_Type();
    row.Author = Description.Get_Author();
    row.Description = Description.Get_Description();
    row.File = Description.Get_File();
    row.Script = Description.Get_Script();
    row.Stylesheet = Description.Get_Stylesheet();
    row.Code = Description.Get_Code();
    row.XmlFile = XmlFile;
    return row;
}

} // namespace

QString MissingExtensionFileText(const QString& File, const QString& Name)
{
    return QStringLiteral("The file \"%1\" cannot be found in the extensions folder. The extension \"%2\" is not loaded.")
        .arg(File, Name);
}

TExtensionListing ListExtensionFolder(const QString& Folder)
{
    TExtensionListing listing;
    const QDir dir(Folder);
    if (!dir.exists())
        return listing;
    QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // QString's own comparison goes by character code and not by locale, so "B.xml" comes before
    // "a.xml" everywhere.
    std::sort(names.begin(), names.end());
    for (int position = 0; position < names.size(); ++position) {
        const QString xmlFile = dir.filePath(names.at(position));
        try {
            const TXMLQvextensionType description = LoadQvextension(xmlFile);
            if (!description.IsExtension())
                continue;
            TExtensionRow row = RowOf(description, position, xmlFile);
            // An empty file name needs no template and passes. StaysInFolder comes first, so a
            // name with a path is refused without touching the disk.
            if (!row.File.isEmpty() && (!StaysInFolder(row.File) || !QFileInfo(dir.filePath(row.File)).isFile())) {
                listing.Warnings << MissingExtensionFileText(row.File, row.Name);
                continue;
            }
            listing.Rows << row;
        } catch (const std::exception&) {
            // An unreadable description is simply not offered.
        }
    }
    return listing;
}
