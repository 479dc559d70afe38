#pragma once

#include <exception>

// The silent abort of a generation run: thrown when the user cancelled (or
// answered No to a question that ends the run) after the log already says
// so; the run's clean-up catches it and shows nothing more.
class EGenerationAborted : public std::exception
{
public:
    const char* what() const noexcept override { return "Generation aborted by user."; }
};
