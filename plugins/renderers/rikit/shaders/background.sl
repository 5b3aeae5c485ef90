/* background: the picture over the colour bgcolor, so that uncovered pixels take it and
 * partly covered ones show the composite; alpha becomes 1. */
imager background(color bgcolor = 0)
{
    Ci += (1 - alpha) * bgcolor;
    Oi = 1;
    alpha = 1;
}
