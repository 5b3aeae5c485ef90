#pragma once

#include "opengl/ky3dviewporttoolbar.h"

#include <memory>

class Ky3DViewportButton;

// The vertical floating bar of an undocked 3D view: its six camera-navigation buttons.
class KYCORE_EXPORT Ky3DViewportNavBar : public Ky3DViewportToolBar
{
    Q_OBJECT
public:
    explicit Ky3DViewportNavBar(Ky3DViewport* view);
    ~Ky3DViewportNavBar() override;

protected:
    void applySizes() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
