#pragma once
// The one rendering context of the process: the block nesting, the options, the attribute and
// transformation stacks, the declarations, and either the scene writer or the scene being built.
#include "ribwriter.h"
#include "riparams.h"
#include "rimath.h"
#include "scene.h"
#include "sdlfile.h"
#include "shadowmap.h"
#include "texture.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rikit {

enum class Block : uint8_t { Begin, Frame, World, Attribute, Transform, Solid, Motion };

struct ShaderBinding
{
    std::string name; // as the request gave it
    std::string path; // the description's path, empty for a built-in model
    std::shared_ptr<const SdlShader> sdl;
};

struct Attributes
{
    std::shared_ptr<ShadingState> state; // copied on write
    enum class Orientation : uint8_t { Outside, Inside, LH, RH } orientation = Orientation::Outside;
    int uStep = 3, vStep = 3; // of the current basis
};

struct LightRecord
{
    int sequence = 0;
    int index = -1; // in the scene's lights, -1 when not made in process
};

class Context
{
public:
    static Context& get();

    bool active = false;
    bool rib = false; // writing a scene file rather than rendering
    RibWriter writer;
    DeclarationTable decls;
    std::vector<Block> blocks;
    std::vector<Attributes> attributes;
    std::vector<Mat4> transforms;
    Mat4 cameraTransform;
    bool cameraFixed = false;
    std::map<std::string, Mat4> spaces; // named coordinate systems: object to camera
    std::deque<LightRecord> lights;     // the handles point into this
    int nextLightSequence = 1;
    bool motionSampleDone = false;
    std::set<std::string> unimplementedThisFrame;
    std::set<std::string> fallbacksThisFrame;
    std::set<std::string> textureWarningsThisFrame;
    struct OpenTexture
    {
        std::shared_ptr<const Texture> texture;
        long long size = -1, mtime = 0;
    };
    std::map<std::string, OpenTexture> textures; // kept from frame to frame while the file stays
    struct OpenShadow
    {
        std::shared_ptr<const ShadowMap> map;
        long long size = -1, mtime = 0;
    };
    std::map<std::string, OpenShadow> shadows;
    std::map<std::string, std::shared_ptr<const SdlShader>> sdlCache;
    std::string shaderSearchPath;

    FrameOptions options;
    std::unique_ptr<Scene> scene; // while a world block renders in process

    RtErrorHandler handler = nullptr;
    std::mutex handlerMutex;

    void error(int code, int severity, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void reset();

    // Checks of the request's place in the nesting; each reports and answers false when the
    // request must be ignored.
    bool started(const char* request);
    bool optionsAllowed(const char* request);
    bool primitivesAllowed(const char* request);

    // In process, a request inside a motion block after its first sample is not acted on.
    bool motionSkip(const char* request);
    void unimplemented(const char* request);

    Mat4& ctm() { return transforms.back(); }
    Attributes& attr() { return attributes.back(); }
    ShadingState& stateForWrite();

    // Checks a V call's parameters: declarations, classes and counts. shader gives the types of
    // its own parameters; request names the call in messages.
    std::vector<Param> collect(const char* request, int n, RtToken tokens[], RtPointer values[],
                               const ClassSizes& sizes, const SdlShader* shader = nullptr,
                               bool displayCall = false);

    // Finds the description of a shader name; null when there is none.
    std::shared_ptr<const SdlShader> findShader(const char* name, std::string& path);

    static std::string homeFolder();

    // Opens a map named by a shader parameter; an empty name is no map. A file that is not a
    // readable texture gives one warning per frame and no map.
    std::shared_ptr<const Texture> texture(const char* request, const std::string& name);
    // The same for a deep shadow map.
    std::shared_ptr<const ShadowMap> shadowMap(const char* request, const std::string& name);
};

} // namespace rikit
