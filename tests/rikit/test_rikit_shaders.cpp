// shaderdl and the shader queries: sources compiled the way the renderer plug-in runs the tool,
// the descriptions read back through the Slo calls, the standard shaders' parameter lists, and
// shaders outside the standard set rendering with the nearest standard model.
#include "rikittest.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace rikittest;
namespace fs = std::filesystem;

namespace {

// Drives the shader compiler and the query library end to end. Tests based on ShaderDir write
// small sources into a fresh folder, run shaderdl as a child process, and check its exit code, its
// messages and the .sdl files it leaves. The Slo calls then read those descriptions back. They
// share one current shader, so a test sets the search path, sets a shader, queries it and ends it,
// in that order. The last tests render frames and compare pixels, which shows that a user's shader
// or an area light gives the same picture as the standard light or surface it should match.
struct ToolRun
{
    // Stays -1 when the tool could not be started or did not exit normally, so a check for 0 or 1
    // fails in those cases too.
    int code = -1;
    std::string out, err;
};

// Runs shaderdl from the home folder's "bin" with these arguments (quoted for the shell here).
ToolRun shaderdl(const std::string& args)
{
    // The counter separates runs within one process and the process id separates test programs
    // running at the same time, so no two runs share an error file.
    static int n = 0;
    const std::string errFile = fs::temp_directory_path() / ("rikit-sdl-err-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    // popen carries only one stream, so standard error goes to a file and the two can be checked
    // apart. The cd makes relative paths in args resolve from "bin". Callers put single quotes
    // round their own paths, because args reaches the shell as it is.
    const std::string cmd = "cd '" + home() + "/bin' && '" + KY_RIKIT_SHADERDL + "' " + args + " 2>'" + errFile + "'";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t k;
    // Reads until end of file before pclose. Closing early could stop the tool in the middle of
    // its output, and waiting without reading could block it on a full pipe.
    while ((k = fread(buf, 1, sizeof(buf), p)) > 0)
        r.out.append(buf, k);
    const int status = pclose(p);
    // A tool ended by a signal has no exit status of its own. It is reported as -1, so a crash
    // cannot pass for an ordinary compile error, which the tests expect to be 1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose has waited for the tool, so its text is complete.
    std::ifstream e(errFile);
    std::ostringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    fs::remove(errFile);
    return r;
}

// Gives each test an empty folder of its own, removed with its contents afterwards. Sources and
// descriptions can therefore reuse plain names such as "good.sl" without meeting another test's
// files.
class ShaderDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal. The returned pointer refers to this array, and dir copies the
        // text before the array goes out of scope.
        char tmpl[] = "/tmp/rikit-shaders-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the full path, ready to pass to shaderdl. An existing file of that name is replaced,
    // and any subfolder in the name must already exist, which is why the first test creates "inc"
    // beforehand.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string p = dir + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool can read it.
        std::ofstream(p) << text;
        return p;
    }
    std::string dir;
};

const char* kExample = R"(/* The example surface. */
#define HALF 0.5
#include "inc/more.h"
#pragma annotation "Ka" "gadgettype=floatslider;min=0;max=1"
#pragma annotation "description" "an example"
surface example(float Ka = 1; float Kd = HALF; string texturename = ""; color Cs = color(1, 1, 1))
{
    normal Nf = faceforward(normalize(N), I);
    color Ct = Cs;
    if (texturename != "")
        Ct *= color texture(texturename);
    Oi = Os;
    Ci = Os * Ct * (Ka * ambient() + Kd * brighter(diffuse(Nf)));
}
)";

// Supplies brighter(), without which the body of the example would call an undefined function.
const char* kMore = R"(
color brighter(color c) { return c * 1.0; }
)";

} // namespace

