#include "shaderbinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace rikit {

namespace {

// A shader's values by name: the description's defaults, then the request's parameters.
class Values
{
public:
    // Has to run before fromParams, because a later value replaces an earlier one of the same
    // name. A null description adds nothing, which leaves the callers' fallbacks in force.
    void fromSdl(const SdlShader* sdl, bool userShader)
    {
        if (!sdl)
            return;
        for (const SdlArg& a : sdl->args) {
            if (!a.floats.empty())
                set(userShader ? carried(a.name) : a.name, a.floats.data(), int(a.floats.size()));
            // Only the first string of an array is kept, and strings keep their own names even for
            // a user's shader.
            if (a.type == SLO_TYPE_STRING && !a.strings.empty())
                m_strings[a.name] = a.strings[0];
        }
    }
    void fromParams(const std::vector<Param>& params, bool userShader)
    {
        for (const Param& p : params) {
            if (p.decl.type == ParamType::String && p.count > 0) {
                const char* v = p.strings()[0];
                m_strings[p.decl.name] = v ? v : "";
                continue;
            }
            // A string reaches this test only when it has no values; it is skipped along with
            // pointers and integers, so the description's default stays.
            if (p.decl.type == ParamType::String || p.decl.type == ParamType::Pointer ||
                p.decl.type == ParamType::Integer)
                continue;
            set(userShader ? carried(p.decl.name) : p.decl.name, p.floats(), p.count);
        }
    }
    // Null when neither the description nor the request gave the name. A default in the
    // description counts as given, which matters to callers that use this as a test.
    const std::vector<float>* get(const std::string& name) const
    {
        const auto it = m_values.find(name);
        return it == m_values.end() ? nullptr : &it->second;
    }
    float scalar(const std::string& name, float fallback) const
    {
        const std::vector<float>* v = get(name);
        return v && !v->empty() ? (*v)[0] : fallback;
    }
    std::string text(const std::string& name) const
    {
        const auto it = m_strings.find(name);
        return it == m_strings.end() ? std::string() : it->second;
    }
    // Fewer than three floats count as not given, so a lone number does not become a color or a
    // point.
    Vec3 triple(const std::string& name, Vec3 fallback) const
    {
        const std::vector<float>* v = get(name);
        return v && v->size() >= 3 ? Vec3{(*v)[0], (*v)[1], (*v)[2]} : fallback;
    }

private:
    // A user's shader keeps the values whose meaning the standard models share.
    static std::string carried(const std::string& name)
    {
        // Both names end up under one key: if a user's shader has "Kd" and "DiffuseStrength", the
        // one set last wins.
        static const std::map<std::string, std::string> kNames = {
            {"Kd", "DiffuseStrength"},      {"Ks", "SpecularStrength"}, {"Ka", "AmbientStrength"},
            {"specularcolor", "SpecularColor"}, {"roughness", "roughness"}};
        const auto it = kNames.find(name);
        return it == kNames.end() ? name : it->second;
    }
    // Replaces the whole vector, so a shorter value does not keep the tail of a longer default.
    void set(const std::string& name, const float* v, int n) { m_values[name].assign(v, v + n); }

