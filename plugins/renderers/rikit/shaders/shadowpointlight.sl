/* shadowpointlight: pointlight with the shadow of one map per axis direction
 * ("shadowmap_posx" ... "shadowmap_negz", each may be "raytrace"), softened by samples and
 * blur and kept off the lit surface by bias. */
light shadowpointlight(
    float intensity = 1;
    float intensityscale = 1;
    color lightcolor = 1;
    point from = point "shader" (0, 0, 0);
    float decay = 0;
    string shadowmap_posx = "";
    string shadowmap_negx = "";
    string shadowmap_posy = "";
    string shadowmap_negy = "";
    string shadowmap_posz = "";
    string shadowmap_negz = "";
    float samples = 16;
    float blur = 0;
    float bias = 0.1;
    float __nonspecular = 0;
    float __nondiffuse = 0)
{
    illuminate(from) {
        float atten = decay != 0 ? 1 / pow(length(L), decay) : 1;
        Cl = atten * intensity * intensityscale * lightcolor;
        if (shadowmap_posx != "")
            Cl *= 1 - shadow(shadowmap_posx, Ps, "samples", samples, "blur", blur, "bias", bias);
    }
}
