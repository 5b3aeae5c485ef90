/* kydisplace: moves the surface along its normal by DisplaceStrength times the map's value
 * mapped from 0..1 to DisplaceMin..DisplaceMax, and bends the shading normal by the slope of
 * the bump map, mapped to BumpMin..BumpMax and scaled by BumpStrength. */
displacement kydisplace(
    float DisplaceStrength = 0;
    string DisplaceValueMap = "";
    float DisplaceMin = 0;
    float DisplaceMax = 1;
    float BumpStrength = 0;
    string BumpValueMap = "";
    float BumpMin = -1;
    float BumpMax = 1)
{
    normal Nn = normalize(N);
    if (DisplaceValueMap != "" && DisplaceStrength != 0) {
        float v = float texture(DisplaceValueMap, s, t);
        P += Nn * DisplaceStrength * (DisplaceMin + v * (DisplaceMax - DisplaceMin));
    }
    if (BumpValueMap != "" && BumpStrength != 0) {
        float b = float texture(BumpValueMap, s, t);
        point Pb = P + Nn * BumpStrength * (BumpMin + b * (BumpMax - BumpMin));
        N = calculatenormal(Pb);
    } else {
        N = calculatenormal(P);
    }
}
