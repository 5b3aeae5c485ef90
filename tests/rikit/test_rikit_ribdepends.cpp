// ribdepends, run as the renderer plug-in runs it (from "bin", with -noinit and -package): the
// RIB and what it names collected under short names, the copied RIB read back by the test's own
// RIB reader, missing files reported, and nothing written outside the package.
#include "ribtokenizer.h"
#include "rikitfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include "kytreepaths.h"

namespace fs = std::filesystem;
using rikittest::readFile;
using rikittest::writeFile;

namespace {

struct Result
{
    // Stays -1 when the program did not exit by itself, for example when a signal ended it, so it
    // cannot be mistaken for a real exit code.
    int code = -1;
    std::string err;
};

// Runs the tool through the shell and returns its exit code and error text. The tool starts in
// "bin", so the cases pass absolute paths. Each argument is put in single quotes, which keeps
// spaces but means that an argument must not contain a single quote.
Result ribdepends(const fs::path& tmp, const std::vector<std::string>& args)
{
    std::string cmd = "cd '" + std::string(KY_RIKIT_HOME) + "/bin' && '" + KY_RIKIT_RIBDEPENDS + "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    const fs::path err = tmp / "stderr.txt";
    const int st = std::system((cmd + " 2>'" + err.string() + "'").c_str());
    Result r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, readFile(err)};
    // Removed at once, because the error file lies in the folder whose whole tree a case compares
    // before and after the run.
    fs::remove(err);
    return r;
}

// Every file below root with its contents.
std::map<std::string, std::string> tree(const fs::path& root)
{
    // Keyed by the path relative to root. Only regular files are entered, so an empty folder makes
    // no difference to a comparison.
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            t[fs::relative(e.path(), root).string()] = readFile(e.path());
    return t;
}

using Tmp = rikittest::TempDir;

} // namespace

