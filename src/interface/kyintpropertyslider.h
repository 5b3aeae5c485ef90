#pragma once

#include "interface/kyintslider.h"
#include "interface/kytpropertyslider.h"

Q_MOC_INCLUDE("render/kytexture.h")

class KyTexture;

// The slider of the int property editor: the rows of the float property editor's slider (a label
// row it paints itself, the bar row with the value text, the map button and tie indicator of the
// arrangement the editor chose) over an integer value.
class KYCORE_EXPORT KyIntPropertySlider : public KyTPropertySlider<KyIntSlider>
{
    Q_OBJECT
public:
    explicit KyIntPropertySlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyIntPropertySlider() override;

signals:
    // The user picked a map in the map button.
    void mapChanged(const KyTexture* map);
};
