#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsbtn.h"

#include <memory>

class Ky3DViewport;

// The options button of a 3D view's bars: docking of the bars, the background colour, the floor,
// the centre axes and the aspect frame, checked as the view has them when the menu opens.
class KYCORE_EXPORT Ky3DViewportOptionsMenu : public KyOptionsBtn
{
    Q_OBJECT
public:
    Ky3DViewportOptionsMenu(QWidget* parent, Ky3DViewport* view, const char* name);
    ~Ky3DViewportOptionsMenu() override;

private slots:
    void refreshOptionsMenu();
    void toggleAspectFrame();
    void toggleDockToolBar();
    void changeBackgroundColor();
    void toggleFloor();
    void toggleAxes();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
