#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

// How a viewport draws the scene, handed to everything that draws. Shared by reference count:
// whoever keeps one holds a reference.
class KYCORE_EXPORT KyDrawStyle : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    enum ShadeStyle {
        WIRE_BOX = 0,
        SOLID_BOX = 1,
        WIREFRAME = 2,
        LIT_WIREFRAME = 3,
        HIDDEN_LINE = 4,
        WIRE_SHADED = 5,
        SMOOTH_SHADED = 6,
        WIRE_TEXTURED = 7,
        TEXTURED = 8
    };
    Q_ENUM(ShadeStyle)

    explicit KyDrawStyle(int shadeStyle);
    ~KyDrawStyle() override;

    int shadeStyle() const;

private:
    int m_shadeStyle;
};
