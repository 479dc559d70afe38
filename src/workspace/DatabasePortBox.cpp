/*
 * Supplies WholeNumberBox with the rules of a port: the text is trimmed before it is tested, so
 * blanks alone count as empty, and an empty result string means there is no problem.
 */
#include "workspace/DatabasePortBox.h"

#include "app/MainHelpers.h"
#include "platform/WholeNumberBox.h"

#include <QLineEdit>

namespace DatabasePortBox {

WholeNumberBox* Attach(QLineEdit* Edit, std::function<void()> Changed)
{
    const auto problem = [](const QString& Text) {
        const QString port = Text.trimmed();
        return port.isEmpty() || IsInteger(port) ? QString() : QStringLiteral("Port number is not a valid integer");
    };
    const auto accept = [Changed](const QString&) {
        if (Changed)
            Changed();
    };
    return new WholeNumberBox(Edit, {problem, accept, {}, QStringLiteral("port")});
}

} // namespace DatabasePortBox
