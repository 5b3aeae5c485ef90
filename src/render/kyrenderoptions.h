#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

class KyTimeRange;

// What the user chose for renders: the kind of render, the targets of a still and of an animation
// with their file names, the image size and aspect, the frame range, and the quality settings a
// renderer reads. The render manager owns the application's instance, read from the group
// "RenderOptions" at creation; the render settings edit a copy and hand it back with copyFrom.
//
// Only the instance that stores file names (the render manager's) writes a new file name to the
// store at once; any other keeps it in memory, so a copy whose changes are dropped leaves the
// store as it was.
class KYCORE_EXPORT KyRenderOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RenderImgTarget renderImgToId READ getRenderImgToId WRITE setRenderImgToId)
    Q_PROPERTY(RenderMovTarget renderMovToId READ getRenderMovToId WRITE setRenderMovToId)
    Q_PROPERTY(QString renderImgFilename READ getRenderImgFilename WRITE setRenderImgFilename)
    Q_PROPERTY(QString renderMovFilename READ getRenderMovFilename WRITE setRenderMovFilename)
    Q_PROPERTY(QString renderSerFilename READ getRenderSerFilename WRITE setRenderSerFilename)
    Q_PROPERTY(QString lastRenderImgFilename READ getLastRenderImgFilename)
    Q_PROPERTY(QString lastRenderMovFilename READ getLastRenderMovFilename)
    Q_PROPERTY(QString lastRenderSerFilename READ getLastRenderSerFilename)
    Q_PROPERTY(bool renderViewport READ renderViewport WRITE setRenderViewport)
    Q_PROPERTY(bool isAspectConstrained READ isAspectConstrained WRITE setAspectConstrain)
    Q_PROPERTY(double aspect READ getAspect)
    Q_PROPERTY(QSize imageSize READ getImageSize WRITE setImageSize)
    Q_PROPERTY(RenderType renderType READ renderType WRITE setRenderType)
    Q_PROPERTY(RenderStyle renderStyle READ getRenderStyle WRITE setRenderStyle)
    Q_PROPERTY(int rayTraceDepth READ rayTraceDepth WRITE setRayTraceDepth)
    Q_PROPERTY(int openGLPasses READ openGLPasses WRITE setOpenGLPasses)
    Q_PROPERTY(bool useGLSL READ useGLSL WRITE setUseGLSL)
    Q_PROPERTY(bool isCurrentFrameRender READ isCurrentFrameRender WRITE setRenderCurrentFrame)
    Q_PROPERTY(int getStartTime READ getStartTime WRITE setStartTime)
    Q_PROPERTY(int getEndTime READ getEndTime WRITE setEndTime)
    Q_PROPERTY(bool useMotionBlur READ useMotionBlur WRITE setUseMotionBlur)
    Q_PROPERTY(int motionBlurPct READ getMotionBlurPct WRITE setMotionBlurPct)
    Q_PROPERTY(double motionBlurOffset READ getMotionBlurOffset WRITE setMotionBlurOffset)
    Q_PROPERTY(int xPixelSamples READ getXPixelSamples WRITE setXPixelSamples)
    Q_PROPERTY(int yPixelSamples READ getYPixelSamples WRITE setYPixelSamples)
    Q_PROPERTY(int shadowSamples READ getShadowSamples WRITE setShadowSamples)
    Q_PROPERTY(double shadingRate READ getShadingRate WRITE setShadingRate)
    Q_PROPERTY(bool doubleSided READ getDoubleSided WRITE setDoubleSided)
    Q_PROPERTY(double gain READ getGain WRITE setGain)
    Q_PROPERTY(double gamma READ getGamma WRITE setGamma)
    // The filter's values are not part of the script interface: scripts see a number.
    Q_PROPERTY(int pixelFilter READ getPixelFilterNumber WRITE setPixelFilterNumber)
    Q_PROPERTY(double xFilterWidth READ getXFilterWidth WRITE setXFilterWidth)
    Q_PROPERTY(double yFilterWidth READ getYFilterWidth WRITE setYFilterWidth)

