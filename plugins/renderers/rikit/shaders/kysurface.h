/* The parameters every standard surface takes: the default material's channels. The maps are
 * file names of prepared textures; an empty name means no map. */
#ifndef KYSURFACE_H
#define KYSURFACE_H

#define KY_BASE_PARAMETERS \
    float DiffuseStrength = 1; \
    string DiffuseValueMap = ""; \
    string DiffuseColorMap = ""; \
    string OpacityValueMap = ""

#define KY_SURFACE_PARAMETERS \
    KY_BASE_PARAMETERS; \
    color AmbientColor = 0; \
    string AmbientColorMap = ""; \
    float AmbientStrength = 1; \
    string AmbientValueMap = ""; \
    color SpecularColor = 1; \
    string SpecularColorMap = ""; \
    float SpecularStrength = 0.5; \
    string SpecularValueMap = ""; \
    float SpecularThroughOpacity = 0; \
    float GlossinessStrength = 0.9; \
    string GlossinessValueMap = ""; \
    color ReflectionColor = 1; \
    string ReflectionColorMap = ""; \
    float ReflectionStrength = 0; \
    string ReflectionValueMap = ""; \
    color RefractionColor = 1; \
    string RefractionColorMap = ""; \
    float RefractionStrength = 0; \
    string RefractionValueMap = ""; \
    float eta = 1.5; \
    color bgcolor = 0

/* The sum of the lights' diffuse contributions, skipping lights that ask for no diffuse part.
 * wrap > 0 lets light reach a little past the terminator. */
color kydiffuse(normal Nf; float wrap; float toon)
{
    color C = 0;
    illuminance(P, Nf, PI) {
        float nondiff = 0;
        lightsource("__nondiffuse", nondiff);
        if (nondiff < 1) {
            float d = (normalize(L) . Nf + wrap) / (1 + wrap);
            if (d > 0) {
                if (toon > 0)
                    d = d < 0.2 ? 0.1 : (d < 0.6 ? 0.5 : 1);
                C += Cl * d;
            }
        }
    }
    return C;
}

/* Blinn highlights: exponent 8 / roughness; a glossy highlight is cut to a sharp edge, a toon one
 * to all or nothing. */
color kyspecular(normal Nf; vector V; float roughness; float glossy; float toon)
{
    color C = 0;
    illuminance(P, Nf, PI / 2) {
        float nonspec = 0;
        lightsource("__nonspecular", nonspec);
        if (nonspec < 1) {
            vector H = normalize(normalize(L) + V);
            float s = pow(max(0, Nf . H), 8 / roughness);
            if (glossy > 0)
                s = smoothstep(0.32, 0.68, s);
            if (toon > 0)
                s = s > 0.5 ? 1 : 0;
            C += Cl * s;
        }
    }
    return C;
}

#define KY_ROUGHNESS clamp(1 - GlossinessStrength, 0.001, 1)
#define KY_SPECULAR_OPACITY (SpecularThroughOpacity != 0 ? Os : color 1)

#endif
