// The Ri calls: nesting checks, the scene writer's text, and the in-process state.
#include "context.h"
#include "geometry.h"
#include "renderer.h"
#include "shaderbinding.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace rikit;

namespace {

// Shorthand for the shared context; the requests below reach their block stack, attributes,
// options and writer through it.
Context& C()
{
    return Context::get();
}

RibWriter& W()
{
    return Context::get().writer;
}

// False for NaN and for both infinities. The range checks pair it with comparisons, since an
// infinite value would pass a test such as aspect > 0.
bool isFinite(float f)
{
    return std::isfinite(f);
}

// Gathers the token/value pairs of a variadic call up to RI_NULL.
struct VarArgs
{
    // The two vectors run in parallel: values[i] belongs to tokens[i]. gather pushes to both in
    // the same pass, so their lengths agree and n() may be taken from either.
    std::vector<RtToken> tokens;
    std::vector<RtPointer> values;
    // Reads the token first and fetches a value only after a token that is not null, so the
    // closing RI_NULL needs no value behind it. A list without that RI_NULL would be read past its
    // end. Value pointers are stored as they come, null ones included.
    void gather(va_list ap)
    {
        for (;;) {
            RtToken t = va_arg(ap, RtToken);
            if (!t)
                break;
            tokens.push_back(t);
            values.push_back(va_arg(ap, RtPointer));
        }
    }
    RtInt n() const { return RtInt(tokens.size()); }
    // Null for an empty list, as with v(). The pointers lead into the vectors, so they hold only
    // while this object lives and gather adds nothing more.
    RtToken* t() { return tokens.empty() ? nullptr : tokens.data(); }
    RtPointer* v() { return values.empty() ? nullptr : values.data(); }
};

// Declares va_ in the scope of the calling function, so the gathered arrays outlive the inner
// block and last through the V call that follows. The argument must be the last named parameter of
// the function, as va_start requires.
#define RIKIT_VARARGS(last)                                                                                           \
    VarArgs va_;                                                                                                      \
    {                                                                                                                 \
        va_list ap;                                                                                                   \
        va_start(ap, last);                                                                                           \
        va_.gather(ap);                                                                                               \
        va_end(ap);                                                                                                   \
    }

// The sizes handed to collect by requests that are not geometry. It lacks the primitive mark that
// primitiveSizes sets.
const ClassSizes kNotPrimitive{};

// Says how many values of each storage class a primitive takes, so that collect can size the
// parameter arrays. faceVertex gets the same count as faceVarying. A bicubic patch, for example,
// passes 1, 4, 16 and 4: one uniform value, four corners, sixteen control points and four face
// corners.
ClassSizes primitiveSizes(int uniform, int varying, int vertex, int faceVarying)
{
    ClassSizes s;
    s.primitive = true;
    s.uniform = uniform;
    s.varying = varying;
    s.vertex = vertex;
    s.faceVarying = faceVarying;
    s.faceVertex = faceVarying;
    return s;
}

// Begins a block, or reports the request and answers false.
bool pushBlock(const char* request, Block b, std::initializer_list<Block> parents, bool emptyAllowed = false)
{
    // The block is pushed only when every check has passed, so callers may return on false without
    // undoing anything. They must do their own pushing of attributes or transforms after it
    // answers true, or a refused begin would leave those stacks one level too deep.
    Context& c = C();
    if (!c.started(request))
        return false;
    // Only the innermost block is compared with the permitted parents. RiWorldBegin lists Begin
    // and Frame, so a second RiWorldBegin inside a world is refused, and so is one inside an
    // attribute block. With no block open the answer is emptyAllowed, which is false unless the
    // caller says otherwise.
    const bool ok = c.blocks.empty() ? emptyAllowed
                                     : std::find(parents.begin(), parents.end(), c.blocks.back()) != parents.end();
    if (!ok) {
        c.error(RIE_NESTING, RIE_ERROR, "%s is not allowed here: ignored", request);
        return false;
    }
    c.blocks.push_back(b);
    return true;
}

// Closes the innermost block if it is of the kind named. With Begin, World, Attribute open,
// RiWorldEnd is reported and all three stay open; the attribute block has to end first. Callers
// undo their own pushes only after a true answer, which keeps the other stacks in step with the
// blocks.
bool popBlock(const char* request, Block b)
{
    Context& c = C();
    if (!c.started(request))
        return false;
    if (c.blocks.empty() || c.blocks.back() != b) {
        c.error(RIE_NESTING, RIE_ERROR, "%s without its begin: ignored", request);
        return false;
    }
    c.blocks.pop_back();
    return true;
}

// Opens a level that starts as a copy of the current one. Both stacks must already hold an entry,
// which RiBegin provides. Copying Attributes copies the pointer to its ShadingState, so the levels
// share one state object at first; changes therefore go through stateForWrite() and not through
// the pointer itself.
void pushAttributes()
{
    Context& c = C();
    c.attributes.push_back(c.attributes.back());
    c.transforms.push_back(c.transforms.back());
}

// Leaves the bottom entry of each stack in place, so that ctm() and attr() still have something to
// refer to when ends and begins do not match.
void popAttributes()
{
    Context& c = C();
    if (c.attributes.size() > 1)
        c.attributes.pop_back();
    if (c.transforms.size() > 1)
        c.transforms.pop_back();
}

// The new matrix goes on the left, and a product applies its left factor first, so the latest
// transformation acts on the points before the earlier ones. After a translation by 1 along x and
// then a scale by 2, the point x = 1 becomes 2 and then 3. Swapping the factors would give 4.
void concat(const Mat4& m)
{
    Context& c = C();
    c.ctm() = m * c.ctm();
}

// The common form of a request made of a name and a parameter list. Besides shaders it serves
// Projection, Hider, Option and Attribute. It writes without looking at the mode, so callers test
// c.rib first.
void writeShaderCall(const char* request, RtToken name, const std::vector<Param>& params)
{
    RibWriter& w = W();
    w.request(request);
    w.str(name);
    w.params(params);
    w.endLine();
}

// The shader is looked up before the parameters are collected, because collect is given its
// description along with the tokens. The description is handed back through sdl and may be null
// when none was found; callers pass it on to the bind functions or test it themselves.
std::vector<Param> shaderParams(const char* request, RtToken name, RtInt n, RtToken tokens[], RtPointer values[],
                                std::shared_ptr<const SdlShader>& sdl, std::string& path)
{
    Context& c = C();
    sdl = c.findShader(name, path);
    return c.collect(request, n, tokens, values, kNotPrimitive, sdl.get());
}

// Compares the bytes of the matrices, so only an exact match gets a name. A basis that differs in
// the last bit of one number, or holds -0 where the table has 0, is not recognised and RiBasis
// writes its sixteen numbers instead, which describes it just as well. On false, name is left as
// it was.
bool knownBasis(const float m[4][4], const char*& name)
{
    struct B
    {
        const char* n;
        const RtBasis* b;
    };
    static const B kBases[] = {{"bezier", &RiBezierBasis},   {"b-spline", &RiBSplineBasis},
                               {"catmull-rom", &RiCatmullRomBasis}, {"hermite", &RiHermiteBasis},
                               {"power", &RiPowerBasis}};
    for (const B& b : kBases) {
        if (std::memcmp(m, *b.b, sizeof(RtBasis)) == 0) {
            name = b.n;
            return true;
        }
    }
    return false;
}

// The number of vertices an index list refers to: 0, 2, 5 gives 6, and an empty list gives 0.
// Starting from -1 means that negative indices do not affect the result; they are not reported
// here.
int maxIndexPlusOne(const RtInt* verts, long long n)
{
    int m = -1;
    for (long long i = 0; i < n; ++i)
        m = std::max(m, verts[i]);
    return m + 1;
}

// A geometry request the in-process renderer does not draw: written to the scene file, reported
// once per frame in process.
void otherGeometry(const char* request, const char* ribName, const std::vector<Param>& params,
                   const std::function<void(RibWriter&)>& args)
{
    // The arguments go between the request name and the parameters, which is their place in RIB,
    // so args writes just the positional part. It is called in file mode only. Checks of nesting,
    // motion and counts are up to the caller and must come before this call.
    Context& c = C();
    if (c.rib) {
        W().request(ribName);
        args(W());
        W().params(params);
        W().endLine();
    } else {
        c.unimplemented(request);
    }
}

} // namespace

