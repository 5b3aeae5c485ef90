#pragma once
// What the in-process renderer receives from the Ri calls: the frame's options, the lights and
// the geometry in camera space with the shading state each primitive was given.
#include "rikit.h"
#include "rikitdspy.h"
#include "rimath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rikit {

class Texture;
class ShadowMap;

// The maps a standard surface takes, by the parameter that names each.
enum SurfaceMap : uint8_t {
    DiffuseColorMap,
    DiffuseValueMap,
    OpacityValueMap,
    AmbientColorMap,
    AmbientValueMap,
    SpecularColorMap,
    SpecularValueMap,
    GlossinessValueMap,
    ReflectionColorMap,
    ReflectionValueMap,
    RefractionColorMap,
    RefractionValueMap,
    SurfaceMapCount
};

enum class SurfaceModel : uint8_t { Plastic, Metal, Skin, Glossy, Matte, GlossyMetal, Default, Shadow };

struct SurfaceShading
{
    SurfaceModel model = SurfaceModel::Default;
    bool toon = false;
    float diffuse = 1.0f;  // DiffuseStrength
    float ambient = 1.0f;  // AmbientStrength
    float specular = 0.5f; // SpecularStrength
    float roughness = 0.1f;
    float specularThroughOpacity = 0.0f;
    Vec3 ambientColor{0, 0, 0};
    Vec3 specularColor{1, 1, 1};
    // Traced reflection and refraction, and what a ray that finds nothing returns.
    float reflection = 0.0f, refraction = 0.0f; // ReflectionStrength, RefractionStrength
    Vec3 reflectionColor{1, 1, 1}, refractionColor{1, 1, 1};
    float eta = 1.5f;
    Vec3 bgcolor{0, 0, 0};
    std::shared_ptr<const Texture> maps[SurfaceMapCount];
    bool hasMaps = false;
};

enum class LightModel : uint8_t { Distant, Point, Spot };

struct LightSource
{
    LightModel model = LightModel::Distant;
    bool made = false;
    Vec3 color{1, 1, 1}; // intensity * intensityscale * lightcolor
    Vec3 position;       // camera space
    Vec3 direction{0, 0, 1}; // camera space, unit, from the light into the scene
    float cosOuter = -1.0f, cosInner = -1.0f;
    float beam = 0.0f;
    float decay = 0.0f;
    bool nonDiffuse = false;
    bool nonSpecular = false;
    // Deep shadow maps dim the light by what passes to the shaded point: one, or one per face of
    // a point light, the first whose view holds the point serving it.
    struct ShadowView
    {
        std::shared_ptr<const ShadowMap> map;
        Mat4 toCamera, toScreen; // from this frame's camera space
    };
    std::vector<ShadowView> shadows;
    float samples = 16, blur = 0, bias = 0.1f;
    bool raytrace = false; // shadow rays instead of a map
};

// "kydisplace": the surface moved along its normal by a map, and the shading normal bent by
// another map's slope.
struct Displacement
{
    float strength = 0;
    std::shared_ptr<const Texture> map;
    float min = 0, max = 1;
    float bumpStrength = 0;
    std::shared_ptr<const Texture> bumpMap;
    float bumpMin = -1, bumpMax = 1;
};

// Which primitives the light sees in a shadow map ("visibility" "transmission").
enum class Transmission : uint8_t { Opacity, Transparent, Shader };

struct ShadingState
{
    Transmission transmission = Transmission::Opacity;
    bool trace = false; // "visibility" "trace"
    bool traceDisplacements = false; // "trace" "displacements": rays see the moved surface
    std::shared_ptr<const Displacement> displacement;
    SurfaceShading surface;
    Vec3 color{1, 1, 1};
    Vec3 opacity{1, 1, 1};
    int sides = 2;
    bool matte = false;
    float shadingRate = 1.0f;
    std::vector<uint32_t> lights; // indices into Scene::lights
};

struct Mesh
{
    std::shared_ptr<const ShadingState> state;
    bool rightHanded = false; // the geometric normal follows the right-hand rule in camera space
    std::vector<Vec3> P;      // camera space
    std::vector<Vec3> N;      // camera space, per vertex; empty: geometric normals
    std::vector<float> st;    // 2 per vertex; empty: none
    std::vector<Vec3> Cs, Os; // per vertex; empty: the state's
    std::vector<uint32_t> tris;
    // A displaced mesh kept as it was for rays that do not see displacements, and its moved
    // twin that only the camera sees.
    bool traceOnly = false, cameraOnly = false;
};

// A display parameter with its own copy of the values.
struct DisplayParam
{
    std::string name;
    char vtype = 'f';
    int count = 0;
    std::vector<unsigned char> bytes;  // floats, integers or the one pointer
    std::vector<std::string> strings;
};

struct DisplaySpec
{
    std::string name, type, mode;
    std::vector<DisplayParam> params;
};

struct Quantizer
{
    int one = 255, min = 0, max = 255;
    float dither = 0.5f;
};

// The "backdrop" imager: its picture stretched over the frame, turned and flipped.
struct Backdrop
{
    std::shared_ptr<const Texture> map;
    float width = 0, height = 0;
    int rotation = 0;
    bool flipHorizontal = false, flipVertical = false;
};

struct FrameOptions
{
    int width = 640, height = 480;
    float pixelAspect = 1.0f;
    float frameAspect = -1.0f;
    bool screenGiven = false;
    float screen[4] = {-1, 1, -1, 1};
    bool perspective = false;
    float fov = 90.0f;
    float nearClip = RI_EPSILON, farClip = RI_INFINITY;
    float fstop = RI_INFINITY, focalLength = 0.0f, focalDistance = 0.0f;
    RtFilterFunc filter = nullptr;
    float filterWidth[2] = {2, 2};
    float samples[2] = {2, 2};
    float gain = 1.0f, gamma = 1.0f;
    Quantizer colorQuant, depthQuant{0, 0, 0, 0};
    float crop[4] = {0, 1, 0, 1};
    std::vector<DisplaySpec> displays;
    bool imager = false;
    Vec3 background{0, 0, 0};
    std::shared_ptr<const Backdrop> backdrop;
    int bucket[2] = {16, 16};
    int traceDepth = 2; // "trace" "maxdepth": how many bounces a reflection or refraction takes
    std::string bucketOrder = "horizontal";
    int (*stopper)() = nullptr;
    float worldToCamera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float worldToScreen[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Scene
{
    FrameOptions options;
    std::vector<LightSource> lights;
    std::vector<Mesh> meshes;
};

} // namespace rikit
