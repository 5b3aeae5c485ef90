/*
 * Keeps the GLSL sources of the viewport materials as string constants and hands them out by name.
 * The vertex text passes position, normal, colour, texture coordinates and two surface vectors on
 * as varyings, and the default-material fragment pieces read them. Each light text defines the
 * same two functions, lightVec() and lightAtten(), so the main text works with whichever one is
 * placed before it. The cartoon text is complete by itself and uses no light. Nothing is compiled
 * or joined here: a lookup returns one piece, and putting the pieces together is left to the
 * caller.
 */
#include "opengl/kyembeddedshadersource.h"

#include <cstring>
#include <iterator>

namespace {

// The texts carry no version line: they are the first language level, on the fixed-function
// built-ins. A default-material program is the declarations, one light text and the main text,
// concatenated in that order.

const char kyDefaultVert[] = R"(attribute vec3 a_svec;
attribute vec3 a_tvec;
varying vec3 v_svec;
varying vec3 v_tvec;
varying vec3 v_normal;
varying vec4 v_position;

void main()
{
    v_svec = a_svec;
    v_tvec = a_tvec;
    v_normal = normalize(gl_NormalMatrix * gl_Normal);
    v_position = gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

// The varyings must match the vertex text in name and type, or the program fails to link. This
// piece has to come first because the point and spot texts use v_position and the main text uses
// the uniforms, and GLSL needs a declaration before its use. It has no main() of its own.
const char kyDefaultVarsFrag[] = R"(varying vec3 v_svec;
varying vec3 v_tvec;
varying vec3 v_normal;
varying vec4 v_position;

uniform sampler2D u_textureMap;
uniform sampler2D u_opacityMap;
uniform sampler2D u_bumpMap;
uniform sampler2DShadow u_shadowMap;
uniform bool u_hasTextureMap;
uniform bool u_hasOpacityMap;
uniform bool u_multSpecOpac;
uniform vec3 u_eyePosition;
uniform vec4 u_specularColor;
uniform float u_diffuseStrength;
uniform float u_specularStrength;
uniform float u_glossiness;
uniform float u_texMapScale;
uniform float u_bumpStrength;
uniform int u_materialType;
uniform int u_bumpMapSize;
uniform int u_shadowMapSize;
)";

// The light's position is taken as a direction, the same for every fragment, so v_position plays
// no part and nothing fades with distance. The vector may have any length but zero, as the main
// text normalizes it.
const char kyDistantLightFrag[] = R"(
vec3 lightVec()
{
    return gl_LightSource[0].position.xyz;
}

float lightAtten()
{
    return 1.0;
}
)";

// The light's position is in eye space, where OpenGL keeps it; the vertex, in the scene's space,
// is taken there too, as the normal is.
const char kyPointLightFrag[] = R"(
vec3 lightVec()
{
    return gl_LightSource[0].position.xyz - (gl_ModelViewMatrix * v_position).xyz;
}

float lightAtten()
{
    float d = length(lightVec());
    return 1.0 / (gl_LightSource[0].constantAttenuation + gl_LightSource[0].linearAttenuation * d
                  + gl_LightSource[0].quadraticAttenuation * d * d);
}
)";

// The two cone uniforms are declared here because no other light text needs them. They are angles
// in radians from the cone's axis, and the outer must be the larger, since smoothstep is undefined
// unless its first edge is below its second. With 0.6 outside and 0.4 inside the edges are about
// 0.825 and 0.921, so a fragment whose cosine is 0.873 gets half the light. Distance does not dim
// this light.
const char kySpotLightFrag[] = R"(
uniform float u_coneoutside;
uniform float u_coneinside;

vec3 lightVec()
{
    return gl_LightSource[0].position.xyz - (gl_ModelViewMatrix * v_position).xyz;
}

float lightAtten()
{
    float c = dot(normalize(lightVec()), normalize(-gl_LightSource[0].spotDirection));
    return smoothstep(cos(u_coneoutside), cos(u_coneinside), c);
}
)";

