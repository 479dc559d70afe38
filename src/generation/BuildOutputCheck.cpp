/*
 * Filters build output one line at a time, remembering a failed source generator so that a later
 * success line is swallowed.
 */
#include "generation/BuildOutputCheck.h"

#include <QRegularExpression>

const QString TBuildOutputCheck::PagesLostText = QStringLiteral(
    "The site was built without its pages: a source generator of the build failed (see the warning above), so the "
    "site would answer 404 on every page.");

QString TBuildOutputCheck::Pass(const QString& Line)
{
    static const QRegularExpression generatorFailed(QStringLiteral("warning\\sCS878[45]\\b"));
    static const QRegularExpression succeeded(QStringLiteral("^\\s*Build succeeded"));
    // The flag is set here and not cleared again, so another build needs a fresh object.
    if (generatorFailed.match(Line).hasMatch())
        FPagesLost = true;
    else if (FPagesLost && succeeded.match(Line).hasMatch())
        return QString();
    return Line;
}