extern "C" {

// The casts take const away from string literals, so the text behind these tokens must not be
// written to. The requests here compare tokens by their content, so a program may pass its own
// string "perspective" in place of RI_PERSPECTIVE.
RtToken RI_FRAMEBUFFER = (RtToken) "framebuffer", RI_FILE = (RtToken) "file", RI_RGB = (RtToken) "rgb",
        RI_RGBA = (RtToken) "rgba", RI_RGBZ = (RtToken) "rgbz", RI_RGBAZ = (RtToken) "rgbaz", RI_A = (RtToken) "a",
        RI_Z = (RtToken) "z", RI_AZ = (RtToken) "az", RI_PERSPECTIVE = (RtToken) "perspective",
        RI_ORTHOGRAPHIC = (RtToken) "orthographic", RI_HIDDEN = (RtToken) "hidden", RI_PAINT = (RtToken) "paint",
        RI_CONSTANT = (RtToken) "constant", RI_SMOOTH = (RtToken) "smooth", RI_FLATNESS = (RtToken) "flatness",
        RI_FOV = (RtToken) "fov", RI_AMBIENTLIGHT = (RtToken) "ambientlight", RI_POINTLIGHT = (RtToken) "pointlight",
        RI_DISTANTLIGHT = (RtToken) "distantlight", RI_SPOTLIGHT = (RtToken) "spotlight",
        RI_INTENSITY = (RtToken) "intensity", RI_LIGHTCOLOR = (RtToken) "lightcolor", RI_FROM = (RtToken) "from",
        RI_TO = (RtToken) "to", RI_CONEANGLE = (RtToken) "coneangle", RI_CONEDELTAANGLE = (RtToken) "conedeltaangle",
        RI_BEAMDISTRIBUTION = (RtToken) "beamdistribution", RI_MATTE = (RtToken) "matte", RI_METAL = (RtToken) "metal",
        RI_PLASTIC = (RtToken) "plastic", RI_KA = (RtToken) "Ka", RI_KD = (RtToken) "Kd", RI_KS = (RtToken) "Ks",
        RI_ROUGHNESS = (RtToken) "roughness", RI_SPECULARCOLOR = (RtToken) "specularcolor",
        RI_BACKGROUND = (RtToken) "background", RI_P = (RtToken) "P", RI_PZ = (RtToken) "Pz", RI_PW = (RtToken) "Pw",
        RI_N = (RtToken) "N", RI_NP = (RtToken) "Np", RI_CS = (RtToken) "Cs", RI_OS = (RtToken) "Os",
        RI_S = (RtToken) "s", RI_T = (RtToken) "t", RI_ST = (RtToken) "st", RI_BILINEAR = (RtToken) "bilinear",
        RI_BICUBIC = (RtToken) "bicubic", RI_LINEAR = (RtToken) "linear", RI_CUBIC = (RtToken) "cubic",
        RI_PRIMITIVE = (RtToken) "primitive", RI_INTERSECTION = (RtToken) "intersection",
        RI_UNION = (RtToken) "union", RI_DIFFERENCE = (RtToken) "difference", RI_PERIODIC = (RtToken) "periodic",
        RI_NONPERIODIC = (RtToken) "nonperiodic", RI_CLAMP = (RtToken) "clamp", RI_BLACK = (RtToken) "black",
        RI_IGNORE = (RtToken) "ignore", RI_PRINT = (RtToken) "print", RI_ABORT = (RtToken) "abort",
        RI_HANDLER = (RtToken) "handler", RI_ORIGIN = (RtToken) "origin", RI_IDENTIFIER = (RtToken) "identifier",
        RI_NAME = (RtToken) "name", RI_COMMENT = (RtToken) "comment", RI_STRUCTURE = (RtToken) "structure",
        RI_VERBATIM = (RtToken) "verbatim", RI_WIDTH = (RtToken) "width",
        RI_CONSTANTWIDTH = (RtToken) "constantwidth", RI_CURRENT = (RtToken) "current", RI_WORLD = (RtToken) "world",
        RI_OBJECT = (RtToken) "object", RI_SHADER = (RtToken) "shader", RI_CAMERA = (RtToken) "camera",
        RI_SCREEN = (RtToken) "screen", RI_RASTER = (RtToken) "raster", RI_NDC = (RtToken) "NDC",
        RI_INSIDE = (RtToken) "inside", RI_OUTSIDE = (RtToken) "outside", RI_LH = (RtToken) "lh",
        RI_RH = (RtToken) "rh";

// Rows stand for the powers of the parameter from the cube down to 1, columns for the control
// points. At 0 only the last row counts, giving weights 1, 0, 0, 0, the first point. At 1 the
// columns are summed, giving 0, 0, 0, 1, the last point. The other bases have the same layout.
RtBasis RiBezierBasis = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
// At parameter 0 the weights are 1/6, 4/6, 1/6 and 0, which add up to 1. knownBasis compares
// bytes, so changing how these fractions are computed could change which matrices are written by
// name.
RtBasis RiBSplineBasis = {{-1.0f / 6, 3.0f / 6, -3.0f / 6, 1.0f / 6},
                          {3.0f / 6, -6.0f / 6, 3.0f / 6, 0},
                          {-3.0f / 6, 0, 3.0f / 6, 0},
                          {1.0f / 6, 4.0f / 6, 1.0f / 6, 0}};
// The curve passes through the two inner points: the last row gives 0, 1, 0, 0 at parameter 0, and
// the column sums give 0, 0, 1, 0 at parameter 1.
RtBasis RiCatmullRomBasis = {{-0.5f, 1.5f, -1.5f, 0.5f}, {1, -2.5f, 2, -0.5f}, {-0.5f, 0, 0.5f, 0}, {0, 1, 0, 0}};
// The columns alternate between a point and a tangent. The last row picks the first value as the
// start, the column sums 0, 0, 1, 0 pick the third as the end, and the third row makes the second
// value the slope at the start.
RtBasis RiHermiteBasis = {{2, 1, -2, 1}, {-3, -2, 3, -1}, {0, 1, 0, 0}, {1, 0, 0, 0}};
// The identity, so the four values are themselves the coefficients of the cubic.
RtBasis RiPowerBasis = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

RtVoid RiErrorIgnore(RtInt, RtInt, char*) {}

// A null message is printed as an empty text, because handing a null pointer to %s is undefined.
RtVoid RiErrorPrint(RtInt code, RtInt severity, char* message)
{
    std::fprintf(stderr, "rikit: (%d, %d) %s\n", code, severity, message ? message : "");
}

// Prints whatever the severity, but ends the program only from RIE_ERROR upwards, so warnings
// return to the caller. std::abort runs no destructors, so a scene file still open at that moment
// stays under its temporary name.
RtVoid RiErrorAbort(RtInt code, RtInt severity, char* message)
{
    RiErrorPrint(code, severity, message);
    if (severity >= RIE_ERROR)
        std::abort();
}

// Works without an open context, so a program can choose the handler before RiBegin. The request
// is written only when a file context is open.
RtVoid RiErrorHandler(RtErrorHandler handler)
{
    Context& c = C();
    {
        // The lock covers the store alone and is released before anything is written to the scene
        // file.
        std::lock_guard<std::mutex> lock(c.handlerMutex);
        c.handler = handler;
    }
    if (c.active && c.rib) {
        // A function pointer cannot be put into a file, so the handler is written by name. A
        // handler of the program's own is written as "print".
        const char* name = handler == RiErrorIgnore ? "ignore" : handler == RiErrorAbort ? "abort" : "print";
        W().request("ErrorHandler");
        W().str(name);
        W().endLine();
    }
}

// A name that is not empty selects file mode, in which requests are written to that file; a null
// or empty name selects rendering in this process. A second RiBegin without an RiEnd is refused
// and leaves the open context as it was.
RtVoid RiBegin(RtToken name)
{
    Context& c = C();
    if (c.active) {
        c.error(RIE_NESTING, RIE_ERROR, "RiBegin inside an open context: ignored");
        return;
    }
    // Carried across reset(), so that a handler chosen before RiBegin stays in force. RiEnd does
    // the same for the next context.
    const RtErrorHandler handler = c.handler;
    c.reset();
    c.handler = handler;
    c.active = true;
    // The bottom entries of the three stacks: the Begin block, one set of attributes with its own
    // shading state, and an identity transform. pushAttributes and ctm() rely on their presence,
    // and popAttributes does not remove them.
    c.blocks.push_back(Block::Begin);
    Attributes a;
    a.state = std::make_shared<ShadingState>();
    c.attributes.push_back(a);
    c.transforms.push_back(Mat4());
    if (name && *name) {
        // Set before the file is opened and left set if that fails. The context then stays in file
        // mode and does not turn to rendering, and RiEnd closes the writer only if it is open.
        c.rib = true;
        if (!c.writer.open(name))
            c.error(RIE_NOFILE, RIE_ERROR, "cannot create the scene file \"%s\"", name);
    }
}

RtVoid RiEnd(void)
{
    Context& c = C();
    if (!c.started("RiEnd"))
        return;
    // The Begin block itself counts as one, so anything above one is a block the program left
    // open. This is a warning and the context still ends.
    if (c.blocks.size() > 1)
        c.error(RIE_NESTING, RIE_WARNING, "RiEnd with open blocks: they end unrendered");
    // The file must be closed before reset(), for closing is what moves it to its final name, and
    // a failure there has to be reported while the context still stands.
    if (c.rib && c.writer.isOpen()) {
        if (!c.writer.close())
            c.error(RIE_SYSTEM, RIE_ERROR, "the scene file could not be written");
    }
    const RtErrorHandler handler = c.handler;
    c.reset();
    c.handler = handler;
}

RtVoid RiFrameBegin(RtInt frame)
{
    Context& c = C();
    // Frames are allowed directly under Begin only, so they neither nest nor open inside a world.
    if (!pushBlock("RiFrameBegin", Block::Frame, {Block::Begin}))
        return;
    pushAttributes();
    // These collections remember what has already been reported. Emptying them here lets each
    // frame report its own problems once.
    c.unimplementedThisFrame.clear();
    c.fallbacksThisFrame.clear();
    c.textureWarningsThisFrame.clear();
    if (c.rib) {
        W().request("FrameBegin");
        W().num(int(frame));
        W().endLine();
    }
}

RtVoid RiFrameEnd(void)
{
    Context& c = C();
    if (!popBlock("RiFrameEnd", Block::Frame))
        return;
    popAttributes();
    if (c.rib) {
        W().request("FrameEnd");
        W().endLine();
    }
}

RtVoid RiWorldBegin(void)
{
    Context& c = C();
    if (!pushBlock("RiWorldBegin", Block::World, {Block::Begin, Block::Frame}))
        return;
    // The transform built up to this point becomes the one from world to camera. From here on
    // ctm() holds object to camera, which is why RiIdentity and RiTransform start from
    // cameraTransform inside a world.
    c.cameraTransform = c.ctm();
    // Named spaces are stored as their matrix to camera space, so "camera" itself is the identity
    // and "world" is the camera transform. RiTransformPoints and RiCoordSysTransform read them in
    // that sense.
    c.spaces["camera"] = Mat4();
    c.spaces["world"] = c.cameraTransform;
    pushAttributes();
    c.ctm() = c.cameraTransform;
    if (c.rib) {
        W().request("WorldBegin");
        W().endLine();
    } else {
        // Called last, when the camera transform and the named spaces are already set and the
        // world has its own level of attributes.
        beginWorld(c);
    }
}

RtVoid RiWorldEnd(void)
{
    Context& c = C();
    if (!popBlock("RiWorldEnd", Block::World))
        return;
    // The world's attributes and transform are dropped before rendering starts, so renderWorld
    // finds the stacks as they were before RiWorldBegin.
    popAttributes();
    if (c.rib) {
        W().request("WorldEnd");
        W().endLine();
    } else {
        renderWorld(c);
    }
    // Emptied here as well as in RiFrameBegin, because a world may stand directly under Begin
    // without any frame. Its reports would otherwise silence those of the next world.
    c.unimplementedThisFrame.clear();
    c.fallbacksThisFrame.clear();
    c.textureWarningsThisFrame.clear();
}

RtVoid RiAttributeBegin(void)
{
    Context& c = C();
    // Motion is missing from the permitted parents, here and in the other begins, so a motion
    // block cannot contain another block.
    if (!pushBlock("RiAttributeBegin", Block::Attribute,
                   {Block::Begin, Block::Frame, Block::World, Block::Attribute, Block::Transform, Block::Solid}))
        return;
    pushAttributes();
    if (c.rib) {
        W().request("AttributeBegin");
        W().endLine();
    }
}

RtVoid RiAttributeEnd(void)
{
    Context& c = C();
    if (!popBlock("RiAttributeEnd", Block::Attribute))
        return;
    popAttributes();
    if (c.rib) {
        W().request("AttributeEnd");
        W().endLine();
    }
}

RtVoid RiTransformBegin(void)
{
    Context& c = C();
    if (!pushBlock("RiTransformBegin", Block::Transform,
                   {Block::Begin, Block::Frame, Block::World, Block::Attribute, Block::Transform, Block::Solid}))
        return;
    // Saves the transform alone. A colour or shader set inside a transform block therefore stays
    // in force after RiTransformEnd, unlike in an attribute block. The single push here is matched
    // by the single pop there; popBlock makes sure the two kinds of block end in the right order.
    c.transforms.push_back(c.ctm());
    if (c.rib) {
        W().request("TransformBegin");
        W().endLine();
    }
}

RtVoid RiTransformEnd(void)
{
    Context& c = C();
    if (!popBlock("RiTransformEnd", Block::Transform))
        return;
    // Keeps the bottom transform, for the same reason as popAttributes.
    if (c.transforms.size() > 1)
        c.transforms.pop_back();
    if (c.rib) {
        W().request("TransformEnd");
        W().endLine();
    }
}

RtVoid RiSolidBegin(RtToken operation)
{
    Context& c = C();
    // Asked before the block is pushed, so a solid refused here leaves nothing to undo.
    if (!c.primitivesAllowed("RiSolidBegin"))
        return;
    if (!pushBlock("RiSolidBegin", Block::Solid, {Block::World, Block::Attribute, Block::Transform, Block::Solid}))
        return;
    if (c.rib) {
        W().request("SolidBegin");
        // A null operation is written as "primitive", which is also how the in-process branch
        // treats it. Other operations are reported there, but the block stays open, so the
        // requests inside it are still taken and RiSolidEnd finds its begin. No attributes are
        // pushed, so changes made inside outlast the block.
        W().str(operation ? operation : "primitive");
        W().endLine();
    } else if (operation && std::strcmp(operation, "primitive") != 0) {
        c.unimplemented("RiSolidBegin");
    }
}

RtVoid RiSolidEnd(void)
{
    Context& c = C();
    if (!popBlock("RiSolidEnd", Block::Solid))
        return;
    if (c.rib) {
        W().request("SolidEnd");
        W().endLine();
    }
}

RtVoid RiMotionBeginV(RtInt n, RtFloat times[])
{
    Context& c = C();
    if (!c.started("RiMotionBegin"))
        return;
    // Checked before the block is pushed. A refused RiMotionBegin opens nothing, so the
    // RiMotionEnd that belongs to it will be reported too.
    if (n < 1 || !times) {
        c.error(RIE_BADMOTION, RIE_ERROR, "RiMotionBegin without times: ignored");
        return;
    }
    if (!pushBlock("RiMotionBegin", Block::Motion,
                   {Block::Begin, Block::Frame, Block::World, Block::Attribute, Block::Transform, Block::Solid}))
        return;
    // Cleared for each block, so that the state of an earlier motion block does not carry over
    // into this one.
    c.motionSampleDone = false;
    if (c.rib) {
        W().request("MotionBegin");
        W().floats(times, n);
        W().endLine();
    }
}

RtVoid RiMotionBegin(RtInt n, ...)
{
    // This list is counted by n and not closed by RI_NULL, so RIKIT_VARARGS cannot be used. A
    // negative count gives an empty vector and is then refused by RiMotionBeginV, which receives n
    // unchanged.
    std::vector<RtFloat> times(size_t(std::max(n, 0)));
    va_list ap;
    va_start(ap, n);
    // Floats passed through an ellipsis arrive as double, so reading them as RtFloat directly
    // would be undefined.
    for (RtFloat& t : times)
        t = RtFloat(va_arg(ap, double));
    va_end(ap);
    RiMotionBeginV(n, times.data());
}

RtVoid RiMotionEnd(void)
{
    Context& c = C();
    if (!popBlock("RiMotionEnd", Block::Motion))
        return;
    if (c.rib) {
        W().request("MotionEnd");
        W().endLine();
    }
}

RtToken RiDeclare(char* name, char* declaration)
{
    Context& c = C();
    if (!c.started("RiDeclare"))
        return nullptr;
    // The tests run from left to right, so declare sees only strings that are present and a name
    // that is not empty. A declaration that fails is not written to the scene file.
    if (!name || !*name || !declaration || !c.decls.declare(name, declaration)) {
        c.error(RIE_SYNTAX, RIE_ERROR, "RiDeclare: malformed declaration \"%s\" of \"%s\"",
                declaration ? declaration : "", name ? name : "");
        return nullptr;
    }
    if (c.rib) {
        W().request("Declare");
        W().str(name);
        W().str(declaration);
        W().endLine();
    }
    // The token is the caller's own pointer and no copy, so it lasts as long as the caller's
    // string does.
    return name;
}

/* ---- options ---- */

RtVoid RiFormat(RtInt xres, RtInt yres, RtFloat aspect)
{
    Context& c = C();
    if (!c.optionsAllowed("RiFormat"))
        return;
    // Written before the values are checked, so the scene file holds what the program asked for,
    // even where this side refuses it. The other numeric options follow the same order, and in
    // file mode too they go on to update c.options.
    if (c.rib) {
        W().request("Format");
        W().num(int(xres));
        W().num(int(yres));
        W().num(aspect);
        W().endLine();
    }
    // Unlike the other options, a bad size does not leave the old one standing: it becomes 0 x 0,
    // so a picture of the earlier size is not rendered by mistake. The pixel aspect is not touched
    // in that case.
    if (xres <= 0 || yres <= 0) {
        c.error(RIE_RANGE, RIE_ERROR, "RiFormat %d x %d: the picture has no pixels", xres, yres);
        c.options.width = 0;
        c.options.height = 0;
        return;
    }
    c.options.width = xres;
    c.options.height = yres;
    // Zero, negative, NaN and infinite ratios become 1 without a report. Thus 640, 480, -1 gives
    // square pixels.
    c.options.pixelAspect = aspect > 0 && isFinite(aspect) ? aspect : 1.0f;
}

RtVoid RiFrameAspectRatio(RtFloat aspect)
{
    Context& c = C();
    if (!c.optionsAllowed("RiFrameAspectRatio"))
        return;
    if (c.rib) {
        W().request("FrameAspectRatio");
        W().num(aspect);
        W().endLine();
    }
    // NaN fails the comparison and infinity fails isFinite. A refused ratio is reported and the
    // earlier one stays.
    if (aspect > 0 && isFinite(aspect))
        c.options.frameAspect = aspect;
    else
        c.error(RIE_RANGE, RIE_ERROR, "RiFrameAspectRatio %g: ignored", double(aspect));
}

RtVoid RiScreenWindow(RtFloat left, RtFloat right, RtFloat bottom, RtFloat top)
{
    Context& c = C();
    if (!c.optionsAllowed("RiScreenWindow"))
        return;
    if (c.rib) {
        W().request("ScreenWindow");
        W().num(left);
        W().num(right);
        W().num(bottom);
        W().num(top);
        W().endLine();
    }
    // Only windows without width or height are refused. A window with left greater than right
    // passes and keeps its order, so code that uses it must not assume ascending edges.
    if (left == right || bottom == top || !isFinite(left) || !isFinite(right) || !isFinite(bottom) ||
        !isFinite(top)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiScreenWindow: an empty window: ignored");
        return;
    }
    // Records that the program gave a window itself, so that these four numbers can be told from
    // defaults. They are stored as left, right, bottom, top.
    c.options.screenGiven = true;
    c.options.screen[0] = left;
    c.options.screen[1] = right;
    c.options.screen[2] = bottom;
    c.options.screen[3] = top;
}

RtVoid RiCropWindow(RtFloat xmin, RtFloat xmax, RtFloat ymin, RtFloat ymax)
{
    Context& c = C();
    if (!c.optionsAllowed("RiCropWindow"))
        return;
    if (c.rib) {
        W().request("CropWindow");
        W().num(xmin);
        W().num(xmax);
        W().num(ymin);
        W().num(ymax);
        W().endLine();
    }
    // Written as the negation of what is allowed, so that a NaN in any place is refused as well.
    // The bounds are fractions from 0 to 1 and must ascend strictly: 0.25 to 0.75 is accepted, 0.5
    // to 0.5 is not. A refused window leaves the earlier one.
    if (!(xmin >= 0 && xmax <= 1 && xmin < xmax && ymin >= 0 && ymax <= 1 && ymin < ymax)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiCropWindow %g %g %g %g: ignored", double(xmin), double(xmax), double(ymin),
                double(ymax));
        return;
    }
    c.options.crop[0] = xmin;
    c.options.crop[1] = xmax;
    c.options.crop[2] = ymin;
    c.options.crop[3] = ymax;
}

