#pragma once

// The numbered messages the user may silence for the rest of a run: their
// number, kind, buttons, text and the part of the program that raises them.
// Texts with %s placeholders are filled by the raiser (platform/FormatText).
// Numbers without a message keep their switch and are never shown.

#include "platform/MessageDlgTypes.h"

#include <QString>

#include <vector>

struct TShowAgainText
{
    int Id = 0;
    TMsgDlgType Kind = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    QString Text;
    QString RaisedBy;
};

class ShowAgainCatalogue
{
public:
    static const std::vector<TShowAgainText>& Texts();
    // The message with the number; a number with two texts (40) has them as
    // variants 0 and 1. Null when there is none.
    static const TShowAgainText* Find(int Id, int Variant = 0);
    static bool HasMessage(int Id);
    // The reminder that a typed value is a C# expression, for the label.
    static QString ExpressionHintText(const QString& Label);
};
