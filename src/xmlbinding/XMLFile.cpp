/*
 * Reads XML from files or text into DOM trees and writes them back. Each read goes through two
 * stages: a streaming pass measures nesting depth, and only a document that passes it is built
 * into a tree. SetXMLContent reports failure through its result and Error, while the other public
 * functions throw EXMLFileError instead.
 */
#include "xmlbinding/XMLFile.h"

#include "xmlbinding/EXMLFileError.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString Native(const QString& FileName)
{
    return QFileInfo(FileName).absoluteFilePath();
}

QDomDocument ParseXMLFile(const QString& FileName)
{
    QFile file(FileName);
    // A folder also fails this test, so it is reported as not found rather than as an open error.
    if (!QFileInfo(FileName).isFile())
        throw EXMLFileError(FileName, QStringLiteral("File %1 not found.").arg(Native(FileName)));
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLFileError(FileName, QStringLiteral("Cannot open %1: %2.").arg(Native(FileName), file.errorString()));
    QDomDocument document;
    QString error;
    if (!SetXMLContent(document, file.readAll(), Native(FileName), error))
        throw EXMLFileError(FileName, error);
    return document;
}
}

bool SetXMLContent(QDomDocument& Document, const QByteArray& Content, const QString& Source, QString& Error)
{
    // An empty result means the depth is acceptable, not that the XML is well-formed; setContent
    // below decides that.
    Error = XMLNestingError(Content, Source);
    if (!Error.isEmpty())
        return false;
    int line = 0;
    int column = 0;
    // False turns namespace processing off, so a prefixed tag keeps its prefix in tagName(), which
    // the root check compares.
    if (Document.setContent(Content, false, &Error, &line, &column))
        return true;
    Error = QStringLiteral("Failed to load %1: %2 (line %3, column %4).").arg(Source, Error).arg(line).arg(column);
    return false;
}

QDomDocument ParseXMLText(const QString& Text, const QString& Source)
{
    const QString nesting = XMLNestingError(Text, Source);
    if (!nesting.isEmpty())
        throw EXMLFileError(Source, nesting);
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(Text, false, &error, &line, &column))
        throw EXMLFileError(Source, QStringLiteral("Failed to load %1: %2 (line %3, column %4).")
                                        .arg(Source, error)
                                        .arg(line)
                                        .arg(column));
    return document;
}

QDomDocument LoadXMLDocument(const QString& FileName, const QString& RootName)
{
    QDomDocument document = ParseXMLFile(FileName);
    const QString root = document.documentElement().tagName();
    // The comparison is case-sensitive, and it runs only after the whole file has parsed.
    if (!RootName.isEmpty() && root != RootName)
        throw EXMLFileError(FileName, QStringLiteral("Failed to load %1: the root element is \"%2\", expected \"%3\".")
                                          .arg(Native(FileName), root, RootName));
    return document;
}

void SaveXMLDocument(const QDomDocument& Document, const QString& FileName)
{
    QString error;
    // Indents by 2 spaces per level. In the error text the path as passed in is swapped for the
    // absolute one, matching the load messages.
    if (!AtomicFile::write(FileName, Document.toByteArray(2), error))
        throw EXMLFileError(FileName, error.replace(FileName, Native(FileName)) + QLatin1Char('.'));
}