RtVoid RiProjectionV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiProjection"))
        return;
    const std::vector<Param> params = c.collect("RiProjection", n, tokens, values, kNotPrimitive);
    if (c.rib) {
        writeShaderCall("Projection", name, params);
    }
    const std::string kind = name ? name : "";
    if (kind == "perspective") {
        c.options.perspective = true;
        // Set anew for each perspective request, so the angle of an earlier RiProjection does not
        // linger when this one names none.
        c.options.fov = 90.0f;
        // The last valid fov in the list wins. One outside 0 to 180, ends excluded, is reported
        // and skipped, so a sole fov of 200 leaves 90.
        for (const Param& p : params)
            if (p.decl.name == "fov" && p.decl.type == ParamType::Float) {
                const float f = p.floats()[0];
                if (f > 0 && f < 180)
                    c.options.fov = f;
                else
                    c.error(RIE_RANGE, RIE_ERROR, "RiProjection: fov %g out of range", double(f));
            }
    } else if (kind == "orthographic" || kind.empty()) {
        // A null or empty name counts as orthographic and is not reported.
        c.options.perspective = false;
    } else {
        c.error(RIE_BADTOKEN, RIE_ERROR, "RiProjection: unknown projection \"%s\"", kind.c_str());
        return;
    }
    // Choosing a projection starts the camera transform afresh: transformations after it build the
    // matrix that RiWorldBegin takes over. An unknown name has returned before this line and
    // leaves both the transform and the projection alone.
    c.ctm() = Mat4();
}

RtVoid RiProjection(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiProjectionV(name, va_.n(), va_.t(), va_.v());
}

RtVoid RiClipping(RtFloat hither, RtFloat yon)
{
    Context& c = C();
    if (!c.optionsAllowed("RiClipping"))
        return;
    if (c.rib) {
        W().request("Clipping");
        W().num(hither);
        W().num(yon);
        W().endLine();
    }
    // Needs 0 < hither < yon; the negated form also refuses NaN. An infinite yon passes.
    if (!(hither > 0) || !(yon > hither)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiClipping %g %g: ignored", double(hither), double(yon));
        return;
    }
    // A positive but tiny near distance is raised to RI_EPSILON, so the stored value keeps clear
    // of zero.
    c.options.nearClip = std::max(hither, RI_EPSILON);
    c.options.farClip = yon;
}

RtVoid RiDepthOfField(RtFloat fstop, RtFloat focallength, RtFloat focaldistance)
{
    Context& c = C();
    if (!c.optionsAllowed("RiDepthOfField"))
        return;
    if (c.rib) {
        W().request("DepthOfField");
        W().num(fstop);
        W().num(focallength);
        W().num(focaldistance);
        W().endLine();
    }
    // The three values must be positive and not NaN. An infinite fstop passes, which describes a
    // pinhole camera with everything in focus. A refused call leaves all three as they were.
    if (!(fstop > 0) || !(focallength > 0) || !(focaldistance > 0)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiDepthOfField %g %g %g: ignored", double(fstop), double(focallength),
                double(focaldistance));
        return;
    }
    c.options.fstop = fstop;
    c.options.focalLength = focallength;
    c.options.focalDistance = focaldistance;
}

RtVoid RiShutter(RtFloat min, RtFloat max)
{
    Context& c = C();
    if (!c.optionsAllowed("RiShutter"))
        return;
    // The shutter times go to the scene file only; in process they are neither checked nor stored.
    if (c.rib) {
        W().request("Shutter");
        W().num(min);
        W().num(max);
        W().endLine();
    }
}

RtVoid RiPixelVariance(RtFloat variation)
{
    Context& c = C();
    if (!c.optionsAllowed("RiPixelVariance"))
        return;
    if (c.rib) {
        W().request("PixelVariance");
        W().num(variation);
        W().endLine();
    }
}

RtVoid RiPixelSamples(RtFloat xsamples, RtFloat ysamples)
{
    Context& c = C();
    if (!c.optionsAllowed("RiPixelSamples"))
        return;
    if (c.rib) {
        W().request("PixelSamples");
        W().num(xsamples);
        W().num(ysamples);
        W().endLine();
    }
    // Out of range values are reported but not refused: the nearest permitted ones are used
    // instead.
    if (!(xsamples >= 1) || !(ysamples >= 1) || xsamples > 64 || ysamples > 64) {
        c.error(RIE_RANGE, RIE_ERROR, "RiPixelSamples %g %g: kept within 1 to 64", double(xsamples),
                double(ysamples));
    }
    // The test for finite values comes first because std::clamp would pass a NaN through. So 100
    // becomes 64 and 0.5 becomes 1, but infinity becomes 1 and not 64. Fractions such as 2.5 are
    // kept.
    c.options.samples[0] = std::clamp(std::isfinite(xsamples) ? xsamples : 1.0f, 1.0f, 64.0f);
    c.options.samples[1] = std::clamp(std::isfinite(ysamples) ? ysamples : 1.0f, 1.0f, 64.0f);
}

RtVoid RiPixelFilter(RtFilterFunc filterfunc, RtFloat xwidth, RtFloat ywidth)
{
    Context& c = C();
    if (!c.optionsAllowed("RiPixelFilter"))
        return;
    if (c.rib) {
        // The filter is recognised by the address of its function. A filter of the program's own
        // has no name in RIB and is written as "gaussian", though c.options still keeps the
        // function itself. filterName makes the same choice, so a new filter has to be added in
        // both places.
        const char* name = filterfunc == RiBoxFilter             ? "box"
                           : filterfunc == RiTriangleFilter       ? "triangle"
                           : filterfunc == RiCatmullRomFilter     ? "catmull-rom"
                           : filterfunc == RiGaussianFilter       ? "gaussian"
                           : filterfunc == RiSincFilter           ? "sinc"
                           : filterfunc == RiBesselFilter         ? "bessel"
                           : filterfunc == RiBlackmanHarrisFilter ? "blackman-harris"
                           : filterfunc == RiMitchellFilter       ? "mitchell"
                                                                  : "gaussian";
        W().request("PixelFilter");
        W().str(name);
        W().num(xwidth);
        W().num(ywidth);
        W().endLine();
    }
    // Both widths must be above 0 and at most 16. On refusal the filter and its widths all stay as
    // they were, so a function is not paired with widths given for another one.
    if (!filterfunc || !(xwidth > 0) || !(ywidth > 0) || xwidth > 16 || ywidth > 16) {
        c.error(RIE_RANGE, RIE_ERROR, "RiPixelFilter: no filter or a width out of range: ignored");
        return;
    }
    c.options.filter = filterfunc;
    c.options.filterWidth[0] = xwidth;
    c.options.filterWidth[1] = ywidth;
}

