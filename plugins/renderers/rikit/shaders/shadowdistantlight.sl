/* shadowdistantlight: distantlight whose light is dimmed by the transmittance of the shadow
 * map "shadowmap", or by shadow rays when it is "raytrace". samples lookups (or rays) over a
 * region of blur (of the map, or radians of the rays' cone) soften the edge; bias moves the
 * lookup towards the light so that a surface does not shadow itself. */
light shadowdistantlight(
    float intensity = 1;
    color lightcolor = 1;
    point from = point "shader" (0, 0, 0);
    point to = point "shader" (0, 0, 1);
    string shadowmap = "";
    float samples = 16;
    float blur = 0;
    float bias = 0.1;
    float __nonspecular = 0;
    float __nondiffuse = 0)
{
    solar(to - from, 0) {
        Cl = intensity * lightcolor;
        if (shadowmap != "")
            Cl *= 1 - shadow(shadowmap, Ps, "samples", samples, "blur", blur, "bias", bias);
    }
}
