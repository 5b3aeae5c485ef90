// The host: loads the bridge library the way another 3D program does, starts its core, loads a
// native scene and walks every adapter, printing what it reads, one fact a line. It runs no event
// loop and knows the bridge only through its interface header.
//
//   kybxhost <library> <scene> [--twice]
//
// The scene path arrives as UTF-8 and is handed over as UTF-16. The exit code is 0 after a clean
// release, 2 when the library or its entry points are missing, 3 when the core does not start.
#include "kymorvane.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

// Loads a bridge library at run time, has it open a scene and prints the whole object tree as text
// lines of path, fact and value. main drives the walk; each helper extends the path it is given
// and passes it down, so a line names its object by itself. Objects handed out by the bridge are
// released once they are printed: the helpers for properties, groups, faces, meshes and props
// release their argument themselves, while for the others the caller does. The application object
// goes last. This list gathers the progress values, since the callback gets no context argument.
std::vector<float> kyHostProgress;

// Only records; main prints the values after loading, when it can tell those of the first load
// from those of the second.
void kyHostProgressCallback(float value)
{
    kyHostProgress.push_back(value);
}

// UTF-8 to UTF-16, surrogate pairs included.
std::vector<unsigned short> kyHostUtf16(const char* text)
{
    std::vector<unsigned short> out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        unsigned int c = *s++;
        int more = 0;
        // The tests run from the longest lead byte down, because 0xF0 also passes the tests for
        // 0xE0 and 0xC0. Each mask keeps the payload bits: for C3 A9, 0xC3 gives 3 with one byte
        // to follow, and (3 << 6) | 0x29 is 0xE9.
        if (c >= 0xF0) {
            c &= 0x07;
            more = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            more = 1;
        }
        // A byte that is no continuation ends the sequence early. The terminating zero is such a
        // byte, so a text cut off inside a character is not read past its end.
        while (more-- > 0 && (*s & 0xC0) == 0x80)
            c = (c << 6) | (*s++ & 0x3F);
        // Values above 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<unsigned short>(0xD800 + (c >> 10)));
            out.push_back(static_cast<unsigned short>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<unsigned short>(c));
        }
    }
    // The closing zero lets callers pass data() as a terminated text; an empty input yields just
    // this zero.
    out.push_back(0);
    return out;
}

