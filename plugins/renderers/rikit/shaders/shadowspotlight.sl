/* shadowspotlight: spotlight with the shadow of shadowdistantlight ("shadowmap", "samples",
 * "blur", "bias"). */
light shadowspotlight(
    float intensity = 1;
    float intensityscale = 1;
    color lightcolor = 1;
    float coneoutside = radians(30);
    float coneinside = 0;
    float beamdistribution = 0;
    float decay = 0;
    string shadowmap = "";
    float samples = 16;
    float blur = 0;
    float bias = 0.1;
    float __nonspecular = 0;
    float __nondiffuse = 0)
{
    point from = point "shader" (0, 0, 0);
    vector axis = normalize(vector "shader" (0, 0, 1));
    illuminate(from, axis, coneoutside) {
        float d = length(L);
        float cosangle = (L . axis) / d;
        float atten = coneinside < coneoutside ? smoothstep(cos(coneoutside), cos(coneinside), cosangle) : 1;
        if (beamdistribution != 0)
            atten *= pow(cosangle, beamdistribution);
        if (decay != 0)
            atten /= pow(d, decay);
        Cl = atten * intensity * intensityscale * lightcolor;
        if (shadowmap != "")
            Cl *= 1 - shadow(shadowmap, Ps, "samples", samples, "blur", blur, "bias", bias);
    }
}
