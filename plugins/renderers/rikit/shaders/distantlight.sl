/* distantlight: parallel light from "from" towards "to", intensity times lightcolor, with no
 * falloff. __nondiffuse and __nonspecular keep it out of the diffuse or the specular sums. */
light distantlight(
    float intensity = 1;
    color lightcolor = 1;
    point from = point "shader" (0, 0, 0);
    point to = point "shader" (0, 0, 1);
    float __nonspecular = 0;
    float __nondiffuse = 0)
{
    solar(to - from, 0)
        Cl = intensity * lightcolor;
}