// UTF-16 to UTF-8 for printing; "(null)" for a null text.
std::string kyHostText(const unsigned short* text)
{
    if (!text)
        return "(null)";
    std::string out;
    for (; *text; ++text) {
        unsigned int c = *text;
        // Looking at text[1] stays in bounds: the current unit is not zero, so the next is at
        // worst the terminator, which fails the range test. A surrogate without its partner falls
        // through to the three-byte form.
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        // The value picks the length: 0x20AC is below 0x10000 and becomes E2 82 AC, while a joined
        // pair such as 0x1F600 takes four bytes.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A std::string must not be built from a null pointer, so null becomes a visible word here.
std::string kyHostName(const char* name)
{
    return name ? std::string(name) : std::string("(null)");
}

// One line: the path of the object, the fact, and its values.
void kyHostLine(const std::string& path, const char* fact, const std::string& value)
{
    std::printf("%s %s %s\n", path.c_str(), fact, value.c_str());
}

// Joins n values with single spaces at six significant digits. An entry with its space needs well
// under the 32 bytes of the buffer. Single values are passed by address with n = 1, which is why
// callers copy a getter's result into a local first.
std::string kyHostFloats(const float* values, int n)
{
    std::string out;
    char buffer[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%.6g", i ? " " : "", double(values[i]));
        out += buffer;
    }
    return out;
}

// Also used for flags, which print as 1 or 0.
std::string kyHostInt(int value)
{
    return std::to_string(value);
}

void kyHostTransform(const std::string& path, const float pos[3], const float rot[4], const float scale[9])
{
    kyHostLine(path, "pos", kyHostFloats(pos, 3));
    kyHostLine(path, "rot", kyHostFloats(rot, 4));
    kyHostLine(path, "scale", kyHostFloats(scale, 9));
}

// A template, so that each class with a getLocalTransform of this shape can share it: props,
// cameras, lights and bones through kyHostPlacement, skeletons directly.
template <class T>
void kyHostLocalTransform(const std::string& path, T* node)
{
    // The zeros give a getter that writes nothing a steady, recognisable output instead of
    // leftover memory.
    float pos[3] = {0, 0, 0};
    float rot[4] = {0, 0, 0, 0};
    float scale[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    node->getLocalTransform(pos, rot, scale);
    kyHostTransform(path, pos, rot, scale);
}

// The line holds the getter's result, three floats read from min onwards, then the hidden and
// unlimited flags. It depends on those three floats lying next to each other in the struct, whose
// offsets main prints.
std::string kyHostChannel(bool limited, const KyBxChannelInfo& info)
{
    return kyHostInt(limited) + " " + kyHostFloats(&info.min, 3) + " " + kyHostInt(info.hidden) + " "
        + kyHostInt(info.unlimited);
}

// Takes over the caller's reference and releases it at the end, so the result of a getter can be
// passed straight in, null included. With links false the controller count is still printed, but
// the controllers are not walked.
void kyHostProperty(const std::string& path, IKyBxProperty* property, bool links = true)
{
    if (!property) {
        kyHostLine(path, "property", "(null)");
        return;
    }
    kyHostLine(path, "label", kyHostText(property->getLabel()));
    kyHostLine(path, "name", kyHostName(property->getName()));
    // The -1 values stand out in the output when getValueInfo leaves the struct untouched.
    KyBxChannelInfo info = {-1, -1, -1, false, false};
    const bool limited = property->getValueInfo(&info);
    kyHostLine(path, "value", kyHostChannel(limited, info));
    const int controllers = property->getNumControllers();
    kyHostLine(path, "controllers", kyHostInt(controllers));
    kyHostLine(path, "id", kyHostInt(property->getId()));
    for (int i = 0; links && i < controllers; ++i) {
        IKyBxERCLink* link = property->getERCLink(i);
        const std::string at = path + ".controller[" + kyHostInt(i) + "]";
        if (!link) {
            kyHostLine(at, "link", "(null)");
            continue;
        }
        kyHostLine(at, "name", kyHostName(link->getName()));
        // Both factors sit in one array only to have addresses for kyHostFloats; each gets its own
        // line.
        const float factors[2] = {link->getAddend(), link->getScalar()};
        kyHostLine(at, "addend", kyHostFloats(&factors[0], 1));
        kyHostLine(at, "scalar", kyHostFloats(&factors[1], 1));
        kyHostLine(at, "deltaAdd", kyHostInt(link->isDeltaAdd()));
        // Only the name of the source is printed. Passing it to kyHostProperty would follow its
        // own controllers in turn, which would not end if two properties drove each other.
        IKyBxProperty* source = link->getProperty();
        kyHostLine(at, "source", source ? kyHostName(source->getName()) : "(null)");
        if (source)
            source->release();
        link->release();
    }
    property->release();
}

// Walks a list of siblings in the loop and their children by recursion, releasing each group it is
// given. Indices restart at each level, so the first child of the second group is
// ".group[1].group[0]". A null group ends the list, and an object without groups prints nothing
// here.
void kyHostGroups(const std::string& path, IKyBxPropertyGroup* group)
{
    int index = 0;
    while (group) {
        const std::string at = path + ".group[" + kyHostInt(index++) + "]";
        kyHostLine(at, "name", kyHostName(group->getName()));
        const int count = group->getNumProperties();
        kyHostLine(at, "properties", kyHostInt(count));
        for (int i = 0; i < count; ++i) {
            IKyBxProperty* property = group->getProperty(i);
            kyHostLine(at + ".property[" + kyHostInt(i) + "]", "name",
                       property ? kyHostName(property->getName()) : "(null)");
            if (property)
                property->release();
        }
        kyHostGroups(at, group->getFirstChild());
        // The sibling is fetched before the release, since the group may be gone afterwards.
        IKyBxPropertyGroup* next = group->getNextSibling();
        group->release();
        group = next;
    }
}

// Prints each property in full, then the group tree, where properties appear by name only because
// their facts are already out. Used for morphs, bones and skeletons; the owner stays with the
// caller.
template <class T>
void kyHostProperties(const std::string& path, T* owner)
{
    const int count = owner->getNumProperties();
    kyHostLine(path, "properties", kyHostInt(count));
    for (int i = 0; i < count; ++i)
        kyHostProperty(path + ".property[" + kyHostInt(i) + "]", owner->getProperty(i));
    kyHostGroups(path, owner->getFirstPropertyGroup());
}

// Leaves the release to kyHostMaterials.
void kyHostMaterial(const std::string& path, IKyBxMaterial* material)
{
    kyHostLine(path, "name", kyHostName(material->getName()));
    kyHostLine(path, "colorMap", kyHostText(material->getColorMapFile()));
    float rgb[3] = {-1, -1, -1};
    material->getDiffuseColor(rgb);
    kyHostLine(path, "diffuse", kyHostFloats(rgb, 3));
    // The has... answers do not gate the values: colour and strength are printed even when the
    // answer is 0, so the output also shows what the bridge returns for an absent channel.
    kyHostLine(path, "hasSpecular", kyHostInt(material->hasSpecular()));
    float specular[3] = {-1, -1, -1};
    material->getSpecularColor(specular);
    kyHostLine(path, "specular", kyHostFloats(specular, 3));
    kyHostLine(path, "hasReflection", kyHostInt(material->hasReflection()));
    float reflection[3] = {-1, -1, -1};
    material->getReflectionColor(reflection);
    kyHostLine(path, "reflection", kyHostFloats(reflection, 3));
    kyHostLine(path, "reflectionStrength", kyHostInt(material->getReflectionStrength()));
    kyHostLine(path, "hasGlossiness", kyHostInt(material->hasGlossiness()));
    const float gloss = material->getGlossiness();
    kyHostLine(path, "glossiness", kyHostFloats(&gloss, 1));
    kyHostLine(path, "bumpMap", kyHostText(material->getBumpMapFile()));
    const float bump = material->getBumpStrength();
    kyHostLine(path, "bumpStrength", kyHostFloats(&bump, 1));
    kyHostLine(path, "opacityMap", kyHostText(material->getOpacityMapFile()));
    const float opacity = material->getBaseOpacity();
    kyHostLine(path, "baseOpacity", kyHostFloats(&opacity, 1));
}

// Prints each corner as vertex index / UV index, for example "5/7 6/8 9/2", and raises maxUV to
// the highest UV index seen, here 8. Releases the face.
void kyHostFace(const std::string& path, IKyBxPolygon* face, int* maxUV)
{
    const int n = face->getNumVertices();
    std::string corners;
    for (int c = 0; c < n; ++c) {
        const int uv = face->getUVIndex(c);
        if (uv > *maxUV)
            *maxUV = uv;
        corners += (c ? " " : "") + kyHostInt(face->getVertexIndex(c)) + "/" + kyHostInt(uv);
    }
    kyHostLine(path, "corners", corners);
    kyHostLine(path, "material", kyHostInt(face->getMaterialIndex()));
    face->release();
}

void kyHostMesh(const std::string& path, IKyBxPolyMesh* mesh)
{
    if (!mesh) {
        kyHostLine(path, "mesh", "(null)");
        return;
    }
    const int n = mesh->getNumVertices();
    kyHostLine(path, "vertices", kyHostInt(n));
    // These arrays are read through the mesh and not freed here, so the mesh is released only
    // after the last use of them and of the UV values below. Normals share the vertex index: one
    // normal a vertex.
    const KyBxVec3* vertices = mesh->getVertices();
    const KyBxVec3* normals = mesh->getNormals();
    for (int i = 0; i < n; ++i) {
        const std::string at = path + ".vertex[" + kyHostInt(i) + "]";
        kyHostLine(at, "pos", vertices ? kyHostFloats(vertices[i], 3) : "(null)");
        kyHostLine(at, "normal", normals ? kyHostFloats(normals[i], 3) : "(null)");
    }
    // The number of UV values to print is derived from the faces: a highest index of 8 prints 9
    // values. It starts at -1, so a mesh whose corners carry no UV index of 0 or more prints none.
    int maxUV = -1;
    const int tris = mesh->getNumTriangles();
    const int quads = mesh->getNumQuads();
    const int polys = mesh->getNumPolygons();
    kyHostLine(path, "faces", kyHostInt(tris) + " " + kyHostInt(quads) + " " + kyHostInt(polys));
    // Each kind of face is numbered from 0 under its own name, but all three feed the same maxUV,
    // so they have to be walked before the UV values.
    for (int i = 0; i < tris; ++i)
        kyHostFace(path + ".tri[" + kyHostInt(i) + "]", mesh->getTriangle(i), &maxUV);
    for (int i = 0; i < quads; ++i)
        kyHostFace(path + ".quad[" + kyHostInt(i) + "]", mesh->getQuad(i), &maxUV);
    for (int i = 0; i < polys; ++i)
        kyHostFace(path + ".poly[" + kyHostInt(i) + "]", mesh->getPolygon(i), &maxUV);
    const KyBxVec2* uvs = mesh->getUVs();
    for (int i = 0; i <= maxUV; ++i)
        kyHostLine(path + ".uv[" + kyHostInt(i) + "]", "value", uvs ? kyHostFloats(uvs[i], 2) : "(null)");
    mesh->release();
}

template <class T>
void kyHostMaterials(const std::string& path, T* owner)
{
    const int count = owner->getNumMaterials();
    kyHostLine(path, "materials", kyHostInt(count));
    for (int i = 0; i < count; ++i) {
        IKyBxMaterial* material = owner->getMaterial(i);
        // A null material leaves no line but keeps its index: if 1 is missing, the list goes from
        // material[0] to material[2] while the count above still includes it.
        if (!material)
            continue;
        kyHostMaterial(path + ".material[" + kyHostInt(i) + "]", material);
        material->release();
    }
}

// Declared ahead because kyHostProp and kyHostChildProps call each other to descend through nested
// props.
void kyHostProp(const std::string& path, IKyBxProp* prop);

template <class T>
void kyHostChildProps(const std::string& path, T* owner)
{
    const int count = owner->getNumChildProps();
    kyHostLine(path, "childProps", kyHostInt(count));
    // kyHostProp handles null and releases the child, so nothing is left to do here.
    for (int i = 0; i < count; ++i)
        kyHostProp(path + ".prop[" + kyHostInt(i) + "]", owner->getChildProp(i));
}

// The facts that props, cameras, lights and bones have in common. Skeletons print a local
// transform and an origin without an orientation, so kyHostSkeleton does not use it.
template <class T>
void kyHostPlacement(const std::string& path, T* node)
{
    kyHostLocalTransform(path, node);
    float rot[4] = {0, 0, 0, 0};
    node->getOrientation(rot);
    kyHostLine(path, "orientation", kyHostFloats(rot, 4));
    float origin[3] = {0, 0, 0};
    node->getOrigin(origin);
    kyHostLine(path, "origin", kyHostFloats(origin, 3));
}

// Owns the reference it is given, unlike the camera, light, bone and skeleton helpers. A null prop
// prints a line of its own, so a gap in a list stays visible.
void kyHostProp(const std::string& path, IKyBxProp* prop)
{
    if (!prop) {
        kyHostLine(path, "prop", "(null)");
        return;
    }
    kyHostLine(path, "label", kyHostText(prop->getLabel()));
    kyHostPlacement(path, prop);
    kyHostMaterials(path, prop);
    kyHostMesh(path + ".mesh", prop->getPolyMesh());
    // The children are walked while this prop is still held.
    kyHostChildProps(path, prop);
    prop->release();
}

void kyHostCamera(const std::string& path, IKyBxCamera* camera)
{
    kyHostLine(path, "label", kyHostText(camera->getLabel()));
    const float focal = camera->getFocalLength();
    kyHostLine(path, "focalLength", kyHostFloats(&focal, 1));
    kyHostPlacement(path, camera);
    kyHostChildProps(path, camera);
}

void kyHostLight(const std::string& path, IKyBxLight* light)
{
    kyHostLine(path, "label", kyHostText(light->getLabel()));
    kyHostLine(path, "on", kyHostInt(light->isOn()));
    kyHostLine(path, "type", kyHostInt(light->getLightType()));
    kyHostPlacement(path, light);
    const float intensity = light->getIntensity();
    kyHostLine(path, "intensity", kyHostFloats(&intensity, 1));
    const float spread = light->getSpreadAngle();
    kyHostLine(path, "spread", kyHostFloats(&spread, 1));
    float rgb[3] = {-1, -1, -1};
    light->getColor(rgb);
    kyHostLine(path, "color", kyHostFloats(rgb, 3));
    kyHostChildProps(path, light);
}

// Prints the facts shared by every joint parameter, then those of its kind; a type that matches
// none of the three branches gets only the shared ones. The bone is needed for the last line
// alone, which asks whether it drives this parameter.
void kyHostParam(const std::string& path, IKyBxPoserJointParam* param, IKyBxBone* bone)
{
    const int type = param->getParamType();
    kyHostLine(path, "type", kyHostInt(type));
    kyHostLine(path, "flipped", kyHostInt(param->isFlipped()));
    kyHostLine(path, "axis", kyHostInt(param->getAxis()));
    kyHostLine(path, "applyMatrices", kyHostInt(param->applyMatrices()));
    float m[16];
    param->getStaticMatrix(m);
    kyHostLine(path, "static", kyHostFloats(m, 16));
    param->getDynamicMatrix(m);
    kyHostLine(path, "dynamic", kyHostFloats(m, 16));
    float v[4] = {0, 0, 0, 0};
    if (type == KyBxBendParam) {
        // The cast is not checked at run time, so the value of getParamType is what guarantees the
        // class. A new branch must pair its type value with the matching interface.
        auto* bend = static_cast<IKyBxPoserBendParam*>(param);
        kyHostLine(path, "applyAngles", kyHostInt(bend->applyAngles()));
        bend->getAngles(&v[0], &v[1], &v[2], &v[3]);
        kyHostLine(path, "angles", kyHostFloats(v, 4));
        kyHostLine(path, "applyBulges", kyHostInt(bend->applyBulges()));
        bend->getBulges(&v[0], &v[1], &v[2], &v[3]);
        kyHostLine(path, "bulges", kyHostFloats(v, 4));
    } else if (type == KyBxTwistParam) {
        auto* twist = static_cast<IKyBxPoserTwistParam*>(param);
        kyHostLine(path, "applyBlend", kyHostInt(twist->applyBlend()));
        twist->getBlendZone(&v[0], &v[1]);
        kyHostLine(path, "blendZone", kyHostFloats(v, 2));
    } else if (type == KyBxSmoothScaleParam) {
        auto* scale = static_cast<IKyBxPoserSmoothScaleParam*>(param);
        scale->getSmoothZones(&v[0], &v[1], &v[2], &v[3]);
        kyHostLine(path, "smoothZones", kyHostFloats(v, 4));
        kyHostLine(path, "lowValid", kyHostInt(scale->isLowValid()));
        kyHostLine(path, "highValid", kyHostInt(scale->isHighValid()));
    }
    kyHostLine(path, "drivenBy", kyHostInt(bone->isDriverOf(param)));
}

void kyHostMorph(const std::string& path, IKyBxMorph* morph)
{
    kyHostLine(path, "label", kyHostText(morph->getLabel()));
    kyHostLine(path, "name", kyHostName(morph->getName()));
    KyBxChannelInfo info = {-1, -1, -1, false, false};
    const bool limited = morph->getValueInfo(&info);
    kyHostLine(path, "value", kyHostChannel(limited, info));
    kyHostLine(path, "vertexCount", kyHostInt(morph->getVertexCount()));
    // A delta's index is not a vertex index: each delta names the vertex it moves, so the number
    // of deltas can differ from the vertex count.
    const int n = morph->getNumDeltas();
    kyHostLine(path, "deltas", kyHostInt(n));
    for (int i = 0; i < n; ++i) {
        // A vertex of -1 in the output means getDelta did not write one.
        int vertex = -1;
        float d[3] = {0, 0, 0};
        morph->getDelta(i, &vertex, d);
        kyHostLine(path + ".delta[" + kyHostInt(i) + "]", "value", kyHostInt(vertex) + " " + kyHostFloats(d, 3));
    }
    kyHostProperties(path, morph);
}

// A magnet has three parts, itself, its base and its zone, and the facts follow that order, also
// where one line holds all three values. The caller releases it.
void kyHostMagnet(const std::string& path, IKyBxMagnet* magnet)
{
    kyHostLine(path, "label", kyHostText(magnet->getLabel()));
    kyHostLine(path, "name", kyHostName(magnet->getName()));
    kyHostLine(path, "baseLabel", kyHostText(magnet->getBaseLabel()));
    kyHostLine(path, "baseName", kyHostName(magnet->getBaseName()));
    kyHostLine(path, "zoneLabel", kyHostText(magnet->getZoneLabel()));
    kyHostLine(path, "zoneName", kyHostName(magnet->getZoneName()));
    kyHostLine(path, "orders", kyHostInt(magnet->getRotationOrder()) + " " + kyHostInt(magnet->getBaseRotationOrder())
                                   + " " + kyHostInt(magnet->getZoneRotationOrder()));
    float q[4] = {0, 0, 0, 0};
    magnet->getOrientation(q);
    kyHostLine(path, "orientation", kyHostFloats(q, 4));
    magnet->getBaseOrientation(q);
    kyHostLine(path, "baseOrientation", kyHostFloats(q, 4));
    magnet->getZoneOrientation(q);
    kyHostLine(path, "zoneOrientation", kyHostFloats(q, 4));
    float v[3] = {0, 0, 0};
    magnet->getOffset(v);
    kyHostLine(path, "offset", kyHostFloats(v, 3));
    magnet->getBasePosition(v);
    kyHostLine(path, "basePosition", kyHostFloats(v, 3));
    magnet->getZonePosition(v);
    kyHostLine(path, "zonePosition", kyHostFloats(v, 3));
    float pos[3], rot[4], scale[9];
    magnet->getLocalTransform(pos, rot, scale);
    // The three transforms print the same fact names, so only the path suffix tells them apart.
    kyHostTransform(path + ".node", pos, rot, scale);
    magnet->getBaseLocalTransform(pos, rot, scale);
    kyHostTransform(path + ".base", pos, rot, scale);
    magnet->getZoneLocalTransform(pos, rot, scale);
    kyHostTransform(path + ".zone", pos, rot, scale);
    const float scales[3] = {magnet->getScale(), magnet->getBaseScale(), magnet->getZoneScale()};
    kyHostLine(path, "scales", kyHostFloats(scales, 3));
    const int points = magnet->getNumSplinePoints();
    kyHostLine(path, "splinePoints", kyHostInt(points));
    for (int i = 0; i < points; ++i) {
        float xy[2] = {0, 0};
        magnet->getSplinePoint(i, xy);
        kyHostLine(path + ".spline[" + kyHostInt(i) + "]", "value", kyHostFloats(xy, 2));
    }
    // This property is printed with its controllers and may be null; the two lists below pass
    // false and show just the number of controllers.
    kyHostProperty(path + ".modifierProperty", magnet->getModifierProperty());
    const int count = magnet->getNumProperties();
    kyHostLine(path, "properties", kyHostInt(count));
    for (int i = 0; i < count; ++i)
        kyHostProperty(path + ".property[" + kyHostInt(i) + "]", magnet->getProperty(i), false);
    const int zone = magnet->getNumZoneProperties();
    kyHostLine(path, "zoneProperties", kyHostInt(zone));
    for (int i = 0; i < zone; ++i)
        kyHostProperty(path + ".zoneProperty[" + kyHostInt(i) + "]", magnet->getZoneProperty(i), false);
}

void kyHostBone(const std::string& path, IKyBxBone* bone)
{
    kyHostLine(path, "name", kyHostName(bone->getName()));
    kyHostLine(path, "label", kyHostText(bone->getLabel()));
    kyHostLine(path, "visible", kyHostInt(bone->isVisible()));
    kyHostLine(path, "rotationOrder", kyHostInt(bone->getRotationOrder()));
    kyHostPlacement(path, bone);
    float end[3] = {0, 0, 0};
    bone->getEndPoint(end);
    kyHostLine(path, "endPoint", kyHostFloats(end, 3));
    // A pointer to member function, so that one loop can call ten getters of the same signature.
    // The call still dispatches virtually to the bridge's object.
    typedef bool (IKyBxBone::*Channel)(KyBxChannelInfo*);
    // The order of this table is the order of the output. A further channel needs only a row here,
    // as long as its getter takes a KyBxChannelInfo pointer and returns bool.
    const std::pair<const char*, Channel> channels[] = {
        {"xTranslateInfo", &IKyBxBone::getXTranslateInfo}, {"yTranslateInfo", &IKyBxBone::getYTranslateInfo},
        {"zTranslateInfo", &IKyBxBone::getZTranslateInfo}, {"xRotateInfo", &IKyBxBone::getXRotateInfo},
        {"yRotateInfo", &IKyBxBone::getYRotateInfo},       {"zRotateInfo", &IKyBxBone::getZRotateInfo},
        {"scaleInfo", &IKyBxBone::getScaleInfo},           {"xScaleInfo", &IKyBxBone::getXScaleInfo},
        {"yScaleInfo", &IKyBxBone::getYScaleInfo},         {"zScaleInfo", &IKyBxBone::getZScaleInfo}};
    for (const auto& [fact, channel] : channels) {
        // Made anew for each channel, so values of one getter cannot show up under the next.
        KyBxChannelInfo info = {-1, -1, -1, false, false};
        const bool limited = (bone->*channel)(&info);
        kyHostLine(path, fact, kyHostChannel(limited, info));
    }
    kyHostMaterials(path, bone);
    kyHostMesh(path + ".mesh", bone->getPolyMesh());
    // The parameters are released one by one before the joint they came from. A bone without a
    // joint prints a single "(null)" line instead.
    if (IKyBxPoserJoint* joint = bone->getPoserJoint()) {
        const int n = joint->getNumParams();
        kyHostLine(path + ".joint", "bending", kyHostInt(joint->isBendingOn()));
        kyHostLine(path + ".joint", "params", kyHostInt(n));
        for (int i = 0; i < n; ++i) {
            IKyBxPoserJointParam* param = joint->getParam(i);
            if (!param) {
                kyHostLine(path + ".joint.param[" + kyHostInt(i) + "]", "param", "(null)");
                continue;
            }
            kyHostParam(path + ".joint.param[" + kyHostInt(i) + "]", param, bone);
            param->release();
        }
        joint->release();
    } else {
        kyHostLine(path, "joint", "(null)");
    }
    // Child bones are listed by name only. The full walk runs over the skeleton's own bone list in
    // kyHostSkeleton, so recursing here would print bones again for each ancestor.
    const int children = bone->getNumChildBones();
    std::string names;
    for (int i = 0; i < children; ++i) {
        IKyBxBone* child = bone->getChildBone(i);
        names += (i ? " " : "") + (child ? kyHostName(child->getName()) : std::string("(null)"));
        if (child)
            child->release();
    }
    // The space is added only when names follow: two children give "2 a b", none gives a plain
    // "0".
    kyHostLine(path, "childBones", kyHostInt(children) + (children ? " " + names : std::string()));
    IKyBxBone* parent = bone->getParentBone();
    kyHostLine(path, "parentBone", parent ? kyHostName(parent->getName()) : "(null)");
    if (parent)
        parent->release();
    const int morphs = bone->getNumMorphs();
    kyHostLine(path, "morphs", kyHostInt(morphs));
    for (int i = 0; i < morphs; ++i) {
        IKyBxMorph* morph = bone->getMorph(i);
        // As with materials, a null entry is passed over and the index of the next one does not
        // shift.
        if (!morph)
            continue;
        kyHostMorph(path + ".morph[" + kyHostInt(i) + "]", morph);
        morph->release();
    }
    const int magnets = bone->getNumMagnets();
    kyHostLine(path, "magnets", kyHostInt(magnets));
    for (int i = 0; i < magnets; ++i) {
        IKyBxMagnet* magnet = bone->getMagnet(i);
        if (!magnet)
            continue;
        kyHostMagnet(path + ".magnet[" + kyHostInt(i) + "]", magnet);
        magnet->release();
    }
    kyHostProperties(path, bone);
    kyHostChildProps(path, bone);
    kyHostLine(path, "ikTarget", kyHostInt(bone->isIKTarget()));
}

// Prints the skeleton's own facts, then its bones, welds, properties and child props. The caller
// keeps the reference.
void kyHostSkeleton(const std::string& path, IKyBxSkeleton* skeleton)
{
    kyHostLine(path, "label", kyHostText(skeleton->getLabel()));
    // The followed skeleton is shown by its label and not walked, so two that follow each other
    // cannot cause a loop. The flag and the target come from separate calls and are printed side
    // by side, so a disagreement between them shows.
    IKyBxSkeleton* target = skeleton->getFollowTarget();
    kyHostLine(path, "followTarget",
               kyHostInt(skeleton->hasFollowTarget()) + " " + (target ? kyHostText(target->getLabel()) : "(null)"));
    if (target)
        target->release();
    kyHostLocalTransform(path, skeleton);
    float origin[3] = {0, 0, 0};
    skeleton->getOrigin(origin);
    kyHostLine(path, "origin", kyHostFloats(origin, 3));
    // Two different lists: this one supplies the bones to walk in full, while the child bones
    // further down are listed by name only.
    const int bones = skeleton->getNumBones();
    kyHostLine(path, "bones", kyHostInt(bones));
    for (int i = 0; i < bones; ++i) {
        IKyBxBone* bone = skeleton->getBone(i);
        if (!bone)
            continue;
        kyHostBone(path + ".bone[" + kyHostInt(i) + "]", bone);
        bone->release();
    }
    const int children = skeleton->getNumChildBones();
    std::string names;
    for (int i = 0; i < children; ++i) {
        IKyBxBone* child = skeleton->getChildBone(i);
        names += (i ? " " : "") + (child ? kyHostName(child->getName()) : std::string("(null)"));
        if (child)
            child->release();
    }
    kyHostLine(path, "childBones", kyHostInt(children) + (children ? " " + names : std::string()));
    // A weld is a pair of indices, printed as bone then target.
    const int welds = skeleton->getNumWelds();
    kyHostLine(path, "welds", kyHostInt(welds));
    for (int i = 0; i < welds; ++i)
        kyHostLine(path + ".weld[" + kyHostInt(i) + "]", "bones",
                   kyHostInt(skeleton->getWeldBoneIndex(i)) + " " + kyHostInt(skeleton->getWeldTargetIndex(i)));
    kyHostProperties(path, skeleton);
    kyHostChildProps(path, skeleton);
}

} // namespace

int main(int argc, char** argv)
{
    // The program name counts too, so 3 means library and scene are both given. Wrong usage shares
    // exit code 2 with a library that cannot be used.
    if (argc < 3) {
        std::fprintf(stderr, "usage: kybxhost <library> <scene> [--twice]\n");
        return 2;
    }
    // With --twice the scene is loaded again without a new callback, which then hears nothing.
    bool twice = false;
    // Options start after the two paths; an unknown one is ignored.
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--twice") == 0)
            twice = true;
    }
    // The offsets are those of this program's own build of the header, for comparison with the
    // layout on the library's side. They are printed before loading, so they appear even when the
    // library is missing.
    std::printf("host offsets %d %d %d %d %d\n", int(offsetof(KyBxChannelInfo, min)), int(offsetof(KyBxChannelInfo, max)),
                int(offsetof(KyBxChannelInfo, value)), int(offsetof(KyBxChannelInfo, hidden)),
                int(offsetof(KyBxChannelInfo, unlimited)));

    // RTLD_NOW resolves all functions at once, so a missing symbol fails here with a message and
    // not in the middle of the walk. RTLD_LOCAL keeps the library's symbols from serving libraries
    // loaded later.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    // dlsym looks for these exact names, so the library has to export them unmangled. Both are
    // checked before either is called.
    auto version = reinterpret_cast<KyBxVersionFunction>(dlsym(library, "GetWrapperVersion"));
    auto create = reinterpret_cast<KyBxCreateAppFunction>(dlsym(library, "CreateIKyBxApp"));
    if (!version || !create) {
        std::fprintf(stderr, "the library lacks its entry points\n");
        return 2;
    }
    std::printf("host version %d\n", version());
    IKyBxApp* app = create();
    if (!app) {
        std::fprintf(stderr, "the core did not start\n");
        return 3;
    }
    // Set before loading, or the first load would report to nobody.
    app->setProgressCallback(kyHostProgressCallback);
    const std::vector<unsigned short> path = kyHostUtf16(argv[2]);
    // The result is only printed. A failed load does not end the run: the walk goes on over
    // whatever the counts give, and the exit code stays 0.
    std::printf("host load %d\n", int(app->loadScene(path.data())));
    // Marks where the first load's values end: with 5 values recorded here and 5 at the end, the
    // progress line starts with "5 0".
    const size_t firstLoad = kyHostProgress.size();
    if (twice)
        std::printf("host load %d\n", int(app->loadScene(path.data())));
    std::string progress;
    for (size_t i = 0; i < kyHostProgress.size(); ++i)
        progress += (i ? " " : "") + kyHostFloats(&kyHostProgress[i], 1);
    std::printf("host progress %d %d%s%s\n", int(firstLoad), int(kyHostProgress.size() - firstLoad),
                progress.empty() ? "" : " ", progress.c_str());

    const int skeletons = app->getNumSkeletons();
    const int cameras = app->getNumCameras();
    const int lights = app->getNumLights();
    const int props = app->getNumProps();
    std::printf("scene counts %d %d %d %d\n", skeletons, cameras, lights, props);
    for (int i = 0; i < skeletons; ++i) {
        // A null skeleton, camera or light is skipped without a line, so a gap shows only in the
        // index.
        if (IKyBxSkeleton* skeleton = app->getSkeleton(i)) {
            kyHostSkeleton("skeleton[" + kyHostInt(i) + "]", skeleton);
            skeleton->release();
        }
    }
    for (int i = 0; i < cameras; ++i) {
        if (IKyBxCamera* camera = app->getCamera(i)) {
            kyHostCamera("camera[" + kyHostInt(i) + "]", camera);
            camera->release();
        }
    }
    for (int i = 0; i < lights; ++i) {
        if (IKyBxLight* light = app->getLight(i)) {
            kyHostLight("light[" + kyHostInt(i) + "]", light);
            light->release();
        }
    }
    for (int i = 0; i < props; ++i)
        kyHostProp("prop[" + kyHostInt(i) + "]", app->getProp(i));
    // Standard output is buffered in full when it goes to a file or pipe; flushing here keeps the
    // listing even if the release below brings the process down.
    std::fflush(stdout);

    // Comes after every object of the walk has been released. The next line is printed only once
    // this call has returned, so its absence tells of a release that did not finish.
    app->release();
    std::printf("host released\n");
    return 0;
}