// u_materialType picks the highlight: 3 and 5 harden it into a spot with a narrow soft edge, 4 has
// none, 2 adds the skin term, and 1 and 5 tint it with the base colour. Glossiness sets the
// exponent: 0.9 gives roughness 0.1 and a power of 10. A map size of 0 switches bump or shadow
// off. The shadow averages nine lookups, whose offsets are multiplied by coord.w because the
// projective lookup divides by it again. Shadow darkens the colour but not the opacity.
const char kyDefaultMainFrag[] = R"(
float greyAt(sampler2D map, vec2 st)
{
    return dot(texture2D(map, st).rgb, vec3(1.0 / 3.0));
}

// Henyey-Greenstein phase function.
float phaseHG(float g, float c)
{
    float d = 1.0 + g * g - 2.0 * g * c;
    return (1.0 - g * g) / (12.566371 * d * sqrt(d));
}

// Skin: a Fresnel-weighted sheen and three single-scattering lobes under the surface.
vec3 skinTerm(vec3 n, vec3 l, vec3 v, float nh)
{
    float eta = 1.0 / 1.4;
    float nv = max(0.0, dot(n, v));
    float nl = max(0.0, dot(n, l));
    float f0 = (1.0 - eta) * (1.0 - eta) / ((1.0 + eta) * (1.0 + eta));
    float fresnel = f0 + (1.0 - f0) * pow(1.0 - nv, 5.0);
    vec3 sheen = vec3(0.4) * (fresnel * pow(nh, 4.0) + 0.2);
    vec3 inward = refract(-l, n, eta);
    vec3 outward = refract(-v, n, eta);
    float ci = max(abs(dot(inward, n)), 0.001);
    float co = max(abs(dot(outward, n)), 0.001);
    float c = dot(inward, -outward);
    float lobes = 0.8 * phaseHG(0.8, c) + 0.5 * phaseHG(0.3, c) + 0.4 * phaseHG(0.0, c);
    float depth = (1.0 - exp(-0.25 * (1.0 / ci + 1.0 / co))) / (ci + co);
    vec3 scatter = vec3(0.8, 0.14, 0.06) * lobes * depth * (1.0 - fresnel) * nl;
    return sheen + scatter;
}

void main()
{
    vec3 n = normalize(v_normal);
    vec2 st = gl_TexCoord[0].st;
    if (u_bumpMapSize > 0) {
        float texel = 1.0 / float(u_bumpMapSize);
        float ds = greyAt(u_bumpMap, st + vec2(texel, 0.0)) - greyAt(u_bumpMap, st - vec2(texel, 0.0));
        float dt = greyAt(u_bumpMap, st + vec2(0.0, texel)) - greyAt(u_bumpMap, st - vec2(0.0, texel));
        n = normalize(n + (v_svec * ds + v_tvec * dt) * u_bumpStrength);
    }
    // Towards the eye, turned into eye space with the normal.
    vec3 v = normalize(gl_NormalMatrix * (u_eyePosition - v_position.xyz));
    vec3 l = normalize(lightVec());
    vec3 h = normalize(l + v);
    float roughness = 1.0 - u_glossiness;
    float a = lightAtten();

    vec4 ambient = gl_LightSource[0].ambient + gl_FrontMaterial.ambient;
    vec4 diffuse = u_diffuseStrength * gl_LightSource[0].diffuse * max(0.0, dot(n, l)) * a;
    float nh = max(0.0, dot(n, h));
    vec4 specular = vec4(0.0);
    if (u_materialType == 3 || u_materialType == 5) {
        float w = 0.18 * (1.0 - 0.4);
        specular = gl_LightSource[0].specular * smoothstep(0.72 - w, 0.72 + w, pow(nh, 1.0 / roughness));
    } else if (u_materialType != 4) {
        specular = gl_LightSource[0].specular * pow(nh, 1.0 / roughness);
    }
    specular = specular * a * u_specularColor;

    vec4 base = gl_Color;
    if (u_hasTextureMap)
        base *= texture2D(u_textureMap, st);
    if (u_materialType == 2)
        specular.rgb += skinTerm(n, l, v, nh) * base.rgb;

    vec3 colour;
    if (u_materialType == 1 || u_materialType == 5)
        colour = (ambient.rgb + diffuse.rgb + specular.rgb) * base.rgb;
    else
        colour = (ambient.rgb + diffuse.rgb) * base.rgb + specular.rgb;

    float opacity = gl_Color.a;
    if (u_hasOpacityMap)
        opacity *= greyAt(u_opacityMap, st);

    float shadow = 1.0;
    if (u_shadowMapSize > 0) {
        float texel = 1.0 / float(u_shadowMapSize);
        vec4 coord = gl_TextureMatrix[2] * v_position;
        float sum = 0.0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                sum += shadow2DProj(u_shadowMap, coord + vec4(float(i) * texel * coord.w, float(j) * texel * coord.w, 0.0, 0.0)).r;
        shadow = sum / 9.0;
    }
    colour *= shadow;

    if (!u_multSpecOpac)
        opacity += specular.a;
    gl_FragColor = vec4(colour, opacity);
}
)";