// Follows one shader from source to queries, then checks that ending it clears the answers. The
// include is found although the tool runs from "bin", so its path must be resolved from the
// source's folder.
TEST_F(ShaderDir, CompilesTheExampleAndAnswersQueries)
{
    fs::create_directories(dir + "/inc");
    write("inc/more.h", kMore);
    const std::string src = write("example.sl", kExample);
    const std::string outDir = dir + "/out";
    fs::create_directories(outDir);
    // Relative and absolute forms of the paths, from "bin".
    const std::string rel = fs::relative(src, home() + "/bin").string();
    // The output goes to a folder that holds nothing else, so counting its entries afterwards
    // reveals any leftover of the tool. Both paths are relative to "bin", while the existence
    // check below uses the absolute form of the same folder.
    const ToolRun r = shaderdl("'" + rel + "' -d '" + fs::relative(outDir, home() + "/bin").string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_TRUE(r.err.empty()) << r.err;
    ASSERT_TRUE(fs::exists(outDir + "/example.sdl"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outDir), fs::directory_iterator()), 1) << "no temporary file stays";

    ASSERT_EQ(Slo_SetPath(outDir.c_str()), 0);
    ASSERT_EQ(Slo_SetShader("example"), 0);
    EXPECT_EQ(Slo_GetType(), SLO_TYPE_SURFACE);
    EXPECT_STREQ(Slo_GetName(), "example");
    ASSERT_EQ(Slo_GetNArgs(), 4);
    // Argument ids run from 1 to the count, here 1 to 4. Both 0 and 5 are just outside and must
    // give null. The loop below therefore asks for i + 1 while its tables are indexed from 0.
    EXPECT_EQ(Slo_GetArgById(0), nullptr);
    EXPECT_EQ(Slo_GetArgById(5), nullptr);
    const char* names[] = {"Ka", "Kd", "texturename", "Cs"};
    const SLO_TYPE types[] = {SLO_TYPE_SCALAR, SLO_TYPE_SCALAR, SLO_TYPE_STRING, SLO_TYPE_COLOR};
    for (int i = 0; i < 4; ++i) {
        SLO_VISSYMDEF* a = Slo_GetArgById(i + 1);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->svd_name, names[i]);
        EXPECT_EQ(a->svd_type, types[i]);
        EXPECT_EQ(a->svd_storage, SLO_STOR_PARAMETER);
        EXPECT_EQ(a->svd_detail, SLO_DETAIL_UNIFORM);
        EXPECT_EQ(a->svd_arraylen, 0);
    }
    EXPECT_FLOAT_EQ(*Slo_GetArgById(1)->svd_default.scalarval, 1.0f);
    // Kd was written as HALF, so 0.5 here shows that macros are expanded before defaults are
    // evaluated.
    EXPECT_FLOAT_EQ(*Slo_GetArgById(2)->svd_default.scalarval, 0.5f);
    EXPECT_STREQ(Slo_GetArgById(3)->svd_default.stringval, "");
    // A colour default is read through the same three-float member as a point, with red, green and
    // blue in xval, yval and zval.
    const SLO_POINT* cs = Slo_GetArgById(4)->svd_default.pointval;
    EXPECT_FLOAT_EQ(cs->xval, 1);
    EXPECT_FLOAT_EQ(cs->yval, 1);
    EXPECT_FLOAT_EQ(cs->zval, 1);
    // Compares pointers, not contents: looking up by name and by id must lead to the same record.
    EXPECT_EQ(Slo_GetArgByName("Kd"), Slo_GetArgById(2));
    EXPECT_EQ(Slo_GetArgByName("nosuch"), nullptr);
    ASSERT_EQ(Slo_GetNAnnotations(), 2);
    EXPECT_STREQ(Slo_GetAnnotationKeyById(1), "Ka");
    EXPECT_STREQ(Slo_GetAnnotationKeyById(2), "description");
    EXPECT_EQ(Slo_GetAnnotationKeyById(3), nullptr);
    EXPECT_STREQ(Slo_GetAnnotationByKey("Ka"), "gadgettype=floatslider;min=0;max=1");
    EXPECT_STREQ(Slo_GetAnnotationByKey("description"), "an example");

    Slo_EndShader();
    // After Slo_EndShader each query must answer as if no shader were set: unknown type, null
    // names and records, and counts of 0.
    EXPECT_EQ(Slo_GetType(), SLO_TYPE_UNKNOWN);
    EXPECT_EQ(Slo_GetName(), nullptr);
    EXPECT_EQ(Slo_GetNArgs(), 0);
    EXPECT_EQ(Slo_GetArgById(1), nullptr);
    EXPECT_EQ(Slo_GetArgByName("Kd"), nullptr);
    EXPECT_EQ(Slo_GetNAnnotations(), 0);
    EXPECT_EQ(Slo_GetAnnotationByKey("Ka"), nullptr);
}