public:
    enum RenderType { ScreenShot = 0, HardwareAssisted = 1, Software = 2 };
    Q_ENUM(RenderType)
    enum RenderImgTarget { ActiveView = 0, NewWindow = 1, DirectToFile = 2 };
    Q_ENUM(RenderImgTarget)
    enum RenderMovTarget { MovieFile = 0, ImageSeries = 1 };
    Q_ENUM(RenderMovTarget)
    enum RenderStyle { Normal = 0, Cartoon = 1 };
    Q_ENUM(RenderStyle)
    // The RenderMan renderer takes the sinc filter for any other value.
    enum PixelFilter { BoxFilter = 0, TriangleFilter = 1, CatmullRomFilter = 2, GaussianFilter = 3, SincFilter = 4 };

    explicit KyRenderOptions(QObject* parent = nullptr);
    ~KyRenderOptions() override;

    // Whether the file-name setters write the new name to the store at once. Off unless the
    // render manager turns it on for its own options.
    void setStoresFilenames(bool onOff);
    bool storesFilenames() const;

    void setRenderImgToId(RenderImgTarget target);
    void setRenderMovToId(RenderMovTarget target);
    void setRenderImgFilename(const QString& filename);
    void setRenderMovFilename(const QString& filename);
    void setRenderSerFilename(const QString& filename);
    void setRenderViewport(bool onOff);
    void setAspectConstrain(bool onOff);
    void setImageSize(const QSize& size);
    void setRenderType(RenderType type);
    void setRenderStyle(RenderStyle style);
    void setRayTraceDepth(int depth);
    void setOpenGLPasses(int passes);
    void setUseGLSL(bool onOff);
    void setPixelSamples(int x, int y);
    void setXPixelSamples(int samples);
    void setYPixelSamples(int samples);
    void setShadowSamples(int samples);
    void setShadingRate(double rate);
    void setDoubleSided(bool onOff);
    void setGain(double gain);
    void setGamma(double gamma);
    void setPixelFilter(PixelFilter filter);
    void setXFilterWidth(double width);
    void setYFilterWidth(double width);
    void setRenderCurrentFrame(bool onOff);
    void setUseMotionBlur(bool onOff);
    void setMotionBlurPct(int percent);
    void setMotionBlurOffset(double offset);
    // Both keep the range inside the scene's animation range, the start first.
    void setStartTime(KyTime time);
    void setEndTime(KyTime time);

    RenderImgTarget getRenderImgToId() const;
    RenderMovTarget getRenderMovToId() const;
    QString getRenderImgFilename() const;
    QString getRenderMovFilename() const;
    QString getRenderSerFilename() const;
    // The names in the store, whatever this object holds.
    QString getLastRenderImgFilename() const;
    QString getLastRenderMovFilename() const;
    QString getLastRenderSerFilename() const;
    bool renderViewport() const;
    bool isAspectConstrained() const;
    double getAspect() const;
    void getAspectRatio(float& width, float& height) const;
    QSize getImageSize() const;
    RenderType renderType() const;
    RenderStyle getRenderStyle() const;
    int rayTraceDepth() const;
    int openGLPasses() const;
    bool useGLSL() const;
    bool isCurrentFrameRender() const;
    KyTime getStartTime() const;
    KyTime getEndTime() const;
    bool useMotionBlur() const;
    int getMotionBlurPct() const;
    double getMotionBlurOffset() const;
    void getPixelSamples(int& x, int& y) const;
    int getXPixelSamples() const;
    int getYPixelSamples() const;
    int getShadowSamples() const;
    double getShadingRate() const;
    bool getDoubleSided() const;
    double getGain() const;
    double getGamma() const;
    PixelFilter getPixelFilter() const;
    double getXFilterWidth() const;
    double getYFilterWidth() const;

    // Takes every value of other through the setters, so only what differs is signalled.
    void copyFrom(const KyRenderOptions* other);

public slots:
    void setAspectRatio(float width, float height);
    // Writes the stored values to the group "RenderOptions".
    void applyChanges();
    // Reads them back, the table's defaults for what is missing.
    void resetOptions();

signals:
    void aspectChanged(double aspect);
    void aspectChanged(float width, float height);
    void renderImgTargetChanged(RenderImgTarget target);
    void renderMovTargetChanged(RenderMovTarget target);
    void renderImgFilenameChanged(const QString& filename);
    void renderMovFilenameChanged(const QString& filename);
    void renderSerFilenameChanged(const QString& filename);
    void renderViewportChanged(bool onOff);
    void aspectConstrainChanged(bool onOff);
    void imageSizeChanged(const QSize& size);
    void renderTypeChanged(RenderType type);
    void renderStyleChanged(RenderStyle style);
    void rayTraceDepthChanged(int depth);
    void openGLPassesChanged(int passes);
    void useGLSLChanged(bool onOff);
    void renderCurrentFrameChanged(bool onOff);
    void startTimeChanged(KyTime time);
    void endTimeChanged(KyTime time);
    void useMotionBlurChanged(bool onOff);
    void motionBlurPctChanged(int percent);
    void motionBlurOffsetChanged(double offset);
    void xPixelSamplesChanged(int samples);
    void yPixelSamplesChanged(int samples);
    void shadowSamplesChanged(int samples);
    void shadingRateChanged(double rate);
    void doubleSidedChanged(bool onOff);
    void gainChanged(double gain);
    void gammaChanged(double gamma);
    void pixelFilterChanged(PixelFilter filter);
    void xFilterWidthChanged(double width);
    void yFilterWidthChanged(double width);
    void settingsChanged();

private slots:
    void startup();
    void updateRange(const KyTimeRange& range);

private:
    int getPixelFilterNumber() const;
    void setPixelFilterNumber(int filter);
    // Stores a start and an end, clamped into the scene's animation range, and reports each
    // that changed.
    void setRange(KyTime start, KyTime end);
    void writeFilename(const char* key, const QString& filename);
    QString readFilename(const char* key) const;

    struct Private;
    std::unique_ptr<Private> d;
};
