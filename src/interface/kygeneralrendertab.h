#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "render/kyrenderoptions.h"

#include <QtWidgets/QWidget>

#include <memory>

class QSize;

// The "General" tab of the render settings: speed and quality, style, image dimensions with their
// presets and the pixel limit, still image or movie with its frame range, and where the result
// goes. It edits the options it is given and follows their change signals.
class KYCORE_EXPORT KyGeneralRenderTab : public QWidget
{
    Q_OBJECT
public:
    KyGeneralRenderTab(QWidget* parent, KyRenderOptions* options);
    ~KyGeneralRenderTab() override;

    // The largest side of a rendered image, in pixels.
    static constexpr int pixelLimit = 10000;

    // The smallest whole-number ratio of a size; a side of 0 leaves the ratio as it was.
    static void reduceRatio(int w, int h, float& rw, float& rh);
    // Shrinks the pair to the pixel limit keeping the ratio, as a pixel-by-pixel search from the
    // pair down would stop.
    static void fitToLimit(float aw, float ah, int& fw, int& fh);
    // The sides that an aspect derives from the other side, saturated to the int range.
    static int heightFromWidth(int w, float aw, float ah);
    static int widthFromHeight(int h, float aw, float ah);

private slots:
    void updateDimensions(int index);
    void updateImageSize();
    void updateRenderImgToId();
    void updateRenderMovToId();
    void updateSpeedQuality(int position);
    void updateStyle(int index);
    void updateAspectConstrain(bool onOff);
    void updateTimeline();
    void updateStartFrame();
    void updateEndFrame();
    void aspectChanged(float w, float h);
    void renderImgTargetChanged(KyRenderOptions::RenderImgTarget target);
    void renderMovTargetChanged(KyRenderOptions::RenderMovTarget target);
    void renderImgFilenameChanged(const QString& name);
    void renderMovFilenameChanged(const QString& name);
    void renderSerFilenameChanged(const QString& name);
    void renderViewportChanged(bool onOff);
    void aspectConstrainChanged(bool onOff);
    void imageSizeChanged(const QSize& size);
    void renderTypeChanged(KyRenderOptions::RenderType type);
    void renderStyleChanged(KyRenderOptions::RenderStyle style);
    void renderCurrentFrameChanged(bool onOff);
    void startTimeChanged(KyTime time);
    void endTimeChanged(KyTime time);
    void openGLPassesChanged(int passes);
    void useGLSLChanged(bool onOff);
    void selectFile();
    void selectMovieFile();
    void selectFileSeries();
    void checkFrameRange();

private:
    void updateFromOptions();
    bool askFitToLimit();
    void buildDimensions(QWidget* group, int margin, int buttonHeight);

    struct Private;
    std::unique_ptr<Private> d;
};
