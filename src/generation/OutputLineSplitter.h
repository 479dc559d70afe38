#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

// Cuts a child's output into lines as it arrives in pieces. A line ends at
// CR LF, a lone CR or a lone LF; the break itself is dropped. The text is
// UTF-8, decoded by one stateful decoder, so a character or a line split
// between two reads arrives whole. A CR at the very end of a piece waits for
// the next piece, so a CR LF split between two reads ends one line only.
class TOutputLineSplitter
{
public:
    // The lines completed by Bytes, in order.
    QStringList Feed(const QByteArray& Bytes);
    // What is left once the output has ended: a last line without a line
    // break (empty when there is none).
    QString Finish();

private:
    QStringDecoder FDecoder{QStringDecoder::Utf8};
    QString FPending;
};