    std::map<std::string, std::vector<float>> m_values;
    std::map<std::string, std::string> m_strings;
};

// Indexed by SurfaceMap, so the order has to match that enum.
const char* const kMapNames[SurfaceMapCount] = {
    "DiffuseColorMap",    "DiffuseValueMap",    "OpacityValueMap",    "AmbientColorMap",
    "AmbientValueMap",    "SpecularColorMap",   "SpecularValueMap",   "GlossinessValueMap",
    "ReflectionColorMap", "ReflectionValueMap", "RefractionColorMap", "RefractionValueMap"};

// Strips the prefix and compares the rest exactly: "kymetal" gives Metal, "kytoonmetal" gives
// Metal with toon set. There is no toon form of the shadow model. toon may be changed even when
// this returns false, so the caller has to reset it.
bool surfaceModel(const std::string& model, SurfaceModel& out, bool& toon)
{
    struct M
    {
        const char* name;
        SurfaceModel model;
    };
    static const M kModels[] = {{"plastic", SurfaceModel::Plastic}, {"metal", SurfaceModel::Metal},
                                {"skin", SurfaceModel::Skin},       {"glossymetal", SurfaceModel::GlossyMetal},
                                {"glossy", SurfaceModel::Glossy},   {"matte", SurfaceModel::Matte},
                                {"defaultshadow", SurfaceModel::Shadow}, {"default", SurfaceModel::Default}};
    std::string rest;
    // Tested before "ky", which is also a prefix of it: the other order would leave "toonmetal",
    // which matches no model.
    if (model.rfind("kytoon", 0) == 0) {
        toon = true;
        rest = model.substr(6);
    } else if (model.rfind("ky", 0) == 0) {
        toon = false;
        rest = model.substr(2);
    } else {
        return false;
    }
    for (const M& m : kModels) {
        if (rest == m.name && !(toon && m.model == SurfaceModel::Shadow)) {
            out = m.model;
            return true;
        }
    }
    return false;
}

// Names the model a user's shader stands in for, once per frame.
void noteFallback(Context& c, const SdlShader& sdl, const char* model)
{
    if (c.fallbacksThisFrame.insert(sdl.name).second)
        c.error(RIE_NOERROR, RIE_INFO, "shader \"%s\" renders as the standard model \"%s\"", sdl.name.c_str(), model);
}

// A shadow parameter that is negative or not finite takes the shader's default.
float shadowParameter(Context& c, const SdlShader* desc, const Values& v, const char* name, float fallback)
{
    // The description's own default goes before the built-in fallback. With a default of 0.1, a
    // requested bias of -1 gives a warning and 0.1.
    float def = fallback;
    if (const SdlArg* a = desc->arg(name))
        if (!a->floats.empty())
            def = a->floats[0];
    const float x = v.scalar(name, def);
    if (std::isfinite(x) && x >= 0)
        return x;
    c.error(RIE_RANGE, RIE_WARNING, "shadow \"%s\" %g: the default %g is used", name, double(x), double(def));
    return def;
}

// Needs a description, since shadowParameter looks up its defaults there. Map views and shadow
// rays can both be set on the same light.
void bindShadow(Context& c, const SdlShader* desc, const Values& v, LightSource& l)
{
    l.samples = shadowParameter(c, desc, v, "samples", 16.0f);
    l.blur = shadowParameter(c, desc, v, "blur", 0.0f);
    l.bias = shadowParameter(c, desc, v, "bias", 0.1f);
    // One map, or the point light's six faces; "raytrace" asks for shadow rays instead.
    std::vector<std::string> maps;
    // A name given for several faces is taken once, so its map is not added as several equal
    // views. The views keep this key order, and the first one that holds a point serves it.
    for (const char* key : {"shadowmap", "shadowmap_posx", "shadowmap_negx", "shadowmap_posy", "shadowmap_negy",
                            "shadowmap_posz", "shadowmap_negz"}) {
        const std::string m = v.text(key);
        if (!m.empty() && std::find(maps.begin(), maps.end(), m) == maps.end())
            maps.push_back(m);
    }
    Mat4 cameraToWorld;
    // Without an inverse the camera cannot be tied to a map, so no views are added, but "raytrace"
    // still takes effect.
    const bool inverted = c.cameraTransform.inverse(cameraToWorld);
    for (const std::string& map : maps) {
        if (map == "raytrace") {
            l.raytrace = true;
            continue;
        }
        LightSource::ShadowView view;
        view.map = c.shadowMap("RiLightSource", map);
        if (!view.map || !inverted)
            continue;
        // From this frame's camera space through the world into the map's camera and screen.
        view.toCamera = cameraToWorld * view.map->worldToCamera();
        // In these products the left factor applies first, so cameraToWorld has to stand on the
        // left.
        view.toScreen = cameraToWorld * view.map->worldToScreen();
        l.shadows.push_back(view);
    }
}

} // namespace

