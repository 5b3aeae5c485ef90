// The scene-description output: every request the renderer wrapper forwards, written and read
// back by the tests' own RIB reader.
#include "ribtokenizer.h"
#include "rikittest.h"

#include <cstring>
#include <filesystem>
#include <dirent.h>
#include <limits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace rikittest;

namespace {

// Folders made by the cases, removed when the program ends.
struct TempDirs
{
    // Paths that tempDir() really created. The destructor deletes each whole tree, so a folder
    // that was not made here must not be added.
    std::vector<std::string> made;
    ~TempDirs()
    {
        for (const std::string& d : made)
            std::filesystem::remove_all(d);
    }
};

std::string tempDir()
{
    // Built on the first call and destroyed at normal program exit, so a folder outlives the case
    // that asked for it and its path stays usable until then.
    static TempDirs dirs;
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/rikit-rib-XXXXXX";
    const char* d = mkdtemp(tmpl);
    // The fallback is returned without being recorded in the list, because the destructor would
    // otherwise remove all of /tmp.
    if (!d)
        return "/tmp";
    dirs.made.push_back(d);
    return d;
}

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string, the same as an empty file, so callers that care check for existence or
// emptiness first.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True for any kind of entry, folders included, because only the success of stat() counts.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Passed by address only: once as the stopper option and once as a display callback. Neither use
// may leave a trace in the written file.
int stopNever()
{
    return 0;
}

// Returns the nth request of that name, counting from 0, or null when there are fewer. The pointer
// goes into rs, so it is valid only while that vector is unchanged.
const RibRequest* findRequest(const std::vector<RibRequest>& rs, const std::string& name, size_t nth = 0)
{
    // The name is tested first, so nth drops only on a match. With "Display" and nth 1, the first
    // Display compares 1 with 0 and leaves nth at 0, and the second Display is returned.
    for (const RibRequest& r : rs)
        if (r.name == name && nth-- == 0)
            return &r;
    return nullptr;
}

// Comparing bit patterns tells 0.0 from -0.0, which == on floats treats as equal, and allows no
// rounding difference.
uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

} // namespace

