#pragma once

#include <QString>

// Reads the site's build output line by line for what the compiler's exit
// code does not tell: a source generator that failed (warnings CS8784,
// CS8785) leaves a site that builds but has lost its pages, so every address
// answers 404. Such a build is a failure, and its "Build succeeded." line is
// not shown.
class TBuildOutputCheck
{
public:
    static const QString PagesLostText;

    // The line as the log shows it; empty when it is left out.
    QString Pass(const QString& Line);
    bool PagesLost() const { return FPagesLost; }

private:
    bool FPagesLost = false;
};
