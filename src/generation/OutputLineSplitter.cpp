/*
 * Turns chunks of bytes into lines: Feed decodes onto the pending text and cuts off what is
 * finished, and Finish hands over the rest after the last chunk.
 */
#include "generation/OutputLineSplitter.h"

QStringList TOutputLineSplitter::Feed(const QByteArray& Bytes)
{
    FPending += FDecoder.decode(Bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < FPending.size(); ++i) {
        const QChar c = FPending.at(i);
        if (c == QLatin1Char('\n')) {
            lines << FPending.mid(start, i - start);
            start = i + 1;
        } else if (c == QLatin1Char('\r')) {
            // A CR at the end may be the first half of a CR LF: wait for more.
            if (i + 1 == FPending.size())
                break;
            lines << FPending.mid(start, i - start);
            if (FPending.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // After "a\r\nb\r" the lines hold "a", and "b\r" stays pending.
    FPending.remove(0, start);
    return lines;
}

QString TOutputLineSplitter::Finish()
{
    FPending += FDecoder.decode(QByteArray());
    QString last = FPending;
    FPending.clear();
    // No LF can follow any more, so the CR that Feed held back is a plain line end.
    if (last.endsWith(QLatin1Char('\r')))
        last.chop(1);
    return last;
}