TEST_F(ShaderDir, ArraysMatricesStorageAndTransformations)
{
    // Each parameter exercises a different form of default or storage: braced arrays, a matrix
    // from 16 numbers and from a single one, a point in a named space, an output parameter with a
    // computed default, and a call that cannot be evaluated while compiling.
    write("arrays.sl", R"(
displacement arrays(float weights[3] = {1, 2.5, -3};
                    string names[2] = {"a", "b"};
                    matrix m = matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
                    matrix unit = 1;
                    varying point p = point "world" (1, 2, 3);
                    output float result = radians(180);
                    float unknown = somefunction(2))
{
    result = weights[0];
}
)");
    write("xform.sl", "transformation warp(float amount = 1) { P = P * amount; }\n");
    const ToolRun r = shaderdl("'" + dir + "/arrays.sl' -d '" + dir + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // Such a default is a warning and not an error: the exit code is still 0, the parameter's name
    // appears on standard output, and the description carries 0 for it, as checked further down.
    EXPECT_NE(r.out.find("unknown"), std::string::npos) << "a default that is not constant is warned about";
    ASSERT_EQ(shaderdl("'" + dir + "/xform.sl' -d '" + dir + "'").code, 0);

    ASSERT_EQ(Slo_SetPath(dir.c_str()), 0);
    ASSERT_EQ(Slo_SetShader("arrays"), 0);
    EXPECT_EQ(Slo_GetType(), SLO_TYPE_DISPLACEMENT);
    SLO_VISSYMDEF* w = Slo_GetArgByName("weights");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->svd_arraylen, 3);
    const float want[3] = {1, 2.5f, -3};
    for (int i = 0; i < 3; ++i) {
        SLO_VISSYMDEF* e = Slo_GetArrayArgElement(w, i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->svd_arraylen, 0);
        EXPECT_FLOAT_EQ(*e->svd_default.scalarval, want[i]);
    }
    // Array elements count from 0, unlike argument ids, so index 3 is the first one past the end
    // of weights[3]. An element is itself a plain value, hence its array length of 0 above.
    EXPECT_EQ(Slo_GetArrayArgElement(w, 3), nullptr);
    EXPECT_STREQ(Slo_GetArrayArgElement(Slo_GetArgByName("names"), 1)->svd_default.stringval, "b");
    SLO_VISSYMDEF* m = Slo_GetArgByName("m");
    ASSERT_EQ(m->svd_type, SLO_TYPE_MATRIX);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m->svd_default.matrixval[i], float(i + 1));
    // A single number given for a matrix fills the diagonal. In the flat array of 16 the diagonal
    // sits at 0, 5, 10 and 15, the indices divisible by 5, and the rest are 0.
    SLO_VISSYMDEF* u = Slo_GetArgByName("unit");
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(u->svd_default.matrixval[i], i % 5 == 0 ? 1.0f : 0.0f);
    SLO_VISSYMDEF* p = Slo_GetArgByName("p");
    EXPECT_EQ(p->svd_detail, SLO_DETAIL_VARYING);
    EXPECT_STREQ(p->svd_spacename, "world");
    EXPECT_FLOAT_EQ(p->svd_default.pointval->zval, 3);
    SLO_VISSYMDEF* out = Slo_GetArgByName("result");
    EXPECT_EQ(out->svd_storage, SLO_STOR_OUTPUTPARAMETER);
    // radians(180) is folded to pi while compiling, so the description holds a number and not the
    // call.
    EXPECT_NEAR(*out->svd_default.scalarval, 3.14159265f, 1e-6);
    EXPECT_FLOAT_EQ(*Slo_GetArgByName("unknown")->svd_default.scalarval, 0);
    Slo_EndShader();

    // The name may carry the .sdl extension. The other lookups in these tests leave it out.
    ASSERT_EQ(Slo_SetShader("xform.sdl"), 0);
    EXPECT_EQ(Slo_GetType(), SLO_TYPE_TRANSFORMATION);
    Slo_EndShader();
}

