#pragma once

#include <QString>

// Which running programs hold a file: read from /proc, so only processes the
// user may inspect are seen.
namespace ProcessFiles {

// True when a running process whose program name equals ProgramName (any
// case, with or without ".exe", as a program run under a Windows layer shows
// it) has FileName open or names it on its command line.
bool IsFileOpenByProgram(const QString& ProgramName, const QString& FileName);

}
