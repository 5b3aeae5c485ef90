/* pointlight: light from the point "from" in every direction, intensity times intensityscale
 * times lightcolor, divided by the distance to the power "decay" (0: no falloff). */
light pointlight(
    float intensity = 1;
    float intensityscale = 1;
    color lightcolor = 1;
    point from = point "shader" (0, 0, 0);
    float decay = 0;
    float __nonspecular = 0;
    float __nondiffuse = 0)
{
    illuminate(from) {
        float d = length(L);
        Cl = intensity * intensityscale * lightcolor;
        if (decay != 0)
            Cl /= pow(d, decay);
    }
}
