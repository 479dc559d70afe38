/*
 * Asks the probe installed through SetFileOpenProbe whether a file is open, and while that probe
 * is empty asks the process check, passing the program's name.
 */
#include "objects/RelatedProgram.h"

#include "platform/ProcessFiles.h"

namespace {
RelatedProgram::TFileOpenProbe& Probe()
{
    static RelatedProgram::TFileOpenProbe probe;
    return probe;
}
}

namespace RelatedProgram {

QString Name()
{
    return QStringLiteral("Plenwick");
}

void SetFileOpenProbe(TFileOpenProbe NewProbe)
{
    Probe() = std::move(NewProbe);
}

bool IsFileOpen(const QString& FileName)
{
    if (Probe())
        return Probe()(FileName);
    return ProcessFiles::IsFileOpenByProgram(Name(), FileName);
}

}