TEST(RibDepends, CollectsEveryNamedFileUnderShortNamesAndRewritesTheRib)
{
    Tmp t;
    const fs::path scene = t.path / "scene";
    writeFile(scene / "shaders/glossy.sdl", "shader description");
    // Shares its base name with other/wood.tdl but not its contents, so the test can tell which of
    // the two got the plain name and which the numbered one.
    writeFile(scene / "tex/wood.tdl", "texture one");
    writeFile(scene / "other/wood.tdl", "texture two");
    writeFile(scene / "maps/key.shd", "shadow map");
    writeFile(scene / "archive.rib", "Sphere 1 -1 1 360\n");
    const std::string abs = scene.string();
    // Mixes absolute names, names relative to the scene folder, a shader with and without its .sdl
    // ending, two spellings of tex/wood.tdl, and one missing map. "raytrace", "Os", the display
    // name and the string with escaped quotes are not files to collect.
    const std::string rib =
        "# a frame\nDisplay \"out.tiff\" \"file\" \"rgba\"\nWorldBegin\n"
        "LightSource \"" + abs + "/shaders/glossy\" 1 \"string shadowmap\" \"maps/key.shd\" \"float blur\" [0.1]\n"
        "LightSource \"" + abs + "/shaders/glossy.sdl\" 2 \"string shadowmap\" \"raytrace\"\n"
        "AttributeBegin\nAttribute \"visibility\" \"string transmission\" \"Os\"\n"
        "Surface \"" + abs + "/shaders/glossy\" \"string DiffuseColorMap\" [\"" + abs + "/tex/wood.tdl\"]\n"
        "  \"string SpecularColorMap\" \"other/wood.tdl\" \"string AmbientColorMap\" \"tex/../tex/wood.tdl\"\n"
        "  \"string OpacityValueMap\" \"gone.tdl\" \"string name\" \"say \\\"hi\\\"\"\n"
        "ReadArchive \"archive.rib\"\nAttributeEnd\nWorldEnd\n";
    writeFile(scene / "scene.rib", rib);
    const fs::path pkg = t.path / "scene_collected";
    fs::create_directories(pkg);
    // A file already in the package under a name that the tool needs. It must be overwritten and
    // must not push the new texture to another name.
    writeFile(pkg / "wood.tdl", "an older copy");
    const auto before = tree(t.path);

    Result r = ribdepends(t.path, {"-noinit", "-package", pkg.string(), (scene / "scene.rib").string()});
    EXPECT_EQ(r.code, 1) << r.err; // gone.tdl is missing
    EXPECT_NE(r.err.find("gone.tdl"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("raytrace"), std::string::npos) << r.err;

    // An empty string means that only the name is checked. The copied scene.rib has its names
    // rewritten, so its content is examined separately below.
    const std::map<std::string, std::string> want = {
        {"scene.rib", ""},          {"glossy.sdl", "shader description"}, {"wood.tdl", "texture one"},
        {"wood_2.tdl", "texture two"}, {"key.shd", "shadow map"},          {"archive.rib", "Sphere 1 -1 1 360\n"}};
    const auto got = tree(pkg);
    // Equal sizes together with every wanted name being present prove that the package holds
    // nothing else.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, bytes] : want) {
        ASSERT_TRUE(got.count(name)) << name;
        if (!bytes.empty())
            EXPECT_EQ(got.at(name), bytes) << name;
    }
    // Outside the package nothing changed.
    auto after = tree(t.path);
    // rfind with position 0 matches only at the start of the path, so just the package entries are
    // dropped. erase() returns the next iterator, which keeps the loop valid.
    for (auto it = after.begin(); it != after.end();)
        it = it->first.rfind("scene_collected/", 0) == 0 ? after.erase(it) : std::next(it);
    auto beforeOutside = before;
    beforeOutside.erase("scene_collected/wood.tdl");
    EXPECT_EQ(after, beforeOutside);

    // The copied RIB names the copies; every string that names a file names one in the package.
    std::vector<RibRequest> reqs;
    std::string why;
    ASSERT_TRUE(tokenizeRib(got.at("scene.rib"), reqs, why)) << why;
    // A multiset, because repeats matter: both lights and the surface name glossy.sdl, and
    // wood.tdl comes from two spellings of one path. gone.tdl keeps its name though there is no
    // copy of it.
    const std::vector<std::string> files = ribNamedFiles(reqs);
    const std::multiset<std::string> named(files.begin(), files.end());
    const std::multiset<std::string> expected = {"glossy.sdl", "key.shd",  "glossy.sdl", "glossy.sdl", "wood.tdl",
                                                 "wood_2.tdl", "wood.tdl", "gone.tdl",   "archive.rib"};
    EXPECT_EQ(named, expected);
    for (const std::string& n : named)
        if (n != "gone.tdl")
            EXPECT_TRUE(fs::exists(pkg / n)) << n;
    // What was not a file name stays as it was.
    EXPECT_NE(got.at("scene.rib").find("\"raytrace\""), std::string::npos);
    EXPECT_NE(got.at("scene.rib").find("\"say \\\"hi\\\"\""), std::string::npos);
    EXPECT_NE(got.at("scene.rib").find("Display \"out.tiff\""), std::string::npos);

    // Once the missing file is there, all is found; the copies are replaced in place.
    writeFile(scene / "gone.tdl", "found now");
    writeFile(scene / "tex/wood.tdl", "texture one, changed");
    // Runs on the original scene again with the package already filled. Existing copies must be
    // reused by name, so the only new entry is gone.tdl.
    r = ribdepends(t.path, {"-noinit", "-package", pkg.string(), (scene / "scene.rib").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto again = tree(pkg);
    EXPECT_EQ(again.size(), want.size() + 1);
    EXPECT_EQ(again.at("wood.tdl"), "texture one, changed");
    EXPECT_EQ(again.at("gone.tdl"), "found now");
}

TEST(RibDepends, NamesFromTheRibOnlyEverGiveShortNamesInsideThePackage)
{
    Tmp t;
    // Two different files with one base name, told apart by their contents after the copy.
    writeFile(t.path / "a/b/x.tdl", "deep");
    writeFile(t.path / "x.tdl", "top");
    // The first map is a/b/x.tdl by a detour. The second climbs out of the folder and comes back
    // to the upper x.tdl. The last two end in a folder, so they give no file to copy.
    const std::string rib = "Surface \"kymatte\" \"string DiffuseColorMap\" \"a/b/../b/x.tdl\"\n"
                            "  \"string SpecularColorMap\" \"../" + t.path.filename().string() + "/x.tdl\"\n"
                            "  \"string AmbientColorMap\" \"a/b/\" \"string GlossinessValueMap\" \"a/b/..\"\n";
    writeFile(t.path / "in.rib", rib);
    const fs::path pkg = t.path / "pkg";
    const Result r = ribdepends(t.path, {"-package", pkg.string(), (t.path / "in.rib").string()});
    EXPECT_EQ(r.code, 1) << r.err; // "kymatte" and the folders name no file
    const auto got = tree(pkg);
    std::set<std::string> names;
    for (const auto& [n, bytes] : got) {
        names.insert(n);
        EXPECT_EQ(n.find('/'), std::string::npos) << n;
    }
    // The first x.tdl named in the RIB keeps the plain name and the second gets the suffix _2. No
    // folder from the original paths is recreated in the package.
    EXPECT_EQ(names, (std::set<std::string>{"in.rib", "x.tdl", "x_2.tdl"}));
    EXPECT_EQ(got.at("x.tdl"), "deep");
    EXPECT_EQ(got.at("x_2.tdl"), "top");
}

TEST(RibDepends, UnreadableRibOrBadArgumentsWriteNothing)
{
    Tmp t;
    // Not created here, so if it exists after a run, the tool made it before it found the error.
    const fs::path pkg = t.path / "pkg";
    writeFile(t.path / "bad.rib", "Surface \"unterminated\n");
    // The arguments of one run and the text that its error output must contain.
    struct Case
    {
        std::vector<std::string> args;
        const char* named;
    };
    // Three unusable inputs (a missing file, a folder, a RIB with an unclosed string), then a call
    // without a RIB, one without a package and one with an unknown option.
    const Case cases[] = {
        {{"-noinit", "-package", pkg.string(), (t.path / "none.rib").string()}, "none.rib"},
        {{"-noinit", "-package", pkg.string(), t.path.string()}, t.path.c_str()},
        {{"-noinit", "-package", pkg.string(), (t.path / "bad.rib").string()}, "bad.rib"},
        {{"-noinit", "-package", pkg.string()}, "usage"},
        {{"-noinit", (t.path / "bad.rib").string()}, "usage"},
        {{"-bogus", "-package", pkg.string(), (t.path / "bad.rib").string()}, "-bogus"},
    };
    // The cases share one package path, so a folder left by one run would also fail those after
    // it; the first failure is the one to look at.
    for (const Case& c : cases) {
        const Result r = ribdepends(t.path, c.args);
        EXPECT_EQ(r.code, 1) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(pkg)) << c.named;
    }
}
