/*
 * Reads and changes the table nodes of an XML project by streaming over its tokens, without
 * building a document tree. Read and Write share one walker, which numbers the table nodes in
 * document order. That number is the only link between a table and its entry in the privileges
 * list, so the list has to keep the order Read gave. Write copies the tokens into a string,
 * changes one attribute on the way, and touches the file only after the whole text was read and
 * encoded.
 */
#include "objects/FdqTablePrivileges.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString TablePath = QStringLiteral("/Project/Database/Table");
const QString NameAttribute = QStringLiteral("TblName");
const QString PrivAttribute = QStringLiteral("TblUserLevelPriv");

bool readBytes(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Failed to load %1.").arg(path);
        return false;
    }
    bytes = file.readAll();
    return true;
}

// Walks the document's elements, calling `onTable` for every table node
// with its attributes; every token is offered to `onToken` first.
template <typename OnToken, typename OnTable>
bool walk(const QByteArray& bytes, OnToken onToken, OnTable onTable, QString& error)
{
    QXmlStreamReader reader(bytes);
    QStringList path;
    int tableIndex = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            // The whole path is compared, so a Table element at another level is not taken for a
            // table node. A table's start goes to onTable alone, while its end still reaches
            // onToken.
            if (QLatin1Char('/') + path.join(QLatin1Char('/')) == TablePath) {
                onTable(reader, tableIndex++);
                continue;
            }
        } else if (reader.isEndElement()) {
            // The reader reports an end for self-closing elements too, so each removal matches a
            // name added before.
            path.removeLast();
        }
        onToken(reader);
    }
    // A syntax error also ends the loop, and only here is it told apart from the normal end. The
    // callbacks have by then seen the tokens in front of it.
    if (reader.hasError()) {
        error = QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber());
        return false;
    }
    return true;
}

// The document's own declaration, byte for byte, or empty when it has none.
QByteArray declarationOf(const QByteArray& bytes, int bomLength)
{
    if (!bytes.mid(bomLength).startsWith("<?xml"))
        return {};
    const int end = bytes.indexOf("?>", bomLength);
    // The end is counted from the start of the bytes: with a mark of 3 bytes and "?>" at 40, the
    // length is 40 + 2 - 3 = 39.
    return end < 0 ? QByteArray() : bytes.mid(bomLength, end + 2 - bomLength);
}

// The encoding the declaration names; UTF-8 when it names none.
QString encodingOf(const QByteArray& declaration)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']")).match(QString::fromLatin1(declaration));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("UTF-8");
}

} // namespace

QList<TFdqTable> FdqTablePrivileges::Read(const QString& path, QString* error)
{
    QString why;
    QByteArray bytes;
    QList<TFdqTable> tables;
    if (readBytes(path, bytes, why)) {
        const bool ok = walk(
            bytes, [](QXmlStreamReader&) {},
            [&tables](QXmlStreamReader& reader, int) {
                const QXmlStreamAttributes attributes = reader.attributes();
                tables.append({attributes.value(NameAttribute).toString(),
                               attributes.value(PrivAttribute) == QLatin1String("1")});
            },
            why);
        // Tables gathered in front of a syntax error are dropped, so the caller gets the full list
        // or none.
        if (!ok)
            tables.clear();
    }
    // On success this clears the caller's text, as why is still empty.
    if (error)
        *error = why;
    return tables;
}

bool FdqTablePrivileges::Write(const QString& path, const QList<bool>& privileges, QString& error)
{
    QByteArray bytes;
    if (!readBytes(path, bytes, error))
        return false;
    // The byte order mark is kept out of the decoded text and put back in front of the output.
    const int bomLength = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray declaration = declarationOf(bytes, bomLength);
    const QString encoding = encodingOf(declaration);
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid()) {
        error = QStringLiteral("The encoding %1 of %2 is not supported.").arg(encoding, path);
        return false;
    }
    const QString source = decoder.decode(bytes.mid(bomLength));
    QString text;
    QXmlStreamWriter writer(&text);
    int depth = 0;
    // Counted in characters, so it is applied to the decoded source and not to the bytes.
    qint64 tokenEnd = 0;
    const bool ok = walk(
        bytes,
        [&](QXmlStreamReader& reader) {
            // The reader skips the blanks between the nodes outside the root
            // element; they are copied from the source text.
            if (depth == 0 && !reader.isStartDocument()) {
                const QString gap = reader.isEndDocument()
                                        ? source.mid(tokenEnd)
                                        : source.mid(tokenEnd, reader.characterOffset() - tokenEnd);
                // The gap also holds the token being handled, which the writer puts out itself, so
                // only its leading blanks are copied.
                qsizetype blanks = 0;
                while (blanks < gap.size() && gap.at(blanks).isSpace())
                    ++blanks;
                // writeDTD puts its text out unescaped, which suits plain blanks.
                if (blanks > 0)
                    writer.writeDTD(gap.left(blanks));
            }
            tokenEnd = reader.characterOffset();
            if (reader.isStartElement())
                ++depth;
            else if (reader.isEndElement())
                --depth;
            if (reader.isStartDocument()) {
                // Written as it stands: the writer would give its own version of it.
                writer.writeDTD(QString::fromLatin1(declaration));
                return;
            }
            // The writer's end of document adds a line break of its own.
            if (!reader.isEndDocument() && reader.tokenType() != QXmlStreamReader::Invalid)
                writer.writeCurrentToken(reader);
        },
        [&](QXmlStreamReader& reader, int index) {
            // The other callback never sees a table's start but does see its end. Without this
            // step depth would fall too low and the blanks inside the root would be copied twice.
            ++depth;
            tokenEnd = reader.characterOffset();
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations())
                writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            // Tables beyond the end of the list stay as they are: with two entries, the third
            // table keeps its attribute, or goes on without one.
            const bool known = index < privileges.size();
            const QString priv = known && privileges.at(index) ? QStringLiteral("1") : QStringLiteral("0");
            bool written = false;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                QString value = attribute.value().toString();
                if (attribute.qualifiedName() == PrivAttribute && known) {
                    value = priv;
                    written = true;
                }
                writer.writeAttribute(attribute.qualifiedName().toString(), value);
            }
            if (known && !written)
                writer.writeAttribute(PrivAttribute, priv);
        },
        error);
    if (!ok)
        return false;

    QStringEncoder encoder(encoding.toLatin1().constData());
    if (!encoder.isValid()) {
        error = QStringLiteral("The encoding %1 of %2 is not supported.").arg(encoding, path);
        return false;
    }
    QByteArray out = bytes.left(bomLength);
    out += encoder.encode(text);
    QSaveFile file(path);
    // The tests stop at the first failure, so commit(), which replaces the old file, runs only
    // after all bytes were accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        error = QStringLiteral("Failed to save %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