// Builds a complete SurfaceShading and stores it at the end, so nothing of the previous surface
// carries over while the rest of the shading state stays. With no usable description the default
// model is used, still with the request's parameters.
void bindSurface(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                 const std::vector<Param>& params)
{
    SurfaceShading s;
    s.model = SurfaceModel::Default;
    bool toon = false;
    const SdlShader* desc = sdl.get();
    bool user = false;
    if (!desc) {
        // "defaultmaterial" is the one name that may come without a description and without an
        // error.
        if (!name || std::strcmp(name, "defaultmaterial") != 0)
            c.error(RIE_NOSHADER, RIE_ERROR, "RiSurface: no shader \"%s\": it renders as \"kydefault\"",
                    name ? name : "");
    } else if (desc->type != SLO_TYPE_SURFACE) {
        c.error(RIE_NOSHADER, RIE_ERROR, "RiSurface: \"%s\" is not a surface shader", name);
        // Dropping the description keeps the defaults of a shader of the wrong type out of the
        // surface.
        desc = nullptr;
    } else {
        SurfaceModel m;
        if (surfaceModel(desc->model, m, toon)) {
            s.model = m;
        } else {
            // An unknown model after "kytoon" has already set the flag; the default model used
            // instead is not a toon one.
            toon = false;
        }
        user = desc->name != desc->model;
        if (user)
            noteFallback(c, *desc, desc->model.c_str());
    }
    s.toon = toon;
    Values v;
    v.fromSdl(desc, user);
    v.fromParams(params, user);
    s.diffuse = v.scalar("DiffuseStrength", s.diffuse);
    s.ambient = v.scalar("AmbientStrength", s.ambient);
    s.specular = v.scalar("SpecularStrength", s.specular);
    s.specularThroughOpacity = v.scalar("SpecularThroughOpacity", s.specularThroughOpacity);
    s.ambientColor = v.triple("AmbientColor", s.ambientColor);
    s.specularColor = v.triple("SpecularColor", s.specularColor);
    s.reflection = std::max(0.0f, v.scalar("ReflectionStrength", 0.0f));
    s.refraction = std::max(0.0f, v.scalar("RefractionStrength", 0.0f));
    s.reflectionColor = v.triple("ReflectionColor", s.reflectionColor);
    s.refractionColor = v.triple("RefractionColor", s.refractionColor);
    s.eta = v.scalar("eta", s.eta);
    s.bgcolor = v.triple("bgcolor", s.bgcolor);
    // Glossiness is the reverse of roughness: 0.9 gives 0.1. Without it the roughness stays at the
    // structure's default.
    if (v.get("GlossinessStrength"))
        s.roughness = 1.0f - v.scalar("GlossinessStrength", 0.9f);
    // Comes after glossiness, so a user's shader that has both takes its roughness. A standard
    // shader's "roughness" is not used here.
    if (user && v.get("roughness"))
        s.roughness = v.scalar("roughness", s.roughness);
    // Keeps roughness above zero: a glossiness of 1 would give 0 and becomes 0.001.
    s.roughness = std::clamp(s.roughness, 0.001f, 1.0f);
    for (int i = 0; i < SurfaceMapCount; ++i) {
        s.maps[i] = c.texture("RiSurface", v.text(kMapNames[i]));
        s.hasMaps = s.hasMaps || s.maps[i];
    }
    c.stateForWrite().surface = s;
}

