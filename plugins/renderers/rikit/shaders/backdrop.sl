/* backdrop: the picture colorMap stretched over the frame of width x height pixels behind the
 * geometry, turned by rotation (0 none, 1 left 90 degrees, 2 right 90 degrees, 3 180 degrees)
 * and then flipped; alpha becomes 1. In process the renderer runs the same imager as built-in
 * code. */
imager backdrop(
    float width = 640;
    float height = 480;
    float rotation = 0;
    float flipHorizontal = 0;
    float flipVertical = 0;
    string colorMap = "")
{
    float u = xcomp(P) / width;
    float v = 1 - ycomp(P) / height;
    float s = u, t = v;
    if (rotation == 1) { s = 1 - v; t = u; }
    if (rotation == 2) { s = v; t = 1 - u; }
    if (rotation == 3) { s = 1 - u; t = 1 - v; }
    if (flipVertical != 0) { s = rotation == 1 || rotation == 2 ? 1 - s : s; t = rotation == 1 || rotation == 2 ? t : 1 - t; }
    if (flipHorizontal != 0) { s = rotation == 1 || rotation == 2 ? s : 1 - s; t = rotation == 1 || rotation == 2 ? 1 - t : t; }
    if (colorMap != "")
        Ci += (1 - alpha) * color texture(colorMap, s, 1 - t);
    Oi = 1;
    alpha = 1;
}
