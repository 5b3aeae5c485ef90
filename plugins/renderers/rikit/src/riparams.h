#pragma once
// Parameter lists of the V calls: declarations (class, type, array length), the number of values
// each parameter carries under the RI class rules, and the checked list that both the scene
// writer and the renderer read.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rikit {

enum class ParamClass : uint8_t { Constant, Uniform, Varying, Vertex, FaceVarying, FaceVertex };
enum class ParamType : uint8_t { Float, Integer, String, Point, Vector, Normal, Color, Hpoint, Matrix, Pointer };

struct Declaration
{
    ParamClass cls = ParamClass::Uniform;
    ParamType type = ParamType::Float;
    int arrayLength = 0; // 0: a single value
    bool classGiven = false;
    std::string name;

    int elements() const { return arrayLength > 0 ? arrayLength : 1; }
    int components() const;
    // The inline form, "uniform float[2] name", with the class only where it was given.
    std::string text(bool withName = true) const;
};

const char* paramTypeName(ParamType type);
const char* paramClassName(ParamClass cls);

// Parses "class type[n] name" (name required when wantName). False on a malformed declaration.
bool parseDeclaration(std::string_view text, bool wantName, Declaration& out);

// How many values one element of each class stands for in the request at hand.
struct ClassSizes
{
    int uniform = 1;
    int varying = 1;
    int vertex = 1;
    int faceVarying = 1;
    int faceVertex = 1;
    bool primitive = false;
    int count(ParamClass cls) const;
};

struct Param
{
    Declaration decl;
    const char* token = nullptr; // as the caller gave it
    const void* data = nullptr;  // the caller's values
    int count = 0;               // values of the base type (elements * class size * components)

    const float* floats() const { return static_cast<const float*>(data); }
    const int* ints() const { return static_cast<const int*>(data); }
    const char* const* strings() const { return static_cast<const char* const*>(data); }
};

class DeclarationTable
{
public:
    DeclarationTable();
    void reset();
    // Declares name; false on a malformed declaration.
    bool declare(const std::string& name, std::string_view declaration);
    const Declaration* find(std::string_view name) const;

private:
    std::unordered_map<std::string, Declaration> m_decls;
};

} // namespace rikit