// Damages a description that is known to load, so a refusal can only come from the damage. The
// cuts cover a file that stops halfway and one that lacks just its last four characters, which
// tests that a nearly whole file is still recognised as incomplete.
TEST_F(ShaderDir, BadDescriptionsAreRefused)
{
    write("good.sl", "surface good(float Kd = 0.5) { Ci = Kd; }\n");
    ASSERT_EQ(shaderdl("'" + dir + "/good.sl' -d '" + dir + "'").code, 0);
    std::ifstream in(dir + "/good.sdl");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string good = ss.str();
    ASSERT_FALSE(good.empty());
    write("cut.sdl", good.substr(0, good.size() / 2));
    write("cutend.sdl", good.substr(0, good.size() - 4));
    std::string corrupt = good;
    // The replacement has the same length, so only the type word changes. If the description held
    // no "float", find would return npos and replace would throw, which ends the test instead of
    // letting it pass unnoticed.
    corrupt.replace(corrupt.find("float"), 5, "flaot");
    write("corrupt.sdl", corrupt);
    write("empty.sdl", "");
    Slo_SetPath(dir.c_str());
    for (const char* name : {"missing", "cut", "cutend", "corrupt", "empty"}) {
        // A refused shader must leave nothing set. The type and the count are checked after each
        // name because a half-read file could otherwise leave part of its contents behind.
        EXPECT_NE(Slo_SetShader(name), 0) << name;
        EXPECT_EQ(Slo_GetType(), SLO_TYPE_UNKNOWN) << name;
        EXPECT_EQ(Slo_GetNArgs(), 0) << name;
    }
    // Loading the undamaged file last shows that five refusals in a row do not spoil the library's
    // state.
    EXPECT_EQ(Slo_SetShader("good"), 0);
    Slo_EndShader();
}

TEST_F(ShaderDir, ConditionsWithNumbersBeyondALongAreMalformed)
{
    // The cases sit on both sides of the limit. 9223372036854775808 is 2^63, one more than a
    // signed 64-bit long can hold. 9223372036854774784 is 2^63 - 1024, the largest double that
    // still fits. 1e999 overflows a double to infinity. The minus case shows that the number is
    // judged before its sign is applied.
    struct Case
    {
        const char* what;
        std::string source;
        bool compiles;
    } const cases[] = {
        {"the fuzzer's 68 bytes", " 3#i3\n#if " + std::string(53, '5') + "f< f<", false},
        {"2^63", "#if 9223372036854775808\n#endif\nsurface s() { Ci = 1; }\n", false},
        {"an overflowing exponent", "#if 1e999 > 0\n#endif\nsurface s() { Ci = 1; }\n", false},
        {"under a minus", "#if -99999999999999999999 < 0\n#endif\nsurface s() { Ci = 1; }\n", false},
        {"the largest long", "#if 9223372036854774784 > 1\nsurface s() { Ci = 1; }\n#endif\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = write("cond.sl", c.source);
        // All cases write the same file name, so an earlier description is removed first.
        // Otherwise a leftover could decide the existence checks below.
        fs::remove(dir + "/cond.sdl");
        const ToolRun r = shaderdl("'" + src + "' -d '" + dir + "'");
        if (c.compiles) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir + "/cond.sdl"));
            continue;
        }
        EXPECT_NE(r.code, 0);
        EXPECT_FALSE(fs::exists(dir + "/cond.sdl"));
        // The two streams are joined because the test asks only that the message appears, not on
        // which of them.
        EXPECT_NE((r.out + r.err).find("malformed #if"), std::string::npos) << r.out << r.err;
    }
}

TEST(SloNames, TypesStorageAndDetail)
{
    // The order matters: each text stands at the numeric value of its SLO_TYPE, and the loop casts
    // the index back. SLO_TYPE(3), for example, must give "float". A new type needs its text at
    // the matching place and a larger loop bound.
    const char* types[] = {"unknown", "point",  "color",          "float",  "string", "surface", "light",
                           "displacement", "volume", "transformation", "imager", "vector", "normal", "matrix"};
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ(Slo_TypetoStr(SLO_TYPE(i)), types[i]);
    EXPECT_STREQ(Slo_StortoStr(SLO_STOR_PARAMETER), "parameter");
    EXPECT_STREQ(Slo_StortoStr(SLO_STOR_OUTPUTPARAMETER), "output parameter");
    EXPECT_STREQ(Slo_StortoStr(SLO_STOR_CONSTANT), "constant");
    EXPECT_STREQ(Slo_DetailtoStr(SLO_DETAIL_VARYING), "varying");
    EXPECT_STREQ(Slo_DetailtoStr(SLO_DETAIL_UNIFORM), "uniform");
}