const char kyCartoonFrag[] = R"(uniform sampler2D u_textureMap;
uniform sampler2D u_opacityMap;
uniform bool u_hasTextureMap;
uniform bool u_hasOpacityMap;
uniform float u_numClamps;
uniform float u_blendValue;

vec3 rgbToHsv(vec3 c)
{
    float top = max(c.r, max(c.g, c.b));
    float bottom = min(c.r, min(c.g, c.b));
    float range = top - bottom;
    float hue = 0.0;
    if (range > 0.0) {
        if (top == c.r)
            hue = mod((c.g - c.b) / range, 6.0);
        else if (top == c.g)
            hue = (c.b - c.r) / range + 2.0;
        else
            hue = (c.r - c.g) / range + 4.0;
    }
    return vec3(hue / 6.0, top > 0.0 ? range / top : 0.0, top);
}

vec3 hsvToRgb(vec3 c)
{
    vec3 k = clamp(abs(mod(c.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return c.z * mix(vec3(1.0), k, c.y);
}

void main()
{
    vec4 colour = gl_Color;
    if (u_hasTextureMap)
        colour *= texture2D(u_textureMap, gl_TexCoord[0].st);
    vec3 hsv = rgbToHsv(colour.rgb);
    float scaled = hsv.z * u_numClamps;
    hsv.z = floor(scaled) / u_numClamps + smoothstep(0.0, u_blendValue, fract(scaled)) / u_numClamps;
    float alpha = gl_Color.a;
    if (u_hasOpacityMap)
        alpha = dot(texture2D(u_opacityMap, gl_TexCoord[0].st).rgb, vec3(1.0 / 3.0));
    gl_FragColor = vec4(hsvToRgb(hsv), alpha);
}
)";

// Pairs a lookup name with its text. Both pointers refer to constants that last as long as the
// program, so nothing is owned or freed.
struct KyShaderText
{
    const char* name;
    const char* text;
};

// A text can be found only through its row here. Names must stay unique, as the search stops at
// the first match; otherwise the order of rows does not matter.
const KyShaderText kyShaderTexts[] = {
    {"default_vert", kyDefaultVert},
    {"defaultvars_frag", kyDefaultVarsFrag},
    {"distantlight_frag", kyDistantLightFrag},
    {"pointlight_frag", kyPointLightFrag},
    {"spotlight_frag", kySpotLightFrag},
    {"defaultmain_frag", kyDefaultMainFrag},
    {"cartoon_frag", kyCartoonFrag},
};

} // namespace

// Returns the stored text itself, not a copy, so the caller must not free it and may keep the
// pointer. An unknown name gives null, as a null name does.
const char* kyFindEmbeddedShaderSource(const char* name)
{
    // strcmp needs two real strings, so a null name has to leave before the search.
    if (!name)
        return nullptr;
    // The match is exact and case-sensitive: "cartoon" does not find "cartoon_frag".
    for (const KyShaderText& t : kyShaderTexts)
        if (std::strcmp(t.name, name) == 0)
            return t.text;
    return nullptr;
}