// One call of every forwarded request, in this order; the file read back holds the same
// requests in the same order with their arguments.
TEST(RibOutput, EveryRequestIsWrittenAndReadsBack)
{
    const std::string dir = tempDir();
    const std::string path = dir + "/x.rib";
    std::vector<std::string> expected;
    // Called after each request that must reach the file. A call with no want() after it is one
    // that must write nothing, so a new call in this case needs its own want() at the same place.
    auto want = [&](const char* n) { expected.push_back(n); };
    // The result is dropped on purpose: the check after RiEnd is about the messages of this case,
    // not those of an earlier one.
    Messages::take();

    RiBegin((RtToken)path.c_str());
    // Set after RiBegin, so it counts as a request of this file and is expected in it. The later
    // cases set the handler before RiBegin, where it is not part of the output.
    RiErrorHandler(Messages::handler);
    want("ErrorHandler");
    EXPECT_FALSE(exists(path)) << "the file appears only at RiEnd";

    RiMakeTextureV((char*)"in.tif", (char*)"out.tdl", (RtToken) "periodic", (RtToken) "clamp", RiGaussianFilter, 2, 2,
                   0, nullptr, nullptr);
    want("MakeTexture");
    RiMakeLatLongEnvironmentV((char*)"ll.tif", (char*)"ll.env", RiBoxFilter, 1, 1, 0, nullptr, nullptr);
    want("MakeLatLongEnvironment");
    RiMakeCubeFaceEnvironmentV((char*)"px", (char*)"nx", (char*)"py", (char*)"ny", (char*)"pz", (char*)"nz",
                               (char*)"cube.env", 95, RiTriangleFilter, 1, 1, 0, nullptr, nullptr);
    want("MakeCubeFaceEnvironment");
    RiMakeShadowV((char*)"depth.z", (char*)"shadow.shd", 0, nullptr, nullptr);
    want("MakeShadow");

    RiFrameBegin(7);
    want("FrameBegin");
    RiFormat(1024, 1024, 1);
    want("Format");
    RiFrameAspectRatio(1.25f);
    want("FrameAspectRatio");
    RiScreenWindow(-1.5f, 1.5f, -1, 1);
    want("ScreenWindow");
    RiCropWindow(0.1f, 0.9f, 0.2f, 0.8f);
    want("CropWindow");
    float fov = 37.5f;
    RtToken fovTok[] = {(RtToken) "fov"};
    RtPointer fovVal[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, fovTok, fovVal);
    want("Projection");
    RiClipping(0.1f, 10000);
    want("Clipping");
    RiDepthOfField(5.6f, 50, 360);
    want("DepthOfField");
    RiShutter(0, 0.5f);
    want("Shutter");
    RiPixelVariance(0.01f);
    want("PixelVariance");
    RiPixelSamples(4, 4);
    want("PixelSamples");
    RiPixelFilter(RiGaussianFilter, 2, 2);
    want("PixelFilter");
    RiExposure(1.5f, 2.2f);
    want("Exposure");
    RiQuantize((RtToken) "rgba", 255, 0, 255, 0.5f);
    want("Quantize");
    RiHiderV((RtToken) "hidden", 0, nullptr, nullptr);
    want("Hider");
    // Three samples by three colour components: an identity matrix, used for both directions of
    // the conversion.
    float nRGB[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    RiColorSamples(3, nRGB, nRGB);
    want("ColorSamples");
    RiRelativeDetail(0.75f);
    want("RelativeDetail");
    const char* order = "spiral";
    RtToken orderTok[] = {(RtToken) "bucketorder"};
    RtPointer orderVal[] = {&order};
    RiOptionV((RtToken) "render", 1, orderTok, orderVal);
    want("Option");
    int bucket[2] = {16, 16};
    RtToken bucketTok[] = {(RtToken) "bucketsize"};
    RtPointer bucketVal[] = {bucket};
    RiOptionV((RtToken) "limits", 1, bucketTok, bucketVal);
    want("Option");
    // The parameter value is the address of a function pointer, which has no text form. It is the
    // only parameter of this Option, so the whole request is left out and no want() follows.
    int (*stopper)() = stopNever;
    RtToken stopTok[] = {(RtToken) "stopper_function"};
    RtPointer stopVal[] = {&stopper};
    RiOptionV((RtToken) "render", 1, stopTok, stopVal); // not written
    int depth = 3;
    RtToken depthTok[] = {(RtToken) "maxdepth"};
    RtPointer depthVal[] = {&depth};
    RiOptionV((RtToken) "trace", 1, depthTok, depthVal);
    want("Option");
    float bg[3] = {0.25f, 0.5f, 0.75f};
    RtToken bgTok[] = {(RtToken) "color bgcolor"};
    RtPointer bgVal[] = {bg};
    const std::string bgShader = shader("background");
    RiImagerV((RtToken)bgShader.c_str(), 1, bgTok, bgVal);
    want("Imager");
    RiDisplayV((char*)"render.tiff", (RtToken) "file", (RtToken) "rgba", 0, nullptr, nullptr);
    want("Display");
    // Gives "userdata" a type before the Display below uses it. The Declare itself is written,
    // although the pointer value passed under that name is not.
    RiDeclare((char*)"userdata", (char*)"pointer");
    want("Declare");
    void* user = &depth;
    void* fn = reinterpret_cast<void*>(&stopNever);
    RtToken dispTok[] = {(RtToken) "function", (RtToken) "userdata"};
    RtPointer dispVal[] = {&fn, &user};
    // The request is expected, but with its three fixed arguments only: both parameters are
    // addresses that mean nothing in a file.
    RiDisplayV((char*)"+KAV Studio", (RtToken) "/some/bitmap.dpy", (RtToken) "rgba", 2, dispTok, dispVal);
    want("Display");

    RiIdentity();
    want("Identity");
    RiScale(1, 1, -1);
    want("Scale");
    RiRotate(30, 0, 1, 0);
    want("Rotate");
    RiTranslate(0.1f, -2.5f, 1e-7f);
    want("Translate");
    RiWorldBegin();
    want("WorldBegin");

    // More digits than a float can hold, so the written text has to be judged by the bits it reads
    // back to and not by this literal.
    const float intensity = 0.123456789f;
    float from[3] = {0, 0, 100}, to[3] = {0, 0, 0};
    float nondiff = 0, nonspec = 1;
    // Tokens and values pair up by position, so lt and lv must keep the same order. Six pairs plus
    // the shader name and the light handle make the 14 arguments checked after the read back.
    RtToken lt[] = {(RtToken) "float intensity", (RtToken) "color lightcolor", (RtToken) "point from",
                    (RtToken) "point to", (RtToken) "float __nonspecular", (RtToken) "float __nondiffuse"};
    float lightcolor[3] = {1, 0.5f, 0.25f};
    RtPointer lv[] = {(RtPointer)&intensity, lightcolor, from, to, &nonspec, &nondiff};
    const std::string dl = shader("distantlight");
    RtLightHandle l1 = RiLightSourceV((RtToken)dl.c_str(), 6, lt, lv);
    want("LightSource");
    const std::string pl = shader("pointlight");
    RtLightHandle l2 = RiAreaLightSourceV((RtToken)pl.c_str(), 0, nullptr, nullptr);
    want("AreaLightSource");
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l2, nullptr);
    // Passes the second light's handle, which must come out as its sequence number: the line
    // looked for later is "Illuminate 2 0".
    RiIlluminate(l2, 0);
    want("Illuminate");

    RiAttributeBegin();
    want("AttributeBegin");
    const char* transmission = "Os";
    RtToken at[] = {(RtToken) "string transmission"};
    RtPointer av[] = {&transmission};
    RiAttributeV((RtToken) "visibility", 1, at, av);
    want("Attribute");
    float bound[6] = {-1, 1, -1, 1, -1, 1};
    RiBound(bound);
    want("Bound");
    float color[3] = {0.5f, 0.25f, 1};
    RiColor(color);
    want("Color");
    RiOpacity(color);
    want("Opacity");
    RiDetail(bound);
    want("Detail");
    RiDetailRange(0, 1, 10, 20);
    want("DetailRange");
    RiGeometricApproximation((RtToken) "flatness", 0.5f);
    want("GeometricApproximation");
    RiMatte(0);
    want("Matte");
    RiOrientation((RtToken) "rh");
    want("Orientation");
    RiReverseOrientation();
    want("ReverseOrientation");
    RiShadingInterpolation((RtToken) "smooth");
    want("ShadingInterpolation");
    RiShadingRate(1);
    want("ShadingRate");
    RiSides(2);
    want("Sides");
    RiTextureCoordinates(0, 0, 1, 0, 0, 1, 1, 1);
    want("TextureCoordinates");
    RiAtmosphereV((RtToken) "fog", 0, nullptr, nullptr);
    want("Atmosphere");
    RiDisplacementV((RtToken) "kydisplace", 0, nullptr, nullptr);
    want("Displacement");
    RiExteriorV((RtToken) "ext", 0, nullptr, nullptr);
    want("Exterior");
    RiInteriorV((RtToken) "int", 0, nullptr, nullptr);
    want("Interior");
    float diffuse = 1;
    // Holds backslashes, double quotes, a tab and a newline. The string read back must equal this
    // one, which tests the writer's escapes together with the reader's.
    const char* map = "C:\\maps\\\"skin\"\tmap\n.tdl";
    RtToken st[] = {(RtToken) "float DiffuseStrength", (RtToken) "string DiffuseColorMap"};
    RtPointer sv[] = {&diffuse, &map};
    const std::string plastic = shader("kyplastic");
    RiSurfaceV((RtToken)plastic.c_str(), 2, st, sv);
    want("Surface");

    RiTransformBegin();
    want("TransformBegin");
    // The translation is in the last row. Flattened row by row, 0.1 is element 3 * 4 + 0 = 12, the
    // one compared after the read back.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.1f, 0.2f, 0.3f, 1}};
    RiConcatTransform(m);
    want("ConcatTransform");
    RiTransform(m);
    want("Transform");
    RiCoordinateSystem((RtToken) "mine");
    want("CoordinateSystem");
    RiCoordSysTransform((RtToken) "mine");
    want("CoordSysTransform");
    float pts[1][3] = {{1, 2, 3}};
    // A query that answers the caller through pts and its return value. It writes no request, so
    // there is no want().
    EXPECT_NE(RiTransformPoints((RtToken) "current", (RtToken) "current", 1, pts), nullptr);
    RiPerspective(45);
    want("Perspective");
    RiSkew(10, 1, 0, 0, 0, 1, 0);
    want("Skew");
    RiTransformEnd();
    want("TransformEnd");

    // Two times, so the block holds two Translate calls, one for each time. Both are written as
    // ordinary requests between MotionBegin and MotionEnd.
    float times[2] = {0, 1};
    RiMotionBeginV(2, times);
    want("MotionBegin");
    RiTranslate(0, 0, 1);
    want("Translate");
    RiTranslate(0, 0, 2);
    want("Translate");
    RiMotionEnd();
    want("MotionEnd");

    RiSolidBegin((RtToken) "union");
    want("SolidBegin");
    RiSphereV(1, -1, 1, 360, 0, nullptr, nullptr);
    want("Sphere");
    RiSolidEnd();
    want("SolidEnd");

    RiBasis(RiBezierBasis, 3, RiBezierBasis, 3);
    want("Basis");
    // Four points of three floats. The shapes below that share it through pt and pv are each sized
    // for four vertices, such as the 2 by 2 patch mesh, so changing the count here means changing
    // them too.
    float P4[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    RtToken pt[] = {(RtToken) "P"};
    RtPointer pv[] = {P4};
    RiPolygonV(4, 1, pt, pv);
    want("Polygon");
    int nv[1] = {4}, verts[4] = {0, 1, 2, 3};
    float N4[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    float st4[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    RtToken ppt[] = {(RtToken) "P", (RtToken) "N", (RtToken) "st"};
    RtPointer ppv[] = {P4, N4, st4};
    // Written as the two integer arrays and then three token and value pairs, 2 + 3 * 2 = 8
    // arguments. That puts "st" at index 6 and its 4 * 2 = 8 floats at index 7.
    RiPointsPolygonsV(1, nv, verts, 3, ppt, ppv);
    want("PointsPolygons");
    int loops[1] = {1};
    RiGeneralPolygonV(1, nv, 1, pt, pv);
    want("GeneralPolygon");
    RiPointsGeneralPolygonsV(1, loops, nv, verts, 1, pt, pv);
    want("PointsGeneralPolygons");
    float P16[48] = {};
    RtPointer p16[] = {P16};
    RiPatchV((RtToken) "bilinear", 1, pt, pv);
    want("Patch");
    RiPatchMeshV((RtToken) "bilinear", 2, (RtToken) "nonperiodic", 2, (RtToken) "nonperiodic", 1, pt, pv);
    want("PatchMesh");
    // A NURBS direction needs as many knots as control points plus order: 2 + 2 = 4. The same
    // array serves u and v.
    float knots[4] = {0, 0, 1, 1};
    RiNuPatchV(2, 2, knots, 0, 1, 2, 2, knots, 0, 1, 1, pt, pv);
    want("NuPatch");
    RiConeV(1, 0.5f, 360, 0, nullptr, nullptr);
    want("Cone");
    RiCylinderV(1, -1, 1, 360, 0, nullptr, nullptr);
    want("Cylinder");
    RiDiskV(0, 1, 360, 0, nullptr, nullptr);
    want("Disk");
    float h1[3] = {1, 0, 0}, h2[3] = {0, 1, 1};
    RiHyperboloidV(h1, h2, 360, 0, nullptr, nullptr);
    want("Hyperboloid");
    RiParaboloidV(1, 0, 1, 360, 0, nullptr, nullptr);
    want("Paraboloid");
    RiTorusV(1, 0.25f, 0, 360, 360, 0, nullptr, nullptr);
    want("Torus");
    RiPointsV(4, 1, pt, pv);
    want("Points");
    RiCurvesV((RtToken) "linear", 1, nv, (RtToken) "nonperiodic", 1, pt, pv);
    want("Curves");
    RiSubdivisionMeshV((RtToken) "catmull-clark", 1, nv, verts, 0, nullptr, nullptr, nullptr, nullptr, 1, pt, pv);
    want("SubdivisionMesh");
    RiGeometryV((RtToken) "teapot", 0, nullptr, nullptr);
    want("Geometry");
    (void)p16;
    // Only the name is written. The case makes no such archive, and the check for no messages
    // after RiEnd means that its absence must not be reported here.
    RiReadArchiveV((RtToken) "other.rib", nullptr, 0, nullptr, nullptr);
    want("ReadArchive");
    RiAttributeEnd();
    want("AttributeEnd");
    RiWorldEnd();
    want("WorldEnd");
    RiFrameEnd();
    want("FrameEnd");
    // All requests are done, yet the file must still be missing: it is RiEnd that puts it in
    // place.
    EXPECT_FALSE(exists(path));
    RiEnd();
    // Leaving out the stopper and the two display pointers must be silent, so even these calls may
    // raise no message.
    EXPECT_TRUE(Messages::take().empty());

    ASSERT_TRUE(exists(path));
    const std::string text = readFile(path);
    std::vector<RibRequest> reqs;
    std::string error;
    ASSERT_TRUE(tokenizeRib(text, reqs, error)) << error;
    std::vector<std::string> names;
    for (const RibRequest& r : reqs)
        names.push_back(r.name);
    // Comparing the whole lists catches a request that is missing, extra or out of order, and not
    // just an absent name.
    EXPECT_EQ(names, expected);

    // Exact lines.
    std::vector<std::string> lines;
    std::istringstream ls(text);
    for (std::string l; std::getline(ls, l);)
        lines.push_back(l);
    // Matches complete lines, so it also fixes the number format: 5.6 must appear as "5.6", with
    // no extra digits and nothing after the last argument.
    auto hasLine = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    for (const std::string& l :
         {std::string("Format 1024 1024 1"), std::string("PixelFilter \"gaussian\" 2 2"),
          std::string("Option \"limits\" \"bucketsize\" [16 16]"), std::string("Display \"render.tiff\" \"file\" \"rgba\""),
          std::string("DepthOfField 5.6 50 360"), std::string("Illuminate 2 0")})
        EXPECT_TRUE(hasLine(l)) << l;
    // Searched in the whole text because more parameters follow on this request. It also shows
    // that a single float is put in brackets and that 1 has no decimal point.
    EXPECT_NE(text.find("Surface \"" + plastic + "\" \"float DiffuseStrength\" [1]"), std::string::npos);

    // Values: floats bit-exact, strings with their escapes.
    const RibRequest* light = findRequest(reqs, "LightSource");
    ASSERT_NE(light, nullptr);
    // Argument 0 is the shader name and 1 the handle. Pair k then has its token at 2 + 2k and its
    // value at 3 + 2k, so "color lightcolor", pair 1, is at 4 and its three floats at 5.
    ASSERT_GE(light->args.size(), 14u);
    EXPECT_EQ(light->args[0].text, dl);
    EXPECT_EQ(light->args[1].text, "1") << "light handles are sequence numbers";
    EXPECT_EQ(light->args[2].text, "float intensity");
    EXPECT_EQ(bits(light->args[3].elements.at(0).asFloat()), bits(intensity));
    EXPECT_EQ(light->args[4].text, "color lightcolor");
    ASSERT_EQ(light->args[5].elements.size(), 3u);
    EXPECT_EQ(findRequest(reqs, "AreaLightSource")->args.at(1).text, "2");
    const RibRequest* surf = findRequest(reqs, "Surface");
    ASSERT_NE(surf, nullptr);
    ASSERT_EQ(surf->args.size(), 5u);
    EXPECT_EQ(surf->args[3].text, "string DiffuseColorMap");
    EXPECT_EQ(surf->args[4].elements.at(0).text, map);
    // Takes the first Translate, the one with 0.1, -2.5 and 1e-7. The two in the motion block come
    // later in the file.
    const RibRequest* tr = findRequest(reqs, "Translate");
    ASSERT_EQ(tr->args.size(), 3u);
    EXPECT_EQ(bits(tr->args[2].asFloat()), bits(1e-7f));
    EXPECT_EQ(bits(tr->args[1].asFloat()), bits(-2.5f));
    const RibRequest* proj = findRequest(reqs, "Projection");
    EXPECT_EQ(proj->args.at(1).text, "fov");
    EXPECT_EQ(bits(proj->args.at(2).elements.at(0).asFloat()), bits(37.5f));
    const RibRequest* pp = findRequest(reqs, "PointsPolygons");
    ASSERT_EQ(pp->args.size(), 8u);
    EXPECT_EQ(pp->args[6].text, "st");
    EXPECT_EQ(pp->args[7].elements.size(), 8u);
    const RibRequest* ct = findRequest(reqs, "ConcatTransform");
    ASSERT_EQ(ct->args.at(0).elements.size(), 16u);
    EXPECT_EQ(bits(ct->args[0].elements[12].asFloat()), bits(0.1f));
    const RibRequest* im = findRequest(reqs, "Imager");
    EXPECT_EQ(im->args.at(1).text, "color bgcolor");
    EXPECT_EQ(bits(im->args.at(2).elements.at(2).asFloat()), bits(0.75f));

    // Nothing of the stopper, the pointers or the callback.
    EXPECT_EQ(text.find("stopper_function"), std::string::npos);
    EXPECT_EQ(text.find("\"function\""), std::string::npos);
    // The Declare line rightly contains "userdata" followed by "pointer", so the search includes
    // the opening bracket that would begin a parameter value.
    EXPECT_EQ(text.find("\"userdata\" ["), std::string::npos);
    const RibRequest* second = findRequest(reqs, "Display", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->args.size(), 3u);
    EXPECT_EQ(second->args[0].text, "+KAV Studio");

    // No temporary file is left beside it.
    int entries = 0;
    if (DIR* d = opendir(dir.c_str())) {
        // Skips names that begin with a dot, which takes out the "." and ".." entries that readdir
        // also returns. Only x.rib should be left.
        while (dirent* e = readdir(d))
            entries += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(entries, 1);
}

// Floats are written in the shortest form that reads back to the same bits.
TEST(RibOutput, FloatsRoundTripBitExact)
{
    const std::string path = tempDir() + "/f.rib";
    // Covers values that need many digits, large and small exponents, both zeros and the ends of
    // the float range. 16777217 is 2^24 + 1, which no float holds, so it is already 16777216 here.
    const float values[] = {0.1f, 1.0f / 3.0f, 3.14159274f, 1e-30f, -123456.789f, 16777217.0f, 1e30f, 0.0f, -0.0f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    RiBegin((RtToken)path.c_str());
    RiWorldBegin();
    // Each value gives three numbers: itself, its negative and its half. Half of the smallest
    // denormal rounds to 0, and the check below repeats the same expression, so it expects that 0
    // as well.
    for (float v : values)
        RiTranslate(v, -v, v * 0.5f);
    RiWorldEnd();
    RiEnd();
    std::vector<RibRequest> reqs;
    std::string error;
    ASSERT_TRUE(tokenizeRib(readFile(path), reqs, error)) << error;
    size_t k = 0;
    for (const RibRequest& r : reqs) {
        if (r.name != "Translate")
            continue;
        // Guards the indexing of values[k] if the file holds too many Translate requests. The
        // count after the loop catches too few.
        ASSERT_LT(k, std::size(values));
        EXPECT_EQ(bits(r.args.at(0).asFloat()), bits(values[k])) << r.args[0].text;
        EXPECT_EQ(bits(r.args.at(1).asFloat()), bits(-values[k]));
        EXPECT_EQ(bits(r.args.at(2).asFloat()), bits(values[k] * 0.5f));
        ++k;
    }
    EXPECT_EQ(k, std::size(values));
}

// Large arrays are formatted on several threads: the file is the same byte for byte on one
// thread and on all, and reads back value for value (floats bit-exact, with the bits spread
// over every exponent, and the indices in order).
TEST(RibOutput, LargeArraysReadBackTheSameOnAnyThreadCount)
{
    // 2 * 69999 / 3 + 1 gives 46667 triangles. That makes 140001 indices and 70001 * 3 = 210003
    // floats for P.
    const int nv = 70001, npolys = 2 * (nv - 2) / 3 + 1; // more values than one thread takes
    std::vector<float> P(size_t(nv) * 3);
    // A fixed start value and unsigned arithmetic that wraps at 2^32 give the same data on every
    // run, so a failure can be repeated.
    uint32_t h = 12345;
    for (float& f : P) {
        h = h * 1664525u + 1013904223u;
        // Mixes high bits into the low ones, because the low bits of such a generator repeat after
        // short periods.
        uint32_t b = h ^ (h >> 13);
        // An exponent of all ones means infinity or NaN. Clearing its top bit turns 0xff into
        // 0x7f, an ordinary finite number, and leaves sign and mantissa alone.
        if ((b & 0x7f800000u) == 0x7f800000u)
            b &= ~0x40000000u; // finite
        std::memcpy(&f, &b, 4);
    }
    std::vector<int> nverts(size_t(npolys), 3), verts;
    for (int i = 0; i < npolys; ++i)
        for (int k = 0; k < 3; ++k)
            verts.push_back((i * 3 + k * 7919) % nv);
    // Makes sure that the highest vertex is used. The interface takes the length of P from the
    // largest index plus one, so all 70001 points belong to the mesh and must be read back.
    verts.back() = nv - 1;
    const std::string dir = tempDir();
    // Writes the same scene under a name of its own, such as big1.rib or bigall.rib, and returns
    // its bytes. A null argument leaves the thread count at its default.
    auto write = [&](const char* threads) {
        if (threads)
            setenv("RIKIT_THREADS", threads, 1);
        const std::string path = dir + "/big" + (threads ? threads : "all") + ".rib";
        RiBegin((RtToken)path.c_str());
        RiWorldBegin();
        RtToken t[] = {(RtToken) "P"};
        RtPointer v[] = {P.data()};
        RiPointsPolygonsV(npolys, nverts.data(), verts.data(), 1, t, v);
        RiWorldEnd();
        RiEnd();
        // The environment belongs to the whole process, so the setting is removed before the next
        // write and before other cases run.
        unsetenv("RIKIT_THREADS");
        return readFile(path);
    };
    const std::string one = write("1"), all = write(nullptr), three = write("3");
    // Needed before the comparisons: three files that were never written would all read as empty
    // and so be equal.
    ASSERT_FALSE(one.empty());
    // Compares inside EXPECT_TRUE so that a failure prints the short message and not two very
    // large strings.
    EXPECT_TRUE(one == all) << "one thread and all threads wrote different files";
    EXPECT_TRUE(one == three);
    std::vector<RibRequest> reqs;
    std::string error;
    ASSERT_TRUE(tokenizeRib(all, reqs, error)) << error;
    const RibRequest* r = findRequest(reqs, "PointsPolygons");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->args.size(), 4u);
    ASSERT_EQ(r->args[0].elements.size(), nverts.size());
    ASSERT_EQ(r->args[1].elements.size(), verts.size());
    // ASSERT stops at the first wrong index and prints its position, where EXPECT could report
    // many thousands.
    for (size_t i = 0; i < verts.size(); ++i)
        ASSERT_EQ(r->args[1].elements[i].number(), verts[i]) << i;
    EXPECT_EQ(r->args[2].text, "P");
    ASSERT_EQ(r->args[3].elements.size(), P.size());
    for (size_t i = 0; i < P.size(); ++i)
        ASSERT_EQ(bits(r->args[3].elements[i].asFloat()), bits(P[i])) << i << ": " << r->args[3].elements[i].text;
}

// A file that cannot be made is reported; the calls go on writing nothing. An existing file
// keeps its content until the new one is complete.
TEST(RibOutput, UncreatableFileAndReplacedFile)
{
    const std::string dir = tempDir();
    // A plain file used as if it were a folder. No path below it can be created, whatever rights
    // the user running the test has.
    const std::string blocker = dir + "/plain";
    std::ofstream(blocker) << "x";
    Messages::take();
    // Installed before RiBegin so that it is in place for every call that might report the
    // failure.
    RiErrorHandler(Messages::handler);
    RiBegin((RtToken)(blocker + "/x.rib").c_str());
    RiWorldBegin();
    RiSphereV(1, -1, 1, 360, 0, nullptr, nullptr);
    RiWorldEnd();
    RiEnd();
    const std::vector<Message> m = Messages::take();
    // Exactly one report for the whole sequence: the calls after the failure must not repeat it.
    EXPECT_EQ(Messages::count(m, RIE_NOFILE), 1);
    EXPECT_EQ(readFile(blocker), "x");

    const std::string path = dir + "/keep.rib";
    std::ofstream(path) << "old content\n";
    RiBegin((RtToken)path.c_str());
    RiWorldBegin();
    // Read while the new scene is still open, so the requests so far must not have touched the
    // file under its final name.
    EXPECT_EQ(readFile(path), "old content\n");
    RiWorldEnd();
    RiEnd();
    // The full content, which shows that the old text is gone, that no header is added and that
    // the handler set before RiBegin is not written.
    EXPECT_EQ(readFile(path), "WorldBegin\nWorldEnd\n");
    RiErrorHandler(nullptr);
}

// Parameters the declarations do not give are reported and dropped; the others are written.
TEST(RibOutput, BadParametersAreDropped)
{
    const std::string path = tempDir() + "/p.rib";
    Messages::take();
    RiErrorHandler(Messages::handler);
    RiBegin((RtToken)path.c_str());
    RiWorldBegin();
    float one = 1;
    // In order: a name without a declaration, a declaration whose type is no known word, a valid
    // one, and a vertex parameter, which a shader call cannot take. The three bad ones match the
    // three error codes counted below.
    RtToken t[] = {(RtToken) "nosuchtoken", (RtToken) "floot x", (RtToken) "float good", (RtToken) "vertex float v"};
    RtPointer v[] = {&one, &one, &one, &one};
    RiSurfaceV((RtToken) "x", 4, t, v);
    RiWorldEnd();
    RiEnd();
    const std::vector<Message> m = Messages::take();
    EXPECT_EQ(Messages::count(m, RIE_BADTOKEN), 1);
    EXPECT_EQ(Messages::count(m, RIE_SYNTAX), 1);
    EXPECT_EQ(Messages::count(m, RIE_CONSISTENCY), 1);
    for (const Message& x : m)
        EXPECT_EQ(x.severity, RIE_ERROR);
    // The valid parameter directly follows the shader name and the line ends right after its
    // value, so nothing of the three dropped ones can stand before or after it.
    EXPECT_NE(readFile(path).find("Surface \"x\" \"float good\" [1]\n"), std::string::npos);
    RiErrorHandler(nullptr);
}