TEST_F(ShaderDir, ErrorsGiveFileLineAndNoDescription)
{
    struct Case
    {
        const char* what;
        std::string source;
        // The line the message must name, counted from 1. For the missing brace the text ends
        // after the third line, so the error belongs to 3. For two shaders it is the line where
        // the second one starts.
        int line;
    };
    const Case cases[] = {
        {"missing brace", "surface s(float a = 1)\n{\n  Ci = a;\n", 3},
        {"bad token", "surface s(float a = 1)\n{\n  Ci = a @ 2;\n}\n", 3},
        {"no default", "surface s(float a)\n{\n}\n", 1},
        {"bad type", "surface s(floot a = 1)\n{\n}\n", 1},
        {"two shaders", "surface s() {}\nlight l() {}\n", 2},
        {"unterminated string", "surface s(string a = \"x)\n{}\n", 1},
        {"unknown directive", "#frobnicate\nsurface s() {}\n", 1},
    };
    for (const Case& c : cases) {
        const std::string src = write("bad.sl", c.source);
        const ToolRun r = shaderdl("'" + src + "' -d '" + dir + "'");
        EXPECT_EQ(r.code, 1) << c.what;
        // rfind with position 0 matches only at the start, so the message must begin with the path
        // exactly as it was passed, then the line, such as "bad.sl:3: " after the folder.
        EXPECT_EQ(r.err.rfind(src + ":" + std::to_string(c.line) + ": ", 0), 0u) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir + "/bad.sdl")) << c.what;
    }
    const ToolRun missing = shaderdl("'" + dir + "/nosuch.sl' -d '" + dir + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(missing.err.empty());
}

TEST_F(ShaderDir, IncludeCyclesAndDepthEndInErrors)
{
    // The two headers include each other, so neither names itself directly. The cycle shows only
    // when the whole chain of open files is compared.
    write("a.h", "#include \"b.h\"\n");
    write("b.h", "#include \"a.h\"\n");
    const std::string cyc = write("cycle.sl", "#include \"a.h\"\nsurface s() {}\n");
    ToolRun r = shaderdl("'" + cyc + "' -d '" + dir + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("includes itself"), std::string::npos) << r.err;
    // A chain 40 deep.
    for (int i = 0; i < 40; ++i)
        write("d" + std::to_string(i) + ".h", i < 39 ? "#include \"d" + std::to_string(i + 1) + ".h\"\n" : "\n");
    // d0.h leads through d1.h and onwards to d39.h, 40 nested headers with no repetition, so the
    // depth limit has to stop it and not the cycle check.
    const std::string deep = write("deep.sl", "#include \"d0.h\"\nsurface s() {}\n");
    r = shaderdl("'" + deep + "' -d '" + dir + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("deeper than 32"), std::string::npos) << r.err;
    // 30 deep is fine.
    const std::string ok = write("ok.sl", "#include \"d10.h\"\nsurface s() {}\n");
    // Entering the same chain at d10.h leaves d10 to d39, which is 30 headers and within the limit
    // of 32.
    EXPECT_EQ(shaderdl("'" + ok + "' -d '" + dir + "'").code, 0);
    EXPECT_FALSE(fs::exists(dir + "/cycle.sdl"));
}

