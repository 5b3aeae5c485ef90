#pragma once

// The picture the test renderer plug-in renders and the tests compare with: RGBA bytes of every
// pixel. A still has an alpha that varies and a blue that changes from pixel to pixel, so that a
// premultiplied, reordered or shifted copy shows. The frames of an animation are opaque and
// smooth, as a movie carries them: without alpha, and encoded with loss.
inline void kyRenderPatternPixel(int x, int y, int frame, bool animation, unsigned char* rgba)
{
    rgba[0] = (unsigned char)(x * 3 + frame * 17);
    rgba[1] = (unsigned char)(y * 5 + 7);
    if (animation) {
        rgba[2] = (unsigned char)((x + y) * 2 + frame);
        rgba[3] = 255;
    } else {
        rgba[2] = (unsigned char)((x ^ y) + frame);
        rgba[3] = (unsigned char)(128 + (x + 2 * y) % 128);
    }
}
