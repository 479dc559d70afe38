/*
 * Looks up a source by the name a query uses for it, and turns text into token runs that can be
 * compared.
 */
#include "objects/querybuilder/QbQuery.h"

int QbQuery::sourceIndexOf(const SqlToken& reference, TqbType type) const
{
    for (int i = 0; i < sources.size(); ++i)
        if (QbSameName(type, sources.at(i).reference(), reference))
            return i;
    return -1;
}

QbRun QbRunOf(const QString& text, const SqlSyntax& syntax)
{
    QbRun run = SqlTokenizer(syntax).tokenize(text);
    // The tokenizer closes its list with an End token, which a run must not hold.
    run.removeLast();
    return run;
}

bool QbSameRun(const QbRun& a, const QbRun& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const SqlToken& x = a.at(i);
        const SqlToken& y = b.at(i);
        // Tokens of different kinds differ even where their text is the same.
        if (x.kind != y.kind)
            return false;
        const Qt::CaseSensitivity cs = x.kind == SqlToken::Word ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (x.text.compare(y.text, cs) != 0)
            return false;
    }
    return true;
}
