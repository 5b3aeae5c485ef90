#pragma once

#include "opengl/ky3dviewporttoolbar.h"

#include <QtCore/QList>

#include <memory>

class KyViewCameraMenu;

// The horizontal floating bar of an undocked 3D view: its camera, draw-style and options menus.
class KYCORE_EXPORT Ky3DViewportViewBar : public Ky3DViewportToolBar
{
    Q_OBJECT
public:
    explicit Ky3DViewportViewBar(Ky3DViewport* view);
    ~Ky3DViewportViewBar() override;

    // The three menus of a bar, in its order: "SelectView", "DrawStyleOptions" and
    // "ViewportOptions", with their help.
    static QList<QWidget*> makeMenus(QWidget* parent, Ky3DViewport* view);
    // The camera and draw-style menus wider by the style's combo-box arrow, all of the bars'
    // thickness in the style of widget.
    static void applySizes(const QList<QWidget*>& menus, const QWidget* widget);

protected:
    void applySizes() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
