#pragma once

// The picture the test renderer plug-in renders and the tests compare with: RGBA bytes of every
// pixel, with an alpha that varies, so that a premultiplied or reordered copy shows.
inline void kyRenderPatternPixel(int x, int y, int frame, unsigned char* rgba)
{
    rgba[0] = (unsigned char)(x * 3 + frame * 17);
    rgba[1] = (unsigned char)(y * 5 + 7);
    rgba[2] = (unsigned char)((x ^ y) + frame);
    rgba[3] = (unsigned char)(128 + (x + 2 * y) % 128);
}