// Appends a light to the scene and returns its index, or -1 when none was made. Positions and
// directions are taken through the transform current at the call, so later transform changes do
// not move the light.
int makeLight(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
              const std::vector<Param>& params, bool area)
{
    const SdlShader* desc = sdl.get();
    LightModel model = LightModel::Distant;
    bool user = false;
    if (!desc) {
        // "distantlight" works without a description, on the fallback values below.
        if (!name || std::strcmp(name, "distantlight") != 0) {
            c.error(RIE_NOSHADER, RIE_ERROR, "%s: no shader \"%s\": no light is made",
                    area ? "RiAreaLightSource" : "RiLightSource", name ? name : "");
            return -1;
        }
    } else if (desc->type != SLO_TYPE_LIGHT) {
        c.error(RIE_NOSHADER, RIE_ERROR, "\"%s\" is not a light shader: no light is made", name);
        return -1;
    } else {
        std::string m = desc->model;
        // "shadowspotlight" becomes "spotlight"; the prefix matters again only when the shadows
        // are bound. A model that is neither spot nor point is treated as distant.
        if (m.rfind("shadow", 0) == 0)
            m = m.substr(6);
        model = m == "spotlight" ? LightModel::Spot : m == "pointlight" ? LightModel::Point : LightModel::Distant;
        user = desc->name != desc->model;
        if (user)
            noteFallback(c, *desc, m.c_str());
    }
    if (area) {
        if (model != LightModel::Point && desc)
            noteFallback(c, *desc, "pointlight");
        // An area light becomes a point light at the origin of the current transform, whatever its
        // shader's model.
        model = LightModel::Point;
    }
    Values v;
    v.fromSdl(desc, false);
    v.fromParams(params, false);
    LightSource l;
    l.model = model;
    l.made = true;
    const float intensity = v.scalar("intensity", 1.0f);
    const float scale = v.scalar("intensityscale", 1.0f);
    const Vec3 color = v.triple("lightcolor", {1, 1, 1});
    // The scale applies only to lights with a position: intensity 2 at scale 10 gives 20 for a
    // point light and 2 for a distant one. Decay is likewise held at 0 for distant lights.
    l.color = color * (intensity * (model == LightModel::Distant ? 1.0f : scale));
    l.decay = model == LightModel::Distant ? 0.0f : v.scalar("decay", 0.0f);
    l.nonDiffuse = v.scalar("__nondiffuse", 0.0f) != 0.0f;
    l.nonSpecular = v.scalar("__nonspecular", 0.0f) != 0.0f;
    const Mat4& m = c.ctm();
    const Vec3 from = v.triple("from", {0, 0, 0});
    const Vec3 to = v.triple("to", {0, 0, 1});
    l.position = m.point(area ? Vec3{0, 0, 0} : from);
    // Both ends are needed to aim a spot light; with only one of them given, that one is ignored
    // as well. Defaults in the description count as given.
    if (model == LightModel::Spot && !(v.get("from") && v.get("to"))) {
        // The standard spot light shines along its own z axis from its origin.
        l.position = m.point({0, 0, 0});
        l.direction = normalize(m.vector({0, 0, 1}));
    } else {
        // Both points are transformed before subtracting, so the translation cancels and the
        // direction follows rotation and scale.
        l.direction = normalize(m.point(to) - m.point(from));
    }
    if (model == LightModel::Spot) {
        float outer = v.scalar("coneoutside", -1.0f);
        float inner = v.scalar("coneinside", 0.0f);
        // "coneoutside" takes precedence; a negative value stands for not given. The other pair
        // measures inward from the edge: angle 0.5 and delta 0.1 give an inner cone of 0.4, in
        // radians.
        if (outer < 0 && v.get("coneangle")) {
            outer = v.scalar("coneangle", 0.5f);
            inner = outer - v.scalar("conedeltaangle", 0.0f);
        }
        // Also catches a negative "coneangle". The clamp below needs an upper bound that is not
        // under 0.
        if (outer < 0)
            outer = 0.5f;
        l.cosOuter = std::cos(outer);
        l.cosInner = std::cos(std::clamp(inner, 0.0f, outer));
        l.beam = v.scalar("beamdistribution", 0.0f);
    }
    // Decided by the description's model, so a user's shader based on a shadow model gets shadows
    // too, and so does an area light.
    if (desc && desc->model.rfind("shadow", 0) == 0)
        bindShadow(c, desc, v, l);
    c.scene->lights.push_back(l);
    return int(c.scene->lights.size() - 1);
}

