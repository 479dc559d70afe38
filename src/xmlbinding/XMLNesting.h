#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

// No XML file the program reads nests elements anywhere near this deep;
// building a tree of a deeper document takes time growing with the square
// of its depth, so such a file is refused before it is parsed. Header only:
// the model server reads project menus with it too.
constexpr int MaxXMLDepth = 256;

// Empty when the reader's document nests its elements no deeper than
// MaxXMLDepth, else the message naming Source. A document that is not
// well-formed is left for the parser to describe.
inline QString XMLNestingError(QXmlStreamReader& Reader, const QString& Source)
{
    int depth = 0;
    while (!Reader.atEnd()) {
        const QXmlStreamReader::TokenType token = Reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxXMLDepth)
            return QStringLiteral("Failed to load %1: its elements are nested more than %2 levels deep (line %3), "
                                  "deeper than any such file needs.")
                .arg(Source)
                .arg(MaxXMLDepth)
                .arg(Reader.lineNumber());
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return QString();
}

inline QString XMLNestingError(const QByteArray& Content, const QString& Source)
{
    QXmlStreamReader reader(Content);
    return XMLNestingError(reader, Source);
}

inline QString XMLNestingError(const QString& Content, const QString& Source)
{
    QXmlStreamReader reader(Content);
    return XMLNestingError(reader, Source);
}