RtVoid RiExposure(RtFloat gain, RtFloat gamma)
{
    Context& c = C();
    if (!c.optionsAllowed("RiExposure"))
        return;
    if (c.rib) {
        W().request("Exposure");
        W().num(gain);
        W().num(gamma);
        W().endLine();
    }
    // A gamma of zero or less is refused, while any finite gain is accepted, including zero and
    // negative ones.
    if (!(gamma > 0) || !isFinite(gain) || !isFinite(gamma)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiExposure %g %g: ignored", double(gain), double(gamma));
        return;
    }
    c.options.gain = gain;
    c.options.gamma = gamma;
}

RtVoid RiImagerV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiImager"))
        return;
    std::shared_ptr<const SdlShader> sdl;
    std::string path;
    // The parameters are collected in both modes, so mistakes in them are met while the scene file
    // is being written and not only when it is rendered.
    const std::vector<Param> params = shaderParams("RiImager", name, n, tokens, values, sdl, path);
    if (c.rib) {
        writeShaderCall("Imager", name, params);
        return;
    }
    bindImager(c, name, sdl, params);
}

RtVoid RiImager(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiImagerV(name, va_.n(), va_.t(), va_.v());
}

RtVoid RiQuantize(RtToken type, RtInt one, RtInt min, RtInt max, RtFloat ditheramplitude)
{
    Context& c = C();
    if (!c.optionsAllowed("RiQuantize"))
        return;
    if (c.rib) {
        W().request("Quantize");
        W().str(type);
        W().num(int(one));
        W().num(int(min));
        W().num(int(max));
        W().num(ditheramplitude);
        W().endLine();
    }
    const std::string t = type ? type : "";
    // Accepts equal bounds and a one of 0; the negated test on the dither amplitude also refuses
    // NaN. The values are checked before the type, so a call wrong in both ways gets the report on
    // its range alone.
    if (one < 0 || min > max || !(ditheramplitude >= 0)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiQuantize: values out of range: ignored");
        return;
    }
    const Quantizer q{one, min, max, ditheramplitude};
    if (t == "rgba")
        c.options.colorQuant = q;
    else if (t == "z")
        c.options.depthQuant = q;
    else
        c.error(RIE_BADTOKEN, RIE_ERROR, "RiQuantize: unknown type \"%s\"", t.c_str());
}

RtVoid RiDisplayV(char* name, RtToken type, RtToken mode, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiDisplay"))
        return;
    const std::vector<Param> params = c.collect("RiDisplay", n, tokens, values, kNotPrimitive, nullptr, true);
    if (c.rib) {
        // The name is written with its leading plus sign, since that sign is part of what the file
        // has to say. The null checks further down concern the in-process path only.
        W().request("Display");
        W().str(name);
        W().str(type);
        W().str(mode);
        W().params(params);
        W().endLine();
        return;
    }
    if (!name || !type || !mode) {
        c.error(RIE_MISSINGDATA, RIE_ERROR, "RiDisplay without a name, type or mode: ignored");
        return;
    }
    DisplaySpec d;
    // A leading plus sign marks an additional display and does not belong to the name, so
    // "+depth.tif" is stored as "depth.tif".
    d.name = name[0] == '+' ? name + 1 : name;
    d.type = type;
    d.mode = mode;
    for (const Param& p : params) {
        DisplayParam dp;
        dp.name = p.decl.name;
        dp.count = p.count;
        // The values are copied into the display's own storage, since the caller's arrays need not
        // outlast this call, while the displays are used later.
        const unsigned char* bytes = static_cast<const unsigned char*>(p.data);
        switch (p.decl.type) {
        case ParamType::Integer:
            dp.vtype = 'i';
            dp.bytes.assign(bytes, bytes + sizeof(int) * size_t(p.count));
            break;
        case ParamType::Pointer:
            dp.vtype = 'p';
            // One pointer is stored whatever count was collected. What is copied is the address
            // and not the data behind it, so the program must keep that data in place for as long
            // as the display may use it.
            dp.count = 1;
            dp.bytes.assign(bytes, bytes + sizeof(void*));
            break;
        case ParamType::String:
            dp.vtype = 's';
            // Strings are copied one by one, and a null entry becomes an empty string because a
            // std::string cannot be made from null.
            for (int i = 0; i < p.count; ++i)
                dp.strings.push_back(p.strings()[i] ? p.strings()[i] : "");
            break;
        default:
            // The remaining types are stored as floats, with p.count taken as the number of
            // floats. vtype keeps the default it has in DisplayParam.
            dp.bytes.assign(bytes, bytes + sizeof(float) * size_t(p.count));
            break;
        }
        d.params.push_back(std::move(dp));
    }
    // Without the plus sign this display replaces all earlier ones; with it, the list grows.
    // "a.tif" followed by "+b.tif" leaves two displays, in the other order only "a.tif". The
    // clearing waits until the new entry is complete.
    if (name[0] != '+')
        c.options.displays.clear();
    c.options.displays.push_back(std::move(d));
}

RtVoid RiDisplay(char* name, RtToken type, RtToken mode, ...)
{
    RIKIT_VARARGS(mode);
    RiDisplayV(name, type, mode, va_.n(), va_.t(), va_.v());
}

RtVoid RiHiderV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiHider"))
        return;
    const std::vector<Param> params = c.collect("RiHider", n, tokens, values, kNotPrimitive);
    if (c.rib) {
        writeShaderCall("Hider", type, params);
        return;
    }
    // Any other hider, or none, is reported, but the request changes nothing else, so rendering
    // goes on with the one method there is.
    if (!type || std::strcmp(type, "hidden") != 0)
        c.unimplemented("RiHider");
}

RtVoid RiHider(RtToken type, ...)
{
    RIKIT_VARARGS(type);
    RiHiderV(type, va_.n(), va_.t(), va_.v());
}

RtVoid RiColorSamples(RtInt n, RtFloat nRGB[], RtFloat RGBn[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiColorSamples"))
        return;
    if (n < 1 || !nRGB || !RGBn) {
        c.error(RIE_RANGE, RIE_ERROR, "RiColorSamples: no samples: ignored");
        return;
    }
    if (c.rib) {
        W().request("ColorSamples");
        // Both matrices hold 3 * n numbers, one turning n samples into RGB and one turning RGB
        // into n samples. For n = 4 twelve numbers are written from each array, so the caller's
        // arrays must be that long.
        W().floats(nRGB, 3 * n);
        W().floats(RGBn, 3 * n);
        W().endLine();
    } else if (n != 3) {
        c.unimplemented("RiColorSamples");
    }
}

RtVoid RiRelativeDetail(RtFloat relativedetail)
{
    Context& c = C();
    if (!c.optionsAllowed("RiRelativeDetail"))
        return;
    if (c.rib) {
        W().request("RelativeDetail");
        W().num(relativedetail);
        W().endLine();
    }
}

RtVoid RiOptionV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.optionsAllowed("RiOption"))
        return;
    const std::string option = name ? name : "";
    std::vector<Param> params = c.collect("RiOption", n, tokens, values, kNotPrimitive);
    // The list is edited while it is walked: erase hands back the next position, so the iterator
    // moves on by itself only when the entry is kept. Parameters that match no branch are kept,
    // which means they are written to the file and pass without a word in process.
    for (auto it = params.begin(); it != params.end();) {
        const std::string& t = it->decl.name;
        bool drop = false;
        if (option == "limits" && t == "bucketsize") {
            // A value of the wrong type or length is dropped from the list, so that it does not
            // reach the scene file either. Values that are merely out of range are written there
            // as given and corrected in process only.
            if (it->decl.type != ParamType::Integer || it->count != 2) {
                c.error(RIE_CONSISTENCY, RIE_ERROR, "RiOption \"limits\" \"bucketsize\" takes two integers");
                drop = true;
            } else if (!c.rib) {
                const int* v = it->ints();
                if (v[0] <= 0 || v[1] <= 0) {
                    c.error(RIE_RANGE, RIE_ERROR, "RiOption \"limits\" \"bucketsize\" %d %d: 16 16 is used", v[0],
                            v[1]);
                    // One bad number replaces both: 0 32 gives 16 16. Numbers that are too large
                    // are capped one by one below, so 8192 32 gives 4096 32.
                    c.options.bucket[0] = c.options.bucket[1] = 16;
                } else {
                    c.options.bucket[0] = std::min(v[0], 4096);
                    c.options.bucket[1] = std::min(v[1], 4096);
                }
            }
        } else if (option == "render" && t == "bucketorder" && it->decl.type == ParamType::String) {
            if (!c.rib) {
                const char* order = it->strings()[0] ? it->strings()[0] : "";
                static const char* const kOrders[] = {"horizontal", "vertical", "zigzag", "spiral", "circle"};
                bool known = false;
                for (const char* o : kOrders)
                    known = known || std::strcmp(o, order) == 0;
                if (!known)
                    c.error(RIE_BADTOKEN, RIE_WARNING, "unknown bucket order \"%s\": \"horizontal\" is used", order);
                // An unknown order falls back to "horizontal", with a warning. The comparison is
                // exact, so "Spiral" is unknown.
                c.options.bucketOrder = known ? order : "horizontal";
            }
        } else if (option == "render" && t == "stopper_function" && it->decl.type == ParamType::Pointer) {
            // The value is the address of a variable that holds a function pointer, hence the
            // single dereference. The function pointer is copied, so the variable may vanish
            // afterwards, but the function must stay callable.
            if (!c.rib)
                c.options.stopper = *static_cast<int (*const*)()>(it->data);
        } else if (option == "trace" && t == "maxdepth") {
            if (it->decl.type != ParamType::Integer || it->count != 1) {
                c.error(RIE_CONSISTENCY, RIE_ERROR, "RiOption \"trace\" \"maxdepth\" takes one integer");
                drop = true;
            } else if (!c.rib) {
                // The depth is kept within 0 to 32, with a warning when it had to change: 40
                // becomes 32 and -1 becomes 0.
                const int d = it->ints()[0];
                if (d > 32 || d < 0)
                    c.error(RIE_RANGE, RIE_WARNING, "RiOption \"trace\" \"maxdepth\" %d: %d is used", d, d < 0 ? 0 : 32);
                c.options.traceDepth = std::clamp(d, 0, 32);
            }
        } else if (option == "searchpath" && t == "shader" && it->decl.type == ParamType::String) {
            if (!c.rib) {
                // The new path replaces the old one as a whole; a null string empties it.
                const char* p = it->strings()[0];
                c.shaderSearchPath = p ? p : "";
            }
        }
        it = drop ? params.erase(it) : it + 1;
    }
    if (c.rib) {
        // Pointers mean nothing in a file; an option left with nothing to say is not written.
        bool any = false;
        // An option whose parameters are all pointers, or whose list has become empty through
        // dropping, would leave a bare name in the file. In a mixed list the writer itself leaves
        // the pointers out.
        for (const Param& p : params)
            any = any || p.decl.type != ParamType::Pointer;
        if (any)
            writeShaderCall("Option", name, params);
    }
}

RtVoid RiOption(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiOptionV(name, va_.n(), va_.t(), va_.v());
}

/* ---- attributes ---- */

RtVoid RiColor(RtColor color)
{
    Context& c = C();
    // The order matters: motionSkip is asked only once the context is known to be open, and for a
    // null colour too. The other requests that can be motion samples keep to the same pattern.
    if (!c.started("RiColor") || c.motionSkip("RiColor") || !color)
        return;
    if (c.rib) {
        W().request("Color");
        // Without brackets, as three plain numbers.
        W().floats(color, 3, false);
        W().endLine();
        return;
    }
    // In file mode the request has returned by now, so the attributes in memory are not kept up to
    // date there. Colours are stored as given; unlike opacities they may go beyond 1.
    c.stateForWrite().color = {color[0], color[1], color[2]};
}

RtVoid RiOpacity(RtColor color)
{
    Context& c = C();
    if (!c.started("RiOpacity") || c.motionSkip("RiOpacity") || !color)
        return;
    if (c.rib) {
        W().request("Opacity");
        W().floats(color, 3, false);
        W().endLine();
        return;
    }
    // Each component is brought into 0 to 1, so 1.5 is stored as 1 and -0.2 as 0. The scene file
    // gets the values before this.
    c.stateForWrite().opacity = {std::clamp(color[0], 0.0f, 1.0f), std::clamp(color[1], 0.0f, 1.0f),
                                 std::clamp(color[2], 0.0f, 1.0f)};
}

