#pragma once

#include <QString>

#include <functional>

// The related reporting program whose projects (".fdq" files) the menu
// editor imports and the advanced security dialog reads.
namespace RelatedProgram {

// The program's short name, as its process is called.
QString Name();

// Answers whether the program has a project file open. Tests put their own
// in place; an empty probe gives back the real one.
using TFileOpenProbe = std::function<bool(const QString& FileName)>;
void SetFileOpenProbe(TFileOpenProbe Probe);
bool IsFileOpen(const QString& FileName);

}
