#include "objects/querybuilder/QbTextLines.h"

#include <QHashFunctions>
#include <QStyle>
#include <QTextOption>

namespace {

// Enough for every visible cell of a tall grid several times over; past it the
// texts start afresh rather than grow with every statement read.
constexpr std::size_t MaxLines = 1024;

}  // namespace

std::size_t QbTextLines::KeyHash::operator()(const Key& key) const noexcept
{
    return qHashMulti(0, key.text, key.font, key.width, key.wrap);
}

const QbTextLines::Line& QbTextLines::of(const QString& text, const QFont& font, int width, bool wrap)
{
    Key key{text, font, width, wrap};
    auto found = m_lines.find(key);
    if (found != m_lines.end())
        return found->second;
    if (m_lines.size() >= MaxLines)
        m_lines.clear();
    Line line;
    layOut(line, key);
    return m_lines.emplace(std::move(key), std::move(line)).first->second;
}

void QbTextLines::layOut(Line& line, const Key& key)
{
    line.layout = std::make_unique<QTextLayout>(key.text, key.font);
    QTextLayout& layout = *line.layout;
    layout.setCacheEnabled(true);  // else the shaped glyphs go at endLayout and every draw shapes again
    QTextOption textOption;
    textOption.setWrapMode(key.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter));
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(key.width);
    first.setPosition(QPointF(0, 0));
    line.oneLine = !layout.createLine().isValid();
    layout.endLayout();
    line.naturalWidth = first.naturalTextWidth();
    line.lineHeight = first.height();
    line.shownHeight = layout.boundingRect().size().toSize().height();
}