RtVoid RiTextureCoordinates(RtFloat s1, RtFloat t1, RtFloat s2, RtFloat t2, RtFloat s3, RtFloat t3, RtFloat s4,
                            RtFloat t4)
{
    Context& c = C();
    if (!c.started("RiTextureCoordinates"))
        return;
    if (c.rib) {
        const float v[8] = {s1, t1, s2, t2, s3, t3, s4, t4};
        W().request("TextureCoordinates");
        W().floats(v, 8, false);
        W().endLine();
    }
}

static RtLightHandle lightSource(const char* request, const char* ribName, RtToken name, RtInt n,
                                 RtToken tokens[], RtPointer values[], bool area)
{
    Context& c = C();
    if (!c.started(request))
        return nullptr;
    std::shared_ptr<const SdlShader> sdl;
    std::string path;
    const std::vector<Param> params = shaderParams(request, name, n, tokens, values, sdl, path);
    LightRecord rec;
    // The number is taken now but counted on only when the light has been accepted, so a refused
    // light leaves no gap in the sequence.
    rec.sequence = c.nextLightSequence;
    if (c.rib) {
        // In the scene file a light is known by this number, and RiIlluminate writes the same one.
        // The record keeps the index it was built with, since no light is made here.
        ++c.nextLightSequence;
        W().request(ribName);
        W().str(name);
        W().num(rec.sequence);
        W().params(params);
        W().endLine();
        c.lights.push_back(rec);
        // The handle is the address of the record inside c.lights, so that container must not move
        // its elements when it grows. A plain std::vector there would leave earlier handles
        // dangling. The same holds for the handle returned at the end.
        return &c.lights.back();
    }
    // The light is added to the scene under construction, so without one there is nowhere to put
    // it and the caller gets a null handle.
    if (!c.scene) {
        c.error(RIE_NOTPRIMS, RIE_ERROR, "%s outside the world block: ignored", request);
        return nullptr;
    }
    const int index = makeLight(c, name, sdl, params, area);
    if (index < 0)
        return nullptr;
    ++c.nextLightSequence;
    rec.index = index;
    c.lights.push_back(rec);
    ShadingState& s = c.stateForWrite();
    // A new light is switched on at once, but only in the current shading state. When the
    // surrounding attribute block ends the light goes off again, while its record stays, so
    // RiIlluminate can switch it on elsewhere.
    s.lights.push_back(uint32_t(index));
    return &c.lights.back();
}

RtLightHandle RiLightSourceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    return lightSource("RiLightSource", "LightSource", name, n, tokens, values, false);
}

RtLightHandle RiLightSource(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    return RiLightSourceV(name, va_.n(), va_.t(), va_.v());
}

RtLightHandle RiAreaLightSourceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    return lightSource("RiAreaLightSource", "AreaLightSource", name, n, tokens, values, true);
}

RtLightHandle RiAreaLightSource(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    return RiAreaLightSourceV(name, va_.n(), va_.t(), va_.v());
}

RtVoid RiIlluminate(RtLightHandle light, RtBoolean onoff)
{
    Context& c = C();
    if (!c.started("RiIlluminate"))
        return;
    const LightRecord* rec = nullptr;
    // The handle is compared with the address of each known record and is not dereferenced before
    // a match is found. A null, stale or foreign pointer is therefore reported and does no harm.
    for (const LightRecord& r : c.lights)
        if (&r == light)
            rec = &r;
    if (!rec) {
        c.error(RIE_BADHANDLE, RIE_ERROR, "RiIlluminate: not a light handle: ignored");
        return;
    }
    if (c.rib) {
        W().request("Illuminate");
        W().num(rec->sequence);
        W().num(onoff ? 1 : 0);
        W().endLine();
        return;
    }
    if (rec->index < 0)
        return;
    ShadingState& s = c.stateForWrite();
    // The list holds an index at most once: switching on a light that is already on adds nothing,
    // so a single erase is enough to switch it off. With lights 0 and 2 on, switching 2 off leaves
    // 0.
    const auto it = std::find(s.lights.begin(), s.lights.end(), uint32_t(rec->index));
    if (onoff && it == s.lights.end())
        s.lights.push_back(uint32_t(rec->index));
    else if (!onoff && it != s.lights.end())
        s.lights.erase(it);
}

RtVoid RiSurfaceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.started("RiSurface") || c.motionSkip("RiSurface"))
        return;
    std::shared_ptr<const SdlShader> sdl;
    std::string path;
    // The shader's description is loaded in file mode as well, because it takes part in collecting
    // the parameters.
    const std::vector<Param> params = shaderParams("RiSurface", name, n, tokens, values, sdl, path);
    if (c.rib) {
        writeShaderCall("Surface", name, params);
        return;
    }
    bindSurface(c, name, sdl, params);
}

RtVoid RiSurface(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiSurfaceV(name, va_.n(), va_.t(), va_.v());
}

// Shaders without an effect in process: written to the scene file, checked for a description.
static void inertShader(const char* request, const char* ribName, RtToken name, RtInt n, RtToken tokens[],
                        RtPointer values[])
{
    Context& c = C();
    if (!c.started(request))
        return;
    std::shared_ptr<const SdlShader> sdl;
    std::string path;
    const std::vector<Param> params = shaderParams(request, name, n, tokens, values, sdl, path);
    if (c.rib) {
        writeShaderCall(ribName, name, params);
        return;
    }
    // The parameters have been collected by now, so their errors are reported first. Nothing is
    // stored in the attributes, whether the shader was found or not.
    if (!sdl)
        c.error(RIE_NOSHADER, RIE_ERROR, "%s: no shader \"%s\"", request, name ? name : "");
}

RtVoid RiAtmosphereV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    inertShader("RiAtmosphere", "Atmosphere", name, n, tokens, values);
}
RtVoid RiAtmosphere(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiAtmosphereV(name, va_.n(), va_.t(), va_.v());
}
RtVoid RiInteriorV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    inertShader("RiInterior", "Interior", name, n, tokens, values);
}
RtVoid RiInterior(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiInteriorV(name, va_.n(), va_.t(), va_.v());
}
RtVoid RiExteriorV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    inertShader("RiExterior", "Exterior", name, n, tokens, values);
}
RtVoid RiExterior(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiExteriorV(name, va_.n(), va_.t(), va_.v());
}
RtVoid RiDisplacementV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.started("RiDisplacement") || c.motionSkip("RiDisplacement"))
        return;
    std::shared_ptr<const SdlShader> sdl;
    std::string path;
    const std::vector<Param> params = shaderParams("RiDisplacement", name, n, tokens, values, sdl, path);
    if (c.rib) {
        writeShaderCall("Displacement", name, params);
        return;
    }
    bindDisplacement(c, name, sdl, params);
}
RtVoid RiDisplacement(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiDisplacementV(name, va_.n(), va_.t(), va_.v());
}

RtVoid RiShadingRate(RtFloat size)
{
    Context& c = C();
    if (!c.started("RiShadingRate"))
        return;
    // Attributes that hold a number return here in file mode, before the range check, so the file
    // receives the value as given and no error is raised on this side.
    if (c.rib) {
        W().request("ShadingRate");
        W().num(size);
        W().endLine();
        return;
    }
    // The rate must be positive and finite; otherwise the one in force stays.
    if (!(size > 0) || !isFinite(size)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiShadingRate %g: ignored", double(size));
        return;
    }
    c.stateForWrite().shadingRate = size;
}

RtVoid RiShadingInterpolation(RtToken type)
{
    Context& c = C();
    if (!c.started("RiShadingInterpolation"))
        return;
    if (c.rib) {
        W().request("ShadingInterpolation");
        W().str(type);
        W().endLine();
    }
}

RtVoid RiMatte(RtBoolean onoff)
{
    Context& c = C();
    if (!c.started("RiMatte"))
        return;
    if (c.rib) {
        W().request("Matte");
        // Any value other than zero counts as on and is written as 1.
        W().num(onoff ? 1 : 0);
        W().endLine();
        return;
    }
    c.stateForWrite().matte = onoff != 0;
}

RtVoid RiBound(RtBound bound)
{
    Context& c = C();
    if (!c.started("RiBound") || !bound)
        return;
    // The six numbers go to the scene file only; in process the bound has no effect on what is
    // drawn.
    if (c.rib) {
        W().request("Bound");
        W().floats(bound, 6);
        W().endLine();
    }
}

RtVoid RiDetail(RtBound bound)
{
    Context& c = C();
    if (!c.started("RiDetail") || !bound)
        return;
    if (c.rib) {
        W().request("Detail");
        W().floats(bound, 6);
        W().endLine();
    }
}

RtVoid RiDetailRange(RtFloat minvisible, RtFloat lowertransition, RtFloat uppertransition, RtFloat maxvisible)
{
    Context& c = C();
    if (!c.started("RiDetailRange"))
        return;
    if (c.rib) {
        const float v[4] = {minvisible, lowertransition, uppertransition, maxvisible};
        W().request("DetailRange");
        W().floats(v, 4, false);
        W().endLine();
    }
}

RtVoid RiGeometricApproximation(RtToken type, RtFloat value)
{
    Context& c = C();
    if (!c.started("RiGeometricApproximation"))
        return;
    if (c.rib) {
        W().request("GeometricApproximation");
        W().str(type);
        W().num(value);
        W().endLine();
    }
}

RtVoid RiOrientation(RtToken orientation)
{
    Context& c = C();
    if (!c.started("RiOrientation"))
        return;
    const std::string o = orientation ? orientation : "";
    if (c.rib) {
        W().request("Orientation");
        W().str(orientation);
        W().endLine();
        return;
    }
    using O = Attributes::Orientation;
    // The orientation lies directly in Attributes, which is copied for every block, so it can be
    // set through attr() without stateForWrite(). An unknown word is reported and leaves the
    // present one.
    if (o == "outside")
        c.attr().orientation = O::Outside;
    else if (o == "inside")
        c.attr().orientation = O::Inside;
    else if (o == "lh")
        c.attr().orientation = O::LH;
    else if (o == "rh")
        c.attr().orientation = O::RH;
    else
        c.error(RIE_BADTOKEN, RIE_ERROR, "RiOrientation: unknown orientation \"%s\"", o.c_str());
}

RtVoid RiReverseOrientation(void)
{
    Context& c = C();
    if (!c.started("RiReverseOrientation"))
        return;
    if (c.rib) {
        W().request("ReverseOrientation");
        W().endLine();
        return;
    }
    using O = Attributes::Orientation;
    O& o = c.attr().orientation;
    // Flips within a pair, outside with inside and lh with rh, so two calls restore the start. The
    // final branch is the one for RH.
    o = o == O::Outside ? O::Inside : o == O::Inside ? O::Outside : o == O::LH ? O::RH : O::LH;
}

RtVoid RiSides(RtInt nsides)
{
    Context& c = C();
    if (!c.started("RiSides"))
        return;
    if (c.rib) {
        W().request("Sides");
        W().num(int(nsides));
        W().endLine();
        return;
    }
    if (nsides != 1 && nsides != 2) {
        c.error(RIE_RANGE, RIE_ERROR, "RiSides %d: ignored", nsides);
        return;
    }
    c.stateForWrite().sides = nsides;
}

