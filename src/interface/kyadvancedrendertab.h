#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderoptions.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyRenderer;

// The "Advanced" tab of the render settings: the render engine (OpenGL preview, OpenGL multi-pass
// with its passes per light and GLSL, or a software renderer) and the active renderer's own
// options page below it. It edits the options it is given; the choice of renderer is the render
// manager's and takes effect at once.
class KYCORE_EXPORT KyAdvancedRenderTab : public QWidget
{
    Q_OBJECT
public:
    KyAdvancedRenderTab(QWidget* parent, KyRenderOptions* options);
    ~KyAdvancedRenderTab() override;

    // Forward Apply and Reset to the renderer's page, when one shows.
    void applyRendererOptions();
    void resetRendererOptions();

signals:
    void rendererOptionsChanged();

private slots:
    void updateRenderEngine();
    void updateGLSL();
    void updateNumPasses(int position);
    void updateRenderer(int index);
    void renderTypeChanged(KyRenderOptions::RenderType type);
    void openGLPassesChanged(int passes);
    void useGLSLChanged(bool onOff);
    void activeRendererChanged(KyRenderer* renderer);

private:
    void updateFromOptions();

    struct Private;
    std::unique_ptr<Private> d;
};