// The standard shaders list exactly the parameters the scene's lights and materials pass.
TEST(StandardShaders, ParameterListsMatchWhatTheSceneSends)
{
    // These four parameters are all that the shadow surface takes. The other surfaces take them
    // plus the 21 in rest, 25 in total.
    const std::vector<std::pair<std::string, SLO_TYPE>> base = {
        {"DiffuseStrength", SLO_TYPE_SCALAR}, {"DiffuseValueMap", SLO_TYPE_STRING},
        {"DiffuseColorMap", SLO_TYPE_STRING}, {"OpacityValueMap", SLO_TYPE_STRING}};
    std::vector<std::pair<std::string, SLO_TYPE>> full = base;
    const std::vector<std::pair<std::string, SLO_TYPE>> rest = {
        {"AmbientColor", SLO_TYPE_COLOR},         {"AmbientColorMap", SLO_TYPE_STRING},
        {"AmbientStrength", SLO_TYPE_SCALAR},     {"AmbientValueMap", SLO_TYPE_STRING},
        {"SpecularColor", SLO_TYPE_COLOR},        {"SpecularColorMap", SLO_TYPE_STRING},
        {"SpecularStrength", SLO_TYPE_SCALAR},    {"SpecularValueMap", SLO_TYPE_STRING},
        {"SpecularThroughOpacity", SLO_TYPE_SCALAR}, {"GlossinessStrength", SLO_TYPE_SCALAR},
        {"GlossinessValueMap", SLO_TYPE_STRING},  {"ReflectionColor", SLO_TYPE_COLOR},
        {"ReflectionColorMap", SLO_TYPE_STRING},  {"ReflectionStrength", SLO_TYPE_SCALAR},
        {"ReflectionValueMap", SLO_TYPE_STRING},  {"RefractionColor", SLO_TYPE_COLOR},
        {"RefractionColorMap", SLO_TYPE_STRING},  {"RefractionStrength", SLO_TYPE_SCALAR},
        {"RefractionValueMap", SLO_TYPE_STRING},  {"eta", SLO_TYPE_SCALAR},
        {"bgcolor", SLO_TYPE_COLOR}};
    full.insert(full.end(), rest.begin(), rest.end());
    struct Want
    {
        std::string name;
        SLO_TYPE type;
        std::vector<std::pair<std::string, SLO_TYPE>> params;
    };
    std::vector<Want> wants;
    // Seven materials, each in a plain and a toon form, give 14 surfaces with one common parameter
    // list.
    for (const char* m : {"plastic", "metal", "skin", "glossy", "matte", "glossymetal", "default"}) {
        wants.push_back({std::string("ky") + m, SLO_TYPE_SURFACE, full});
        wants.push_back({std::string("kytoon") + m, SLO_TYPE_SURFACE, full});
    }
    wants.push_back({"kydefaultshadow", SLO_TYPE_SURFACE, base});
    const auto F = SLO_TYPE_SCALAR;
    wants.push_back({"distantlight", SLO_TYPE_LIGHT,
                     {{"intensity", F}, {"lightcolor", SLO_TYPE_COLOR}, {"from", SLO_TYPE_POINT}, {"to", SLO_TYPE_POINT},
                      {"__nonspecular", F}, {"__nondiffuse", F}}});
    wants.push_back({"spotlight", SLO_TYPE_LIGHT,
                     {{"intensity", F}, {"intensityscale", F}, {"lightcolor", SLO_TYPE_COLOR}, {"coneoutside", F},
                      {"coneinside", F}, {"beamdistribution", F}, {"decay", F}, {"__nonspecular", F}, {"__nondiffuse", F}}});
    wants.push_back({"pointlight", SLO_TYPE_LIGHT,
                     {{"intensity", F}, {"intensityscale", F}, {"lightcolor", SLO_TYPE_COLOR}, {"from", SLO_TYPE_POINT},
                      {"decay", F}, {"__nonspecular", F}, {"__nondiffuse", F}}});
    wants.push_back({"background", SLO_TYPE_IMAGER, {{"bgcolor", SLO_TYPE_COLOR}}});
    const auto S = SLO_TYPE_STRING;
    // The tail shared by the three shadow lights. It follows the map names, of which the point
    // light has six, one for each axis direction.
    const std::vector<std::pair<std::string, SLO_TYPE>> shadow = {
        {"samples", F}, {"blur", F}, {"bias", F}, {"__nonspecular", F}, {"__nondiffuse", F}};
    // Takes the first list by value, so appending changes only the copy and shadow can be reused
    // for each light.
    auto with = [](std::vector<std::pair<std::string, SLO_TYPE>> a, const std::vector<std::pair<std::string, SLO_TYPE>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    wants.push_back({"shadowdistantlight", SLO_TYPE_LIGHT,
                     with({{"intensity", F}, {"lightcolor", SLO_TYPE_COLOR}, {"from", SLO_TYPE_POINT},
                           {"to", SLO_TYPE_POINT}, {"shadowmap", S}},
                          shadow)});
    wants.push_back({"shadowspotlight", SLO_TYPE_LIGHT,
                     with({{"intensity", F}, {"intensityscale", F}, {"lightcolor", SLO_TYPE_COLOR}, {"coneoutside", F},
                           {"coneinside", F}, {"beamdistribution", F}, {"decay", F}, {"shadowmap", S}},
                          shadow)});
    wants.push_back({"shadowpointlight", SLO_TYPE_LIGHT,
                     with({{"intensity", F}, {"intensityscale", F}, {"lightcolor", SLO_TYPE_COLOR},
                           {"from", SLO_TYPE_POINT}, {"decay", F}, {"shadowmap_posx", S}, {"shadowmap_negx", S},
                           {"shadowmap_posy", S}, {"shadowmap_negy", S}, {"shadowmap_posz", S}, {"shadowmap_negz", S}},
                          shadow)});
    wants.push_back({"backdrop", SLO_TYPE_IMAGER,
                     {{"width", F}, {"height", F}, {"rotation", F}, {"flipHorizontal", F}, {"flipVertical", F},
                      {"colorMap", S}}});
    wants.push_back({"kydisplace", SLO_TYPE_DISPLACEMENT,
                     {{"DisplaceStrength", F}, {"DisplaceValueMap", S}, {"DisplaceMin", F}, {"DisplaceMax", F},
                      {"BumpStrength", F}, {"BumpValueMap", S}, {"BumpMin", F}, {"BumpMax", F}}});
    ASSERT_EQ(Slo_SetPath((home() + "/shaders").c_str()), 0);
    for (const Want& w : wants) {
        ASSERT_EQ(Slo_SetShader(w.name.c_str()), 0) << w.name;
        EXPECT_EQ(Slo_GetType(), w.type) << w.name;
        EXPECT_EQ(std::string(Slo_GetName()), w.name);
        // Sets make the comparison independent of parameter order. They would also hide a
        // parameter listed twice, so the count is compared separately below.
        std::set<std::pair<std::string, SLO_TYPE>> got, want(w.params.begin(), w.params.end());
        for (int i = 1; i <= Slo_GetNArgs(); ++i)
            got.insert({Slo_GetArgById(i)->svd_name, Slo_GetArgById(i)->svd_type});
        EXPECT_EQ(got, want) << w.name;
        EXPECT_EQ(size_t(Slo_GetNArgs()), w.params.size()) << w.name;
        Slo_EndShader();
    }
    // One description per standard shader, and nothing else in the folder.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(home() + "/shaders"))
        files += e.path().extension() == ".sdl";
    // With the 14 surfaces and the 10 shaders added singly, the folder must hold 24 descriptions.
    // Adding a standard shader therefore means adding its entry to wants as well.
    EXPECT_EQ(files, wants.size());
}

// A user's shader renders with the nearest standard model and the values it shares with it.
TEST_F(ShaderDir, UserShadersRenderWithTheNearestModel)
{
    // The sources differ in the parameters that hint at a model: Ks and roughness here, only Kd in
    // mymatte, a cone angle in myspot, a "to" point in mydistant, and nothing but an intensity in
    // mypoint.
    write("myplastic.sl", "surface myplastic(float Ka = 1; float Kd = 0.7; float Ks = 0.6; float roughness = 0.2;\n"
                          "  color specularcolor = color(1, 0.5, 0.25)) { Ci = Kd; }\n");
    write("mymatte.sl", "surface mymatte(float Kd = 0.7) { Ci = Kd; }\n");
    write("myspot.sl", "light myspot(float intensity = 1; float coneangle = 0.5) { }\n");
    write("mydistant.sl", "light mydistant(float intensity = 1; point to = point(0, 0, 1)) { }\n");
    write("mypoint.sl", "light mypoint(float intensity = 1) { }\n");
    write("myimager.sl", "imager myimager(color tint = 1) { }\n");
    for (const char* n : {"myplastic", "mymatte", "myspot", "mydistant", "mypoint", "myimager"})
        ASSERT_EQ(shaderdl("'" + dir + "/" + n + ".sl' -d '" + dir + "'").code, 0) << n;
    // Returns what follows "model " on the first line that starts with it, quotes included, which
    // is why the expected values below carry escaped quotes. A description without such a line
    // gives an empty string.
    auto modelOf = [&](const char* n) {
        std::ifstream in(dir + "/" + n + ".sdl");
        for (std::string l; std::getline(in, l);)
            if (l.rfind("model ", 0) == 0)
                return l.substr(6);
        return std::string();
    };
    EXPECT_EQ(modelOf("myplastic"), "\"kyplastic\"");
    EXPECT_EQ(modelOf("mymatte"), "\"kymatte\"");
    EXPECT_EQ(modelOf("myspot"), "\"spotlight\"");
    EXPECT_EQ(modelOf("mydistant"), "\"distantlight\"");
    EXPECT_EQ(modelOf("mypoint"), "\"pointlight\"");

    // myplastic with its defaults renders as kyplastic with the carried values.
    auto frame = [&](bool user) {
        const RecImage* im = render(
            48, 48,
            [&] {
                float fov = 90;
                RtToken t[] = {(RtToken) "fov"};
                RtPointer v[] = {&fov};
                RiProjectionV((RtToken) "perspective", 1, t, v);
                RiQuantize((RtToken) "rgba", 255, 0, 255, 0);
                if (user) {
                    const std::string img = dir + "/myimager.sdl";
                    // The imager is set only in the user's frame, yet the two pictures are
                    // compared for equality, so it must not change any pixel here.
                    RiImagerV((RtToken)img.c_str(), 0, nullptr, nullptr);
                }
            },
            [&] {
                float from[3] = {0, 0, 0}, decay = 0;
                RtToken t[] = {(RtToken) "from", (RtToken) "decay"};
                RtPointer v[] = {from, &decay};
                const std::string pl = shader("pointlight");
                RiLightSourceV((RtToken)pl.c_str(), 2, t, v);
                if (user) {
                    const std::string s = dir + "/myplastic.sdl";
                    RiSurfaceV((RtToken)s.c_str(), 0, nullptr, nullptr);
                    square(-6, -6, 6, 6, 5);
                    // Sets the surface a second time with no geometry after it. This gives the
                    // renderer a second chance to report the substitution, which must still be
                    // named only once.
                    RiSurfaceV((RtToken)s.c_str(), 0, nullptr, nullptr);
                } else {
                    // The values mirror the defaults of myplastic: Kd 0.7, Ks 0.6, Ka 1 and the
                    // specular colour. The glossiness of 0.8 corresponds to a roughness of 0.2,
                    // being 1 - 0.2.
                    float kd = 0.7f, ks = 0.6f, gloss = 0.8f, amb = 1, spec[3] = {1, 0.5f, 0.25f};
                    RtToken t2[] = {(RtToken) "DiffuseStrength", (RtToken) "SpecularStrength",
                                    (RtToken) "GlossinessStrength", (RtToken) "AmbientStrength", (RtToken) "SpecularColor"};
                    RtPointer v2[] = {&kd, &ks, &gloss, &amb, spec};
                    surface("kyplastic", std::vector<RtToken>(t2, t2 + 5), std::vector<RtPointer>(v2, v2 + 5));
                    square(-6, -6, 6, 6, 5);
                }
            });
        return im ? *im : RecImage();
    };
    // Discards messages from earlier work. Taking them again before the second frame leaves only
    // those of the user's frame to be counted.
    Messages::take();
    const RecImage a = frame(true);
    const std::vector<Message> m = Messages::take();
    const RecImage b = frame(false);
    ASSERT_EQ(a.width, 48);
    EXPECT_EQ(a.pixels, b.pixels);
    int infos = 0;
    for (const Message& x : m)
        infos += x.severity == RIE_INFO && x.text.find("myplastic") != std::string::npos &&
                 x.text.find("kyplastic") != std::string::npos;
    EXPECT_EQ(infos, 1) << "named once per frame";
}

TEST(StandardShaders, AreaLightIsAPointLightAtItsOrigin)
{
    // Both frames differ in a single call, so any difference in the pixels comes from how the area
    // light is treated.
    auto frame = [](bool area) {
        const RecImage* im = render(
            32, 32,
            [] {
                float fov = 90;
                RtToken t[] = {(RtToken) "fov"};
                RtPointer v[] = {&fov};
                RiProjectionV((RtToken) "perspective", 1, t, v);
            },
            [&] {
                const std::string pl = shader("pointlight");
                // With a decay of 2 the brightness depends on the distance to the light, so a
                // light put in the wrong place would change the picture.
                float decay = 2, scale = 10;
                RtToken t[] = {(RtToken) "decay", (RtToken) "intensityscale"};
                RtPointer v[] = {&decay, &scale};
                RiTransformBegin();
                // No "from" is passed, so the position comes from the transformation alone. It is
                // closed before the surface and the square, which stay where they are while the
                // light moves.
                RiTranslate(1, 0, 2);
                if (area)
                    RiAreaLightSourceV((RtToken)pl.c_str(), 2, t, v);
                else
                    RiLightSourceV((RtToken)pl.c_str(), 2, t, v);
                RiTransformEnd();
                surface("kymatte");
                square(-6, -6, 6, 6, 5);
            });
        return im ? im->pixels : std::vector<unsigned char>();
    };
    const auto a = frame(true), p = frame(false);
    // Two failed renders would both be empty and compare equal, so an empty picture has to be
    // ruled out first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, p);
}