RtVoid RiAttributeV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.started("RiAttribute"))
        return;
    const std::vector<Param> params = c.collect("RiAttribute", n, tokens, values, kNotPrimitive);
    if (c.rib) {
        // The file receives every parameter, including those that the loop below would pass over.
        writeShaderCall("Attribute", name, params);
        return;
    }
    const std::string attr = name ? name : "";
    for (const Param& p : params) {
        // The type and the count are tested before the first value is read, so an empty array or a
        // value of another type is not touched. Attributes that match none of the three branches
        // are ignored without a report.
        if (attr == "visibility" && p.decl.name == "transmission" && p.decl.type == ParamType::String && p.count > 0) {
            const std::string v = p.strings()[0] ? p.strings()[0] : "";
            if (v == "transparent")
                c.stateForWrite().transmission = Transmission::Transparent;
            else if (v == "shader")
                c.stateForWrite().transmission = Transmission::Shader;
            else if (v == "Os" || v == "opaque")
                c.stateForWrite().transmission = Transmission::Opacity;
            else
                c.error(RIE_BADTOKEN, RIE_WARNING, "RiAttribute \"visibility\" \"transmission\" \"%s\": ignored", v.c_str());
        } else if (attr == "visibility" && p.decl.name == "trace" && p.decl.type == ParamType::Integer && p.count > 0) {
            c.stateForWrite().trace = p.ints()[0] != 0;
        } else if (attr == "trace" && p.decl.name == "displacements" && p.decl.type == ParamType::Integer && p.count > 0) {
            c.stateForWrite().traceDisplacements = p.ints()[0] != 0;
        }
    }
}

RtVoid RiAttribute(RtToken name, ...)
{
    RIKIT_VARARGS(name);
    RiAttributeV(name, va_.n(), va_.t(), va_.v());
}

/* ---- transformations ---- */

RtVoid RiIdentity(void)
{
    Context& c = C();
    if (!c.started("RiIdentity") || c.motionSkip("RiIdentity"))
        return;
    if (c.rib) {
        W().request("Identity");
        W().endLine();
        return;
    }
    // Inside a world the identity means world space, and since ctm() leads to camera space the
    // camera transform has to remain in it. Before the world block it is the plain identity.
    c.ctm() = c.scene ? c.cameraTransform : Mat4();
}

RtVoid RiTransform(RtMatrix transform)
{
    Context& c = C();
    if (!c.started("RiTransform") || c.motionSkip("RiTransform") || !transform)
        return;
    if (c.rib) {
        W().request("Transform");
        // The sixteen numbers lie in one block, row after row, so the address of the first serves
        // for all.
        W().floats(&transform[0][0], 16);
        W().endLine();
        return;
    }
    // Replaces the current transform, yet keeps the camera part: a point goes through the given
    // matrix first and then from world to camera. RiConcatTransform keeps the whole current
    // transform instead.
    c.ctm() = Mat4::fromFloats(transform) * (c.scene ? c.cameraTransform : Mat4());
}

RtVoid RiConcatTransform(RtMatrix transform)
{
    Context& c = C();
    if (!c.started("RiConcatTransform") || c.motionSkip("RiConcatTransform") || !transform)
        return;
    if (c.rib) {
        W().request("ConcatTransform");
        W().floats(&transform[0][0], 16);
        W().endLine();
        return;
    }
    concat(Mat4::fromFloats(transform));
}

RtVoid RiPerspective(RtFloat fov)
{
    Context& c = C();
    if (!c.started("RiPerspective") || c.motionSkip("RiPerspective"))
        return;
    if (c.rib) {
        W().request("Perspective");
        W().num(fov);
        W().endLine();
        return;
    }
    if (!(fov > 0 && fov < 180)) {
        c.error(RIE_RANGE, RIE_ERROR, "RiPerspective %g: ignored", double(fov));
        return;
    }
    // The division by 360 turns the full angle in degrees into half the angle in radians. For 90
    // degrees t is 1 and the picture keeps its scale; for 60 it is about 0.577, so x and y grow by
    // about 1.73.
    const double t = std::tan(fov * 3.14159265358979323846 / 360.0);
    Mat4 m;
    m.m[0][0] = 1 / t;
    m.m[1][1] = 1 / t;
    m.m[2][3] = 1;
    m.m[3][3] = 0;
    concat(m);
}

RtVoid RiTranslate(RtFloat dx, RtFloat dy, RtFloat dz)
{
    Context& c = C();
    if (!c.started("RiTranslate") || c.motionSkip("RiTranslate"))
        return;
    if (c.rib) {
        W().request("Translate");
        W().num(dx);
        W().num(dy);
        W().num(dz);
        W().endLine();
        return;
    }
    concat(Mat4::translate(dx, dy, dz));
}

RtVoid RiRotate(RtFloat angle, RtFloat dx, RtFloat dy, RtFloat dz)
{
    Context& c = C();
    if (!c.started("RiRotate") || c.motionSkip("RiRotate"))
        return;
    if (c.rib) {
        W().request("Rotate");
        W().num(angle);
        W().num(dx);
        W().num(dy);
        W().num(dz);
        W().endLine();
        return;
    }
    concat(Mat4::rotate(angle, dx, dy, dz));
}

RtVoid RiScale(RtFloat sx, RtFloat sy, RtFloat sz)
{
    Context& c = C();
    if (!c.started("RiScale") || c.motionSkip("RiScale"))
        return;
    if (c.rib) {
        W().request("Scale");
        W().num(sx);
        W().num(sy);
        W().num(sz);
        W().endLine();
        return;
    }
    concat(Mat4::scale(sx, sy, sz));
}

RtVoid RiSkew(RtFloat angle, RtFloat dx1, RtFloat dy1, RtFloat dz1, RtFloat dx2, RtFloat dy2, RtFloat dz2)
{
    Context& c = C();
    if (!c.started("RiSkew") || c.motionSkip("RiSkew"))
        return;
    if (c.rib) {
        const float v[7] = {angle, dx1, dy1, dz1, dx2, dy2, dz2};
        W().request("Skew");
        W().floats(v, 7, false);
        W().endLine();
        return;
    }
    // Shear along the second direction by the angle, measured against the first.
    Vec3 a = normalize(Vec3{dx1, dy1, dz1});
    Vec3 b = normalize(Vec3{dx2, dy2, dz2});
    const float ab = dot(a, b);
    // For unit vectors a and b this is the direction at right angles to a in their plane. It
    // measures how far a point lies from the line along a, and that distance decides how far the
    // point is moved.
    const Vec3 bp = normalize(b - a * ab); // b without its part along a
    const double ang = angle * 3.14159265358979323846 / 180.0;
    // Rounding can push the dot product of two unit vectors slightly beyond 1, where acos would
    // give NaN, hence the clamp.
    const double base = std::acos(std::clamp(double(ab), -1.0, 1.0));
    // The second vector is turned towards the first by the angle. From 90 degrees apart, an angle
    // of 45 leaves 45.
    const double target = base - ang;
    // At 0 or 180 degrees the two directions would fall onto one line and the cotangent below
    // would have no value. With vectors at right angles, an angle of 100 gives -10 and is refused.
    if (target <= 0.0 || target >= 3.14159265358979323846) {
        c.error(RIE_RANGE, RIE_ERROR, "RiSkew: the angle folds the space: ignored");
        return;
    }
    // The difference of the two cotangents is the shift along the first vector for each unit of
    // distance from it. For 90 degrees going to 45 it is 0 - 1 = -1.
    const double shear = std::cos(base) / std::sin(base) - std::cos(target) / std::sin(target);
    Mat4 m;
    const float av[3] = {a.x, a.y, a.z}, bv[3] = {bp.x, bp.y, bp.z};
    // Added to the identity, so a point moves along a by -shear times its distance along bp, and
    // points on a stay put. With a = y, b = x and 45 degrees, m[0][1] becomes 1 and the x axis
    // turns into (1, 1, 0), which is 45 degrees from y.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] += -shear * bv[i] * av[j];
    concat(m);
}

RtVoid RiCoordinateSystem(RtToken space)
{
    Context& c = C();
    if (!c.started("RiCoordinateSystem") || !space)
        return;
    if (c.rib) {
        W().request("CoordinateSystem");
        W().str(space);
        W().endLine();
        return;
    }
    // Stores a copy of the matrix to camera space, so later transformations do not move the named
    // space. A name used before is overwritten.
    c.spaces[space] = c.ctm();
}

RtVoid RiCoordSysTransform(RtToken space)
{
    Context& c = C();
    if (!c.started("RiCoordSysTransform") || !space)
        return;
    if (c.rib) {
        W().request("CoordSysTransform");
        W().str(space);
        W().endLine();
        return;
    }
    // Uses find and not the index operator, which would add an entry for a name nobody has
    // defined.
    const auto it = c.spaces.find(space);
    if (it == c.spaces.end()) {
        c.error(RIE_BADTOKEN, RIE_ERROR, "RiCoordSysTransform: unknown space \"%s\"", space);
        return;
    }
    // The current transform is replaced and not extended, so whatever was built up in this block
    // so far no longer counts.
    c.ctm() = it->second;
}

RtPoint* RiTransformPoints(RtToken fromspace, RtToken tospace, RtInt n, RtPoint points[])
{
    Context& c = C();
    if (!c.started("RiTransformPoints") || !points || n < 0)
        return nullptr;
    // Finds the matrix from a named space to camera space, or answers false for an unknown name.
    // The fixed names are tested first, so they win over a space the program has stored under the
    // same name.
    auto toCamera = [&](const char* s, Mat4& m) {
        const std::string name = s ? s : "";
        if (name == "current" || name == "object") {
            m = c.ctm();
            return true;
        }
        if (name == "camera") {
            m = Mat4();
            return true;
        }
        if (name == "world") {
            // When no world is open in process, the current transform stands for world to camera,
            // for that is what RiWorldBegin would take it as.
            m = c.scene || c.rib ? c.cameraTransform : c.ctm();
            return true;
        }
        const auto it = c.spaces.find(name);
        if (it == c.spaces.end())
            return false;
        m = it->second;
        return true;
    };
    Mat4 from, to, toInv;
    // An unknown space or a target matrix without an inverse gives null without a report, and the
    // points are not changed, because all of this is settled before the loop starts.
    if (!toCamera(fromspace, from) || !toCamera(tospace, to) || !to.inverse(toInv))
        return nullptr;
    // The left factor acts first: from the source space to the camera, then back out to the target
    // space. With a camera transform that shifts z by 5, the world origin becomes (0, 0, 5) in
    // "camera".
    const Mat4 m = from * toInv;
    // The caller's array is overwritten in place and the same pointer is returned. With n = 0 it
    // comes back as it was.
    for (int i = 0; i < n; ++i) {
        const Vec3 p = m.point({points[i][0], points[i][1], points[i][2]});
        points[i][0] = p.x;
        points[i][1] = p.y;
        points[i][2] = p.z;
    }
    return points;
}

/* ---- geometry ---- */

RtVoid RiPolygonV(RtInt nverts, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPolygon") || c.motionSkip("RiPolygon"))
        return;
    if (nverts < 3) {
        c.error(RIE_CONSISTENCY, RIE_ERROR, "RiPolygon with %d vertices: skipped", nverts);
        return;
    }
    const std::vector<Param> params =
        c.collect("RiPolygon", n, tokens, values, primitiveSizes(1, nverts, nverts, nverts));
    if (c.rib) {
        W().request("Polygon");
        W().params(params);
        W().endLine();
        return;
    }
    // The polygon is passed on as a mesh of one face: the address of nverts serves as an array of
    // one count, and the null index list means the vertices are taken in their order.
    addPolygons(c, "RiPolygon", 1, &nverts, nullptr, nverts, params);
}

RtVoid RiPolygon(RtInt nverts, ...)
{
    RIKIT_VARARGS(nverts);
    RiPolygonV(nverts, va_.n(), va_.t(), va_.v());
}

