#pragma once

#include "interface/kyfloatslider.h"
#include "interface/kytpropertyslider.h"

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;

// The slider of the float property editor: a label row that it paints itself (greyed for a
// hidden property, with the lock when all are locked), the bar row with the value text, and the
// map button and tie indicator of the arrangement the editor chose.
class KYCORE_EXPORT KyFloatPropertySlider : public KyTPropertySlider<KyFloatSlider>
{
    Q_OBJECT
public:
    explicit KyFloatPropertySlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyFloatPropertySlider() override;

signals:
    // The user picked a map in the map button.
    void mapChanged(const KyTexture* map);
};
