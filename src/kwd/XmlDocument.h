#pragma once

#include "kwd/XmlContentPieces.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <string_view>

// A whole XML document read into memory at once (pugixml): a project file of
// a thousand tables parses in a few tens of milliseconds. What it accepts:
// UTF-8 (with or without its byte order mark), UTF-16 and UTF-32 with a byte
// order mark or, without one, as the declaration names it; exactly one root
// element; no text outside it; no attribute twice in one start tag. Entities
// other than XML's own are never expanded (a reference stays text), and
// nothing outside the file is read.
class TXmlDocument
{
public:
    // Whether load refuses an attribute given twice in one start tag, or
    // leaves that to a caller that reads every element anyway (and checks
    // what it does not read with the functions below).
    enum class AttributeCheck
    {
        Whole,
        ByCaller,
    };

    // False with the problem in error ("the file is not valid XML ...").
    bool load(const QByteArray& bytes, QString& error, AttributeCheck check = AttributeCheck::Whole);

    // Loads all of the document but the content of the root's first
    // `element`, which is then loaded a piece at a time (loadPiece), so that
    // a large document is never held parsed whole. The root must be named
    // `root`. False, telling nothing, when the document is not laid out
    // plainly enough to be cut (see TXmlContentPieces) or is not well-formed:
    // load then tells what is wrong.
    bool loadHollow(const QByteArray& bytes, std::string_view root, std::string_view element);
    // The element whose content loadHollow left out; null otherwise.
    pugi::xml_node hollow() const { return m_hollow; }
    int pieceCount() const { return m_pieces.count(); }
    // Loads piece `index` of the content `whole` left out; root() then holds
    // what the piece holds. False when the piece is not well-formed.
    bool loadPiece(const TXmlDocument& whole, int index);

    // The root element; of a piece, the node that holds it.
    pugi::xml_node root() const { return m_root; }

    // The problem text for something found at a node, naming where it is.
    QString problemAt(const pugi::xml_node& node, const QString& what) const;

    // The problem of the first attribute given twice in one start tag: of the
    // element alone, of it and everything inside it, or of what is inside it
    // only (document order); empty when there is none.
    QString repeatedAttributeIn(const pugi::xml_node& element) const;
    QString repeatedAttributeWithin(const pugi::xml_node& top) const;
    QString repeatedAttributeBelow(const pugi::xml_node& element) const;

    // Whether an element or attribute has the given name.
    static bool named(const char* name, const char* expected);
    static QString text(const char* utf8);

private:
    QString problemAtOffset(qsizetype offset, const QString& what) const;
    bool checkText(const QByteArray& bytes, QString& error);
    bool parse(qsizetype begin, qsizetype gapBegin, qsizetype gapEnd, qsizetype end, pugi::xml_parse_result& result);
    bool findRoot(QString& error);
    // Where in the text something the parser met at `parsed` is.
    qsizetype sourceOffset(std::ptrdiff_t parsed) const;

    QByteArray m_text;   // the document as UTF-8, untouched: where problems are
    QByteArray m_buffer; // what is parsed of it, parsed in place
    qsizetype m_base = 0;  // where in the text the parsed part begins
    qsizetype m_gapAt = 0; // where in the parsed part the text left out was
    qsizetype m_gapLength = 0;
    pugi::xml_document m_document;
    pugi::xml_node m_root;
    pugi::xml_node m_hollow;
    TXmlContentPieces m_pieces;
};

// The character data of an element, as one text (comments and processing
// instructions between its pieces left out). An element inside is skipped,
// or, where the element holds text only, reported in problem.
QString XmlElementText(const TXmlDocument& document, const pugi::xml_node& element, bool textOnly,
                       QString& problem);