RtVoid RiPointsPolygonsV(RtInt npolys, RtInt nverts[], RtInt verts[], RtInt n, RtToken tokens[],
                         RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPointsPolygons") || c.motionSkip("RiPointsPolygons"))
        return;
    if (npolys <= 0 || !nverts || !verts) {
        c.error(RIE_CONSISTENCY, RIE_ERROR, "RiPointsPolygons without polygons: skipped");
        return;
    }
    // Summed in 64 bits, because the counts of a large mesh could overflow an int before the limit
    // is tested. A negative count is refused on the way, since it would make the sum too small for
    // the real list.
    long long corners = 0;
    for (int i = 0; i < npolys; ++i) {
        if (nverts[i] < 0) {
            c.error(RIE_CONSISTENCY, RIE_ERROR, "RiPointsPolygons: a negative vertex count: skipped");
            return;
        }
        corners += nverts[i];
    }
    // The limit of 2^30 corners keeps the casts to int below within range.
    if (corners > (1LL << 30)) {
        c.error(RIE_LIMIT, RIE_ERROR, "RiPointsPolygons: too many corners: skipped");
        return;
    }
    // One pass finds both a negative index and the largest.
    int largest = -1;
    bool negative = false;
    for (long long i = 0; i < corners; ++i) {
        negative |= verts[i] < 0;
        largest = std::max(largest, verts[i]);
    }
    // Refused before any parameter is collected or written, as a negative index would point in
    // front of the vertex arrays.
    if (negative) {
        c.error(RIE_CONSISTENCY, RIE_ERROR, "RiPointsPolygons: a negative vertex index: skipped");
        return;
    }
    // The call has no vertex count, so it follows from the largest index: 0, 1, 2, 2, 1, 3 uses
    // four vertices. The arrays P and the like must reach that far; vertices beyond the largest
    // index are not counted.
    const int nvertices = largest + 1;
    const std::vector<Param> params = c.collect("RiPointsPolygons", n, tokens, values,
                                                primitiveSizes(npolys, nvertices, nvertices, int(corners)));
    if (c.rib) {
        W().request("PointsPolygons");
        W().ints(nverts, npolys);
        W().ints(verts, int(corners));
        W().params(params);
        W().endLine();
        return;
    }
    addPolygons(c, "RiPointsPolygons", npolys, nverts, verts, nvertices, params);
}

RtVoid RiPointsPolygons(RtInt npolys, RtInt nverts[], RtInt verts[], ...)
{
    RIKIT_VARARGS(verts);
    RiPointsPolygonsV(npolys, nverts, verts, va_.n(), va_.t(), va_.v());
}

RtVoid RiGeneralPolygonV(RtInt nloops, RtInt nverts[], RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiGeneralPolygon") || c.motionSkip("RiGeneralPolygon"))
        return;
    if (nloops <= 0 || !nverts)
        return;
    long long total = 0;
    // The first loop is the outline and the others are holes, but the values run through all of
    // them: a square with a triangular hole has 4 + 3 = 7. Negative counts add nothing, and the
    // sum is capped at 2^30 so that it fits an int.
    for (int i = 0; i < nloops; ++i)
        total += std::max(nverts[i], 0);
    const int t = int(std::min<long long>(total, 1 << 30));
    const std::vector<Param> params = c.collect("RiGeneralPolygon", n, tokens, values, primitiveSizes(1, t, t, t));
    otherGeometry("RiGeneralPolygon", "GeneralPolygon", params, [&](RibWriter& w) { w.ints(nverts, nloops); });
}

RtVoid RiGeneralPolygon(RtInt nloops, RtInt nverts[], ...)
{
    RIKIT_VARARGS(nverts);
    RiGeneralPolygonV(nloops, nverts, va_.n(), va_.t(), va_.v());
}

RtVoid RiPointsGeneralPolygonsV(RtInt npolys, RtInt nloops[], RtInt nverts[], RtInt verts[], RtInt n,
                                RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPointsGeneralPolygons") || c.motionSkip("RiPointsGeneralPolygons"))
        return;
    if (npolys <= 0 || !nloops || !nverts || !verts)
        return;
    // Each array gives the length of the next: nloops adds up to the number of loops, and nverts
    // over those loops to the number of corners in verts. With nloops 1, 2 and nverts 4, 4, 3
    // there are 3 loops and 11 corners. The second sum needs the first, so the order is fixed.
    long long loops = 0, corners = 0;
    for (int i = 0; i < npolys; ++i)
        loops += std::max(nloops[i], 0);
    for (long long i = 0; i < loops; ++i)
        corners += std::max(nverts[i], 0);
    const int nv = maxIndexPlusOne(verts, corners);
    const std::vector<Param> params = c.collect("RiPointsGeneralPolygons", n, tokens, values,
                                                primitiveSizes(npolys, nv, nv, int(corners)));
    otherGeometry("RiPointsGeneralPolygons", "PointsGeneralPolygons", params, [&](RibWriter& w) {
        w.ints(nloops, npolys);
        w.ints(nverts, int(loops));
        w.ints(verts, int(corners));
    });
}

RtVoid RiPointsGeneralPolygons(RtInt npolys, RtInt nloops[], RtInt nverts[], RtInt verts[], ...)
{
    RIKIT_VARARGS(verts);
    RiPointsGeneralPolygonsV(npolys, nloops, nverts, verts, va_.n(), va_.t(), va_.v());
}

RtVoid RiBasis(RtBasis ubasis, RtInt ustep, RtBasis vbasis, RtInt vstep)
{
    Context& c = C();
    if (!c.started("RiBasis") || !ubasis || !vbasis)
        return;
    // The steps are kept in file mode too, because RiPatchMesh and RiCurves divide by them to
    // count their values before writing. The lower limit of 1 prevents a division by zero there.
    // The file receives the steps as given, and the basis matrices are not stored.
    c.attr().uStep = std::max(ustep, 1);
    c.attr().vStep = std::max(vstep, 1);
    if (c.rib) {
        W().request("Basis");
        // A known basis is written by its name, another as sixteen numbers. knownBasis leaves name
        // alone on failure, but it is read only after a match, so sharing it between the two
        // directions does no harm.
        const char* name = nullptr;
        if (knownBasis(ubasis, name))
            W().str(name);
        else
            W().floats(&ubasis[0][0], 16);
        W().num(int(ustep));
        if (knownBasis(vbasis, name))
            W().str(name);
        else
            W().floats(&vbasis[0][0], 16);
        W().num(int(vstep));
        W().endLine();
    }
}

RtVoid RiPatchV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPatch") || c.motionSkip("RiPatch"))
        return;
    // A null type or any word other than "bicubic" is counted as bilinear, with 4 control points
    // in place of 16.
    const bool bicubic = type && std::strcmp(type, "bicubic") == 0;
    const std::vector<Param> params =
        c.collect("RiPatch", n, tokens, values, primitiveSizes(1, 4, bicubic ? 16 : 4, 4));
    otherGeometry("RiPatch", "Patch", params, [&](RibWriter& w) { w.str(type); });
}

RtVoid RiPatch(RtToken type, ...)
{
    RIKIT_VARARGS(type);
    RiPatchV(type, va_.n(), va_.t(), va_.v());
}

RtVoid RiPatchMeshV(RtToken type, RtInt nu, RtToken uwrap, RtInt nv, RtToken vwrap, RtInt n, RtToken tokens[],
                    RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPatchMesh") || c.motionSkip("RiPatchMesh"))
        return;
    const bool bicubic = type && std::strcmp(type, "bicubic") == 0;
    const bool uper = uwrap && std::strcmp(uwrap, "periodic") == 0;
    const bool vper = vwrap && std::strcmp(vwrap, "periodic") == 0;
    // Counts the patches along one direction. Bilinear: one fewer than the points, or as many when
    // the mesh closes on itself. Bicubic: each patch takes four points and the next starts step
    // points on, so 7 points with a step of 3 make (7 - 4) / 3 + 1 = 2, and 6 points in a closed
    // mesh make 6 / 3 = 2.
    auto patches = [&](int count, bool periodic, int step) {
        if (!bicubic)
            return periodic ? count : count - 1;
        return periodic ? count / step : (count - 4) / step + 1;
    };
    const int nup = patches(nu, uper, c.attr().uStep), nvp = patches(nv, vper, c.attr().vStep);
    if (nu < 1 || nv < 1 || nup < 1 || nvp < 1) {
        c.error(RIE_CONSISTENCY, RIE_ERROR, "RiPatchMesh %d x %d makes no patch: skipped", nu, nv);
        return;
    }
    // Varying values sit at the patch corners. An open row of patches has one more corner than
    // patches; a closed one ends where it began and has as many.
    const int vu = uper ? nup : nup + 1, vv = vper ? nvp : nvp + 1;
    const std::vector<Param> params =
        c.collect("RiPatchMesh", n, tokens, values, primitiveSizes(nup * nvp, vu * vv, nu * nv, nup * nvp * 4));
    otherGeometry("RiPatchMesh", "PatchMesh", params, [&](RibWriter& w) {
        w.str(type);
        w.num(int(nu));
        w.str(uwrap);
        w.num(int(nv));
        w.str(vwrap);
    });
}

RtVoid RiPatchMesh(RtToken type, RtInt nu, RtToken uwrap, RtInt nv, RtToken vwrap, ...)
{
    RIKIT_VARARGS(vwrap);
    RiPatchMeshV(type, nu, uwrap, nv, vwrap, va_.n(), va_.t(), va_.v());
}

RtVoid RiNuPatchV(RtInt nu, RtInt uorder, RtFloat uknot[], RtFloat umin, RtFloat umax, RtInt nv, RtInt vorder,
                  RtFloat vknot[], RtFloat vmin, RtFloat vmax, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiNuPatch") || c.motionSkip("RiNuPatch"))
        return;
    // There must be at least as many points as the order in each direction, which also keeps the
    // segment counts below at 1 or more.
    if (nu < uorder || nv < vorder || uorder < 1 || vorder < 1 || !uknot || !vknot) {
        c.error(RIE_CONSISTENCY, RIE_ERROR, "RiNuPatch: orders and counts do not fit: skipped");
        return;
    }
    // Counts the segments between knots: 7 points of order 4 give 4. With 4 points of order 4 in
    // the other direction that makes 4 uniform, 5 x 2 = 10 varying, 28 vertex and 16 face-varying
    // values.
    const int us = nu - uorder + 1, vs = nv - vorder + 1;
    const std::vector<Param> params = c.collect("RiNuPatch", n, tokens, values,
                                                primitiveSizes(us * vs, (us + 1) * (vs + 1), nu * nv, us * vs * 4));
    otherGeometry("RiNuPatch", "NuPatch", params, [&](RibWriter& w) {
        w.num(int(nu));
        w.num(int(uorder));
        // A knot vector has as many entries as points and order together, so 7 points of order 4
        // need 11 knots. The caller's array must be that long.
        w.floats(uknot, nu + uorder);
        w.num(umin);
        w.num(umax);
        w.num(int(nv));
        w.num(int(vorder));
        w.floats(vknot, nv + vorder);
        w.num(vmin);
        w.num(vmax);
    });
}

RtVoid RiNuPatch(RtInt nu, RtInt uorder, RtFloat uknot[], RtFloat umin, RtFloat umax, RtInt nv, RtInt vorder,
                 RtFloat vknot[], RtFloat vmin, RtFloat vmax, ...)
{
    RIKIT_VARARGS(vmax);
    RiNuPatchV(nu, uorder, uknot, umin, umax, nv, vorder, vknot, vmin, vmax, va_.n(), va_.t(), va_.v());
}

// Shared by the seven quadrics, which differ only in name and numbers. They take one uniform value
// and four of each other class, for the corners of the surface. The numbers are written in the
// order given, so callers must list them in the order RIB expects.
static void quadric(const char* request, const char* ribName, std::initializer_list<float> args, RtInt n,
                    RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed(request) || c.motionSkip(request))
        return;
    const std::vector<Param> params = c.collect(request, n, tokens, values, primitiveSizes(1, 4, 4, 4));
    otherGeometry(request, ribName, params, [&](RibWriter& w) {
        for (const float a : args)
            w.num(a);
    });
}

