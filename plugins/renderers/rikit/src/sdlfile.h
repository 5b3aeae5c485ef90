#pragma once
// The shader description that shaderdl writes ("<name>.sdl") and that the shader queries and the
// renderer read: the shader's type and name, its parameters with their defaults, its annotations
// and the standard model it renders with in process.
#include "rikit.h"

#include <string>
#include <utility>
#include <vector>

namespace rikit {

struct SdlArg
{
    std::string name;
    SLO_TYPE type = SLO_TYPE_SCALAR;
    SLO_STORAGE storage = SLO_STOR_PARAMETER;
    SLO_DETAIL detail = SLO_DETAIL_UNIFORM;
    int arrayLength = 0; // 0: a single value
    std::string space;
    std::vector<float> floats;        // components of every element
    std::vector<std::string> strings; // one per element for strings

    int components() const;
};

struct SdlShader
{
    SLO_TYPE type = SLO_TYPE_UNKNOWN;
    std::string name;
    std::string model;
    std::vector<SdlArg> args;
    std::vector<std::pair<std::string, std::string>> annotations;

    const SdlArg* arg(const std::string& argName) const;
};

const char* sloTypeName(SLO_TYPE type);
// Parses a type name ("float", "color", ...); false for an unknown one.
bool sloTypeFromName(const std::string& name, SLO_TYPE& type);

std::string writeSdl(const SdlShader& shader);
// Reads a whole description; false for anything truncated or malformed.
bool readSdl(const std::string& text, SdlShader& shader);
bool loadSdlFile(const std::string& path, SdlShader& shader);

} // namespace rikit
