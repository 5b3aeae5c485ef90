#pragma once
// The shader compiler's front end: the preprocessor (#include, #define, conditionals, the
// annotation pragma) and a parser of the Shading Language grammar that checks a source and
// gathers what its description records.
#include "sdlfile.h"

#include <functional>
#include <string>
#include <vector>

namespace rikit {

struct SlResult
{
    bool ok = false;
    std::string error;                 // "<file>:<line>: <message>"
    std::vector<std::string> warnings; // likewise
    SdlShader shader;
};

// Reads a file's text; false when it cannot be read. Tests and the fuzz target hand their own.
using SlFileReader = std::function<bool(const std::string& path, std::string& text)>;

// The reader of files on disk: a regular file's whole text.
bool readSourceFile(const std::string& path, std::string& text);

SlResult compileShaderSource(const std::string& path, const SlFileReader& reader,
                             const std::vector<std::string>& includeDirs = {});

// The standard model a description renders with in process.
std::string standardModel(const SdlShader& shader);

} // namespace rikit