RtVoid RiSphereV(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n, RtToken tokens[],
                 RtPointer values[])
{
    quadric("RiSphere", "Sphere", {radius, zmin, zmax, thetamax}, n, tokens, values);
}
RtVoid RiSphere(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiSphereV(radius, zmin, zmax, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiConeV(RtFloat height, RtFloat radius, RtFloat thetamax, RtInt n, RtToken tokens[], RtPointer values[])
{
    quadric("RiCone", "Cone", {height, radius, thetamax}, n, tokens, values);
}
RtVoid RiCone(RtFloat height, RtFloat radius, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiConeV(height, radius, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiCylinderV(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n, RtToken tokens[],
                   RtPointer values[])
{
    quadric("RiCylinder", "Cylinder", {radius, zmin, zmax, thetamax}, n, tokens, values);
}
RtVoid RiCylinder(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiCylinderV(radius, zmin, zmax, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiHyperboloidV(RtPoint point1, RtPoint point2, RtFloat thetamax, RtInt n, RtToken tokens[],
                      RtPointer values[])
{
    // The points are taken apart before quadric is called, so the null check has to stand here. It
    // comes ahead of the context checks, and a null point is passed over without a report.
    if (!point1 || !point2)
        return;
    quadric("RiHyperboloid", "Hyperboloid", {point1[0], point1[1], point1[2], point2[0], point2[1], point2[2], thetamax},
            n, tokens, values);
}
RtVoid RiHyperboloid(RtPoint point1, RtPoint point2, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiHyperboloidV(point1, point2, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiParaboloidV(RtFloat rmax, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n, RtToken tokens[],
                     RtPointer values[])
{
    quadric("RiParaboloid", "Paraboloid", {rmax, zmin, zmax, thetamax}, n, tokens, values);
}
RtVoid RiParaboloid(RtFloat rmax, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiParaboloidV(rmax, zmin, zmax, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiDiskV(RtFloat height, RtFloat radius, RtFloat thetamax, RtInt n, RtToken tokens[], RtPointer values[])
{
    quadric("RiDisk", "Disk", {height, radius, thetamax}, n, tokens, values);
}
RtVoid RiDisk(RtFloat height, RtFloat radius, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiDiskV(height, radius, thetamax, va_.n(), va_.t(), va_.v());
}
RtVoid RiTorusV(RtFloat majorrad, RtFloat minorrad, RtFloat phimin, RtFloat phimax, RtFloat thetamax, RtInt n,
                RtToken tokens[], RtPointer values[])
{
    quadric("RiTorus", "Torus", {majorrad, minorrad, phimin, phimax, thetamax}, n, tokens, values);
}
RtVoid RiTorus(RtFloat majorrad, RtFloat minorrad, RtFloat phimin, RtFloat phimax, RtFloat thetamax, ...)
{
    RIKIT_VARARGS(thetamax);
    RiTorusV(majorrad, minorrad, phimin, phimax, thetamax, va_.n(), va_.t(), va_.v());
}

RtVoid RiPointsV(RtInt npoints, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiPoints") || c.motionSkip("RiPoints"))
        return;
    if (npoints <= 0)
        return;
    const std::vector<Param> params =
        c.collect("RiPoints", n, tokens, values, primitiveSizes(1, npoints, npoints, npoints));
    // RIB has no vertex count for this request; it follows from the length of the arrays. So
    // nothing is written between the name and the parameters.
    otherGeometry("RiPoints", "Points", params, [](RibWriter&) {});
}

RtVoid RiPoints(RtInt npoints, ...)
{
    RIKIT_VARARGS(npoints);
    RiPointsV(npoints, va_.n(), va_.t(), va_.v());
}

RtVoid RiCurvesV(RtToken type, RtInt ncurves, RtInt nvertices[], RtToken wrap, RtInt n, RtToken tokens[],
                 RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiCurves") || c.motionSkip("RiCurves"))
        return;
    if (ncurves <= 0 || !nvertices)
        return;
    const bool cubic = type && std::strcmp(type, "cubic") == 0;
    const bool periodic = wrap && std::strcmp(wrap, "periodic") == 0;
    long long vertex = 0, varying = 0;
    // Curves have a single direction, and the v step from RiBasis applies to it.
    const int step = c.attr().vStep;
    for (int i = 0; i < ncurves; ++i) {
        const int nv = std::max(nvertices[i], 0);
        vertex += nv;
        // A linear curve has one varying value for each vertex. A cubic one has them at the ends
        // of its segments: 7 vertices with a step of 3 make 2 segments and 3 values, while a
        // closed curve of 6 makes 2 segments and 2 values. The counts are added over all curves,
        // since the parameter arrays run through them one after another.
        if (!cubic) {
            varying += nv;
        } else {
            const int segs = periodic ? nv / step : (nv - 4) / step + 1;
            varying += periodic ? segs : segs + 1;
        }
    }
    const std::vector<Param> params = c.collect("RiCurves", n, tokens, values,
                                                primitiveSizes(ncurves, int(varying), int(vertex), int(varying)));
    otherGeometry("RiCurves", "Curves", params, [&](RibWriter& w) {
        w.str(type);
        w.ints(nvertices, ncurves);
        w.str(wrap);
    });
}

RtVoid RiCurves(RtToken type, RtInt ncurves, RtInt nvertices[], RtToken wrap, ...)
{
    RIKIT_VARARGS(wrap);
    RiCurvesV(type, ncurves, nvertices, wrap, va_.n(), va_.t(), va_.v());
}

RtVoid RiSubdivisionMeshV(RtToken scheme, RtInt nfaces, RtInt nvertices[], RtInt vertices[], RtInt ntags,
                          RtToken tags[], RtInt nargs[], RtInt intargs[], RtFloat floatargs[], RtInt n,
                          RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiSubdivisionMesh") || c.motionSkip("RiSubdivisionMesh"))
        return;
    if (nfaces <= 0 || !nvertices || !vertices)
        return;
    long long corners = 0;
    for (int i = 0; i < nfaces; ++i)
        corners += std::max(nvertices[i], 0);
    // As in RiPointsPolygons, the number of vertices follows from the largest index, here without
    // a check for negative ones.
    const int nv = maxIndexPlusOne(vertices, corners);
    const std::vector<Param> params = c.collect("RiSubdivisionMesh", n, tokens, values,
                                                primitiveSizes(nfaces, nv, nv, int(corners)));
    otherGeometry("RiSubdivisionMesh", "SubdivisionMesh", params, [&](RibWriter& w) {
        w.str(scheme);
        w.ints(nvertices, nfaces);
        w.ints(vertices, int(corners));
        // The tags and their arguments are written together or not at all, since the names mean
        // nothing without their counts.
        if (ntags > 0 && tags && nargs) {
            w.strings(tags, ntags);
            w.ints(nargs, 2 * ntags);
            // nargs holds two counts for each tag, first integers and then floats. With two tags
            // and 3, 1, 0, 0 there are 3 integers and 1 float in all. These sums are the lengths
            // of the two argument arrays; a missing array is written with length 0, and a negative
            // count adds nothing.
            int ni = 0, nf = 0;
            for (int i = 0; i < ntags; ++i) {
                ni += std::max(nargs[2 * i], 0);
                nf += std::max(nargs[2 * i + 1], 0);
            }
            w.ints(intargs, intargs ? ni : 0);
            w.floats(floatargs, floatargs ? nf : 0);
        }
    });
}

RtVoid RiSubdivisionMesh(RtToken scheme, RtInt nfaces, RtInt nvertices[], RtInt vertices[], RtInt ntags,
                         RtToken tags[], RtInt nargs[], RtInt intargs[], RtFloat floatargs[], ...)
{
    RIKIT_VARARGS(floatargs);
    RiSubdivisionMeshV(scheme, nfaces, nvertices, vertices, ntags, tags, nargs, intargs, floatargs, va_.n(),
                       va_.t(), va_.v());
}

RtVoid RiGeometryV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.primitivesAllowed("RiGeometry") || c.motionSkip("RiGeometry"))
        return;
    // What this named object consists of is not known here, so every class is given a single
    // value.
    const std::vector<Param> params = c.collect("RiGeometry", n, tokens, values, primitiveSizes(1, 1, 1, 1));
    otherGeometry("RiGeometry", "Geometry", params, [&](RibWriter& w) { w.str(type); });
}

RtVoid RiGeometry(RtToken type, ...)
{
    RIKIT_VARARGS(type);
    RiGeometryV(type, va_.n(), va_.t(), va_.v());
}

/* ---- textures and archives ---- */

static const char* filterName(RtFilterFunc f)
{
    // An unknown function, null included, is written as "gaussian", as in RiPixelFilter.
    return f == RiBoxFilter             ? "box"
           : f == RiTriangleFilter       ? "triangle"
           : f == RiCatmullRomFilter     ? "catmull-rom"
           : f == RiSincFilter           ? "sinc"
           : f == RiBesselFilter         ? "bessel"
           : f == RiBlackmanHarrisFilter ? "blackman-harris"
           : f == RiMitchellFilter       ? "mitchell"
                                         : "gaussian";
}

static bool textureAllowed(const char* request)
{
    Context& c = C();
    if (!c.started(request))
        return false;
    // Looks through the whole stack and not just at the innermost block, so the request is also
    // refused in an attribute block that lies inside a world. Attribute and transform blocks
    // directly under Begin are no obstacle.
    for (const Block b : c.blocks)
        if (b == Block::World || b == Block::Frame) {
            c.error(RIE_NESTING, RIE_ERROR, "%s inside a frame or world block: ignored", request);
            return false;
        }
    return true;
}

RtVoid RiMakeTextureV(char* picturename, char* texturename, RtToken swrap, RtToken twrap, RtFilterFunc filterfunc,
                      RtFloat swidth, RtFloat twidth, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!textureAllowed("RiMakeTexture"))
        return;
    // The parameters are collected before the mode is tested, so mistakes in them come to light in
    // process too, where the request itself is then reported as not available. The other texture
    // requests do the same.
    const std::vector<Param> params = c.collect("RiMakeTexture", n, tokens, values, kNotPrimitive);
    if (!c.rib) {
        c.unimplemented("RiMakeTexture");
        return;
    }
    W().request("MakeTexture");
    W().str(picturename);
    W().str(texturename);
    W().str(swrap);
    W().str(twrap);
    W().str(filterName(filterfunc));
    W().num(swidth);
    W().num(twidth);
    W().params(params);
    W().endLine();
}

RtVoid RiMakeLatLongEnvironmentV(char* picturename, char* texturename, RtFilterFunc filterfunc, RtFloat swidth,
                                 RtFloat twidth, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!textureAllowed("RiMakeLatLongEnvironment"))
        return;
    const std::vector<Param> params = c.collect("RiMakeLatLongEnvironment", n, tokens, values, kNotPrimitive);
    if (!c.rib) {
        c.unimplemented("RiMakeLatLongEnvironment");
        return;
    }
    W().request("MakeLatLongEnvironment");
    W().str(picturename);
    W().str(texturename);
    W().str(filterName(filterfunc));
    W().num(swidth);
    W().num(twidth);
    W().params(params);
    W().endLine();
}

RtVoid RiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz, char* texturename,
                                  RtFloat fov, RtFilterFunc filterfunc, RtFloat swidth, RtFloat twidth, RtInt n,
                                  RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!textureAllowed("RiMakeCubeFaceEnvironment"))
        return;
    const std::vector<Param> params = c.collect("RiMakeCubeFaceEnvironment", n, tokens, values, kNotPrimitive);
    if (!c.rib) {
        c.unimplemented("RiMakeCubeFaceEnvironment");
        return;
    }
    W().request("MakeCubeFaceEnvironment");
    // The six faces go in the order +x, -x, +y, -y, +z, -z and the texture name comes last, as the
    // request lists them. The order carries the meaning, for the file has no labels on them.
    for (const char* s : {px, nx, py, ny, pz, nz, texturename})
        W().str(s);
    W().num(fov);
    W().str(filterName(filterfunc));
    W().num(swidth);
    W().num(twidth);
    W().params(params);
    W().endLine();
}

RtVoid RiMakeShadowV(char* picturename, char* texturename, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!textureAllowed("RiMakeShadow"))
        return;
    const std::vector<Param> params = c.collect("RiMakeShadow", n, tokens, values, kNotPrimitive);
    if (!c.rib) {
        c.unimplemented("RiMakeShadow");
        return;
    }
    W().request("MakeShadow");
    W().str(picturename);
    W().str(texturename);
    W().params(params);
    W().endLine();
}

// The archive is not opened here: the scene file gets the request with its name, to be resolved by
// whoever reads that file. This is why the callback has no name and is not called in either mode.
RtVoid RiReadArchiveV(RtToken name, RtArchiveCallback, RtInt n, RtToken tokens[], RtPointer values[])
{
    Context& c = C();
    if (!c.started("RiReadArchive"))
        return;
    const std::vector<Param> params = c.collect("RiReadArchive", n, tokens, values, kNotPrimitive);
    if (!c.rib) {
        c.unimplemented("RiReadArchive");
        return;
    }
    W().request("ReadArchive");
    W().str(name);
    W().params(params);
    W().endLine();
}

} // extern "C"
