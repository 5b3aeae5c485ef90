/*
 * Turns a pick code into three colour bytes, lowest byte first, and makes that colour current.
 */
#include "opengl/kypickstyle.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

KyPickStyle::KyPickStyle() : KyDrawStyle(PICK)
{
}

KyPickStyle::KyPickStyle(int pickMode) : KyDrawStyle(PICK)
{
    setPickMode(pickMode);
}

KyPickStyle::~KyPickStyle() = default;

void KyPickStyle::pickColor(int code, unsigned char (&rgb)[3])
{
    // For example, code 70000 is 0x11170 and gives red 112, green 17, blue 1.
    rgb[0] = (unsigned char)(code & 0xFF);
    rgb[1] = (unsigned char)((code >> 8) & 0xFF);
    rgb[2] = (unsigned char)((code >> 16) & 0x7F);
}

void KyPickStyle::setGLPickColor(QOpenGLFunctions_2_1* gl, int code)
{
    unsigned char rgb[3];
    pickColor(code, rgb);
    gl->glColor3ubv(rgb);
}
