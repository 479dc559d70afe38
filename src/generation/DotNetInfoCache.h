#pragma once

#include <QString>

// "dotnet --info" takes up to a second and answers the same for as long as
// the same SDK is installed, so its answer is kept in the settings store
// under the identity of the dotnet binary it came from (its path, size and
// modification time, and those of the SDK folder beside it). A changed
// binary or SDK folder asks again.
class TDotNetInfoCache
{
public:
    // The answer of "dotnet" as PATH finds it; empty when it cannot be run.
    static QString Info();
    // The identity of the binary Program names (found on PATH when it is a
    // bare name); empty when there is none.
    static QString BinaryKey(const QString& Program);
};