// Clears the old displacement before any check, so a request that fails or has no effect leaves
// the surface undisplaced. A new one is attached only if it moves the surface or bends its normal.
void bindDisplacement(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                      const std::vector<Param>& params)
{
    ShadingState& state = c.stateForWrite();
    state.displacement.reset();
    if (!sdl) {
        c.error(RIE_NOSHADER, RIE_ERROR, "RiDisplacement: no shader \"%s\"", name ? name : "");
        return;
    }
    if (sdl->type != SLO_TYPE_DISPLACEMENT || sdl->model != "kydisplace") {
        if (sdl->type == SLO_TYPE_DISPLACEMENT)
            noteFallback(c, *sdl, "none");
        return;
    }
    if (sdl->name != sdl->model)
        noteFallback(c, *sdl, "kydisplace");
    Values v;
    v.fromSdl(sdl.get(), false);
    v.fromParams(params, false);
    auto d = std::make_shared<Displacement>();
    d->strength = v.scalar("DisplaceStrength", 0.0f);
    d->map = c.texture("RiDisplacement", v.text("DisplaceValueMap"));
    d->min = v.scalar("DisplaceMin", 0.0f);
    d->max = v.scalar("DisplaceMax", 1.0f);
    d->bumpStrength = v.scalar("BumpStrength", 0.0f);
    d->bumpMap = c.texture("RiDisplacement", v.text("BumpValueMap"));
    d->bumpMin = v.scalar("BumpMin", -1.0f);
    d->bumpMax = v.scalar("BumpMax", 1.0f);
    // Each half needs a map, a strength other than 0 and a finite result, so that infinities or
    // NaN do not reach the geometry or the normals.
    const bool moves = d->map && d->strength != 0 && std::isfinite(d->strength * (d->max - d->min) + d->min);
    const bool bumps = d->bumpMap && d->bumpStrength != 0 && std::isfinite(d->bumpStrength * (d->bumpMax - d->bumpMin));
    // A null map marks an inactive half: with only a bump in use, the displacement map is dropped
    // even if it was loaded.
    if (!moves)
        d->map.reset();
    if (!bumps)
        d->bumpMap.reset();
    if (moves || bumps)
        state.displacement = d;
}

// Keeps at most one imager active, since setting either the backdrop or the background color
// switches the other off. A request without a description reports an error and leaves the current
// imager as it is.
void bindImager(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                const std::vector<Param>& params)
{
    if (!sdl) {
        c.error(RIE_NOSHADER, RIE_ERROR, "RiImager: no shader \"%s\"", name ? name : "");
        return;
    }
    if (sdl->type == SLO_TYPE_IMAGER && sdl->model == "backdrop") {
        Values v;
        v.fromSdl(sdl.get(), false);
        v.fromParams(params, false);
        auto b = std::make_shared<Backdrop>();
        b->map = c.texture("RiImager", v.text("colorMap"));
        b->width = v.scalar("width", 0.0f);
        b->height = v.scalar("height", 0.0f);
        const float r = v.scalar("rotation", 0.0f);
        // Rounded to a whole step and held to 0 through 3: 1.6 gives 2, 7 gives 3, and a value
        // that is not finite gives 0.
        b->rotation = std::isfinite(r) ? std::clamp(int(std::lround(r)), 0, 3) : 0;
        b->flipHorizontal = v.scalar("flipHorizontal", 0.0f) != 0.0f;
        b->flipVertical = v.scalar("flipVertical", 0.0f) != 0.0f;
        c.options.imager = false;
        // Without its picture the backdrop is dropped, and because the flag above is already off,
        // the frame then has no imager.
        c.options.backdrop = b->map ? b : nullptr;
        return;
    }
    c.options.backdrop.reset();
    if (sdl->type != SLO_TYPE_IMAGER || sdl->model != "background") {
        c.options.imager = false;
        if (sdl->type == SLO_TYPE_IMAGER)
            noteFallback(c, *sdl, "none");
        return;
    }
    Values v;
    v.fromSdl(sdl.get(), false);
    v.fromParams(params, false);
    c.options.imager = true;
    // Black when "bgcolor" is absent or has fewer than three components.
    c.options.background = v.triple("bgcolor", {0, 0, 0});
}

} // namespace rikit
