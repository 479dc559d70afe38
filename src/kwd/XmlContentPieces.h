#pragma once

#include <QByteArray>

#include <string_view>
#include <vector>

// Where the content of one large element of a document lies, cut between
// its children into pieces of about a given size, so that it can be parsed a
// piece at a time instead of all at once. Found by a strict scan of the text
// that gives up (found() false) on anything it does not follow exactly: a
// document type or processing instruction past the prolog, a character that
// starts no markup, tags that do not pair, an end it does not reach.
class TXmlContentPieces
{
public:
    // The content of the first `element` directly inside the root element,
    // which must be named `root`.
    static TXmlContentPieces find(const QByteArray& text, std::string_view root, std::string_view element,
                                  qsizetype pieceBytes);

    bool found() const { return !m_starts.empty(); }
    // The content's first byte and the byte past it (the end tag's '<').
    qsizetype begin() const { return found() ? m_starts.front() : 0; }
    qsizetype end() const { return m_end; }
    int count() const { return int(m_starts.size()); }
    // Piece `index`: text and markup up to the start tag of a child, which
    // begins the next piece.
    qsizetype pieceBegin(int index) const { return m_starts[size_t(index)]; }
    qsizetype pieceEnd(int index) const
    {
        return index + 1 < count() ? m_starts[size_t(index) + 1] : m_end;
    }

private:
    std::vector<qsizetype> m_starts;
    qsizetype m_end = 0;
};
