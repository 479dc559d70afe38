#include "kwd/XmlContentPieces.h"

#include <array>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What may begin an element's name (as the parser sees it).
bool startsName(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// What a start tag's scan stops at: its end, a quoted value, or what cannot
// be inside it.
bool endsTagOrQuotes(char c)
{
    static const auto table = [] {
        std::array<bool, 256> stops{};
        for (const unsigned char c : {'"', '\'', '>', '<'})
            stops[c] = true;
        return stops;
    }();
    return table[static_cast<unsigned char>(c)];
}

// Walks the markup of a text from its start, one tag, comment or section at
// a time, keeping the names of the open elements.
class Scanner
{
public:
    explicit Scanner(const QByteArray& text)
        : m_text(text.constData()), m_size(text.size())
    {
    }

    enum class Step
    {
        Open,     // a start tag (name(), selfClosing())
        Close,    // an end tag that closes the innermost open element
        Skipped,  // a comment, a character data section or a prolog instruction
        Unsure,   // anything else: give up
    };

    // The next piece of markup from the last one's end; `at` is where its '<' is.
    Step next(qsizetype& at)
    {
        const char* lt = static_cast<const char*>(std::memchr(m_text + m_at, '<', size_t(m_size - m_at)));
        if (!lt)
            return Step::Unsure;
        at = lt - m_text;
        const char second = at + 1 < m_size ? m_text[at + 1] : '\0';
        if (second == '/')
            return endTag(at + 2);
        if (second == '!' && startsWith(at, "<!--"))
            return skipTo(at + 4, "-->") ? Step::Skipped : Step::Unsure;
        if (second == '!' && startsWith(at, "<![CDATA["))
            return !m_open.empty() && skipTo(at + 9, "]]>") ? Step::Skipped : Step::Unsure;
        // Instructions and the declaration belong before the root only.
        if (second == '?')
            return m_open.empty() && skipTo(at + 2, "?>") ? Step::Skipped : Step::Unsure;
        if (startsName(second))
            return startTag(at + 1);
        return Step::Unsure;
    }

    std::string_view name() const { return m_name; }
    bool selfClosing() const { return m_selfClosing; }
    size_t depth() const { return m_open.size(); }
    // Past the last piece of markup.
    qsizetype position() const { return m_at; }

private:
    bool startsWith(qsizetype at, const char* prefix) const
    {
        const size_t length = std::strlen(prefix);
        return m_size - at >= qsizetype(length) && std::memcmp(m_text + at, prefix, length) == 0;
    }

    // Moves past the next `terminator` from `from`; false when there is none.
    bool skipTo(qsizetype from, const char* terminator)
    {
        const std::string_view rest(m_text + from, size_t(m_size - from));
        const size_t found = rest.find(terminator);
        if (found == std::string_view::npos)
            return false;
        m_at = from + qsizetype(found + std::strlen(terminator));
        return true;
    }

    qsizetype nameEnd(qsizetype i) const
    {
        while (i < m_size && !isSpace(m_text[i]) && m_text[i] != '/' && m_text[i] != '>' && m_text[i] != '<')
            ++i;
        return i;
    }

    // A start tag: its name, then anything up to the '>' that is not inside a
    // quoted value.
    Step startTag(qsizetype i)
    {
        const qsizetype end = nameEnd(i);
        m_name = std::string_view(m_text + i, size_t(end - i));
        for (i = end; i < m_size; ++i) {
            const char c = m_text[i];
            if (!endsTagOrQuotes(c))
                continue;
            if (c == '"' || c == '\'') {
                // Values are short: a plain loop beats a call.
                for (++i; i < m_size && m_text[i] != c; ++i)
                    ;
                if (i >= m_size)
                    return Step::Unsure;
            } else if (c == '>') {
                m_selfClosing = m_text[i - 1] == '/';
                m_at = i + 1;
                if (!m_selfClosing)
                    m_open.push_back(m_name);
                return Step::Open;
            } else {
                return Step::Unsure; // '<'
            }
        }
        return Step::Unsure;
    }

    Step endTag(qsizetype i)
    {
        const qsizetype end = nameEnd(i);
        const std::string_view name(m_text + i, size_t(end - i));
        for (i = end; i < m_size && isSpace(m_text[i]); ++i)
            ;
        if (i >= m_size || m_text[i] != '>' || m_open.empty() || m_open.back() != name)
            return Step::Unsure;
        m_open.pop_back();
        m_at = i + 1;
        return Step::Close;
    }

    const char* m_text;
    qsizetype m_size;
    qsizetype m_at = 0;
    std::vector<std::string_view> m_open;
    std::string_view m_name;
    bool m_selfClosing = false;
};

} // namespace

TXmlContentPieces TXmlContentPieces::find(const QByteArray& text, std::string_view root, std::string_view element,
                                          qsizetype pieceBytes)
{
    TXmlContentPieces pieces;
    Scanner scanner(text);
    bool inside = false; // within the element's content
    qsizetype at = 0;
    for (;;) {
        const Scanner::Step step = scanner.next(at);
        if (step == Scanner::Step::Unsure)
            return TXmlContentPieces();
        if (step == Scanner::Step::Close && inside && scanner.depth() == 1) {
            pieces.m_end = at;
            return pieces;
        }
        if (step == Scanner::Step::Close && scanner.depth() == 0) // the root ended without it
            return TXmlContentPieces();
        if (step != Scanner::Step::Open)
            continue;
        const size_t depth = scanner.depth() - (scanner.selfClosing() ? 0 : 1); // where the tag stands
        if (depth == 0 && scanner.name() != root)
            return TXmlContentPieces();
        if (depth == 1 && !inside && scanner.name() == element) {
            if (scanner.selfClosing())
                return TXmlContentPieces();
            inside = true;
            pieces.m_starts.push_back(scanner.position());
        } else if (depth == 2 && inside && at - pieces.m_starts.back() >= pieceBytes) {
            pieces.m_starts.push_back(at);
        }
    }
}
