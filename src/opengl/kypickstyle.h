#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

class QOpenGLFunctions_2_1;

// The style of a picking pass: everything pickable is drawn flat in the colour of its code, nodes
// by their scene index, materials by their global index, each plus one.
class KYCORE_EXPORT KyPickStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    // No picking mode until one is set.
    KyPickStyle();
    explicit KyPickStyle(int pickMode);
    ~KyPickStyle() override;

    void setPickingMode(int mode) { setPickMode(mode); }

    // The colour of a code: red its low byte, green the next, blue the third without its top bit,
    // which marks the tool handles. Codes below 2^23 stay apart.
    static void pickColor(int code, unsigned char (&rgb)[3]);
    // Makes the code's colour current.
    static void setGLPickColor(QOpenGLFunctions_2_1* gl, int code);
};
