#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>

#include <memory>

class KyRenderData;

// The receiver of one render: it tells the renderer what to produce and takes the rendered
// rectangles frame by frame. A renderer calls, in order, getStartingTime, beginRender,
// getNumFrames, then for each frame beginFrame(i), passData for every rectangle and finishFrame,
// and last finishRender. Handlers live on the GUI thread; a renderer thread posts its rectangles
// as KyRenderDataEvent instead of calling passData.
class KYCORE_EXPORT KyRenderHandler : public QObject
{
    Q_OBJECT
public:
    KyRenderHandler();
    ~KyRenderHandler() override;

    virtual void beginRender() = 0;
    virtual void finishRender() = 0;
    virtual void beginFrame(int frame) = 0;
    virtual void finishFrame() = 0;
    virtual void passData(const KyRenderData& data) = 0;

    bool event(QEvent* event) override;

public slots:
    virtual void setBackColor(const QColor& color);
    virtual void setUseCropWindow(bool onOff);
    // In pixels of the full image, corners included.
    virtual void setCropWindow(const QRect& window);
    virtual QColor getBackColor() const;
    virtual bool getUseCropWindow() const;
    virtual QRect getCropWindow() const;
    virtual QSize getSize() const = 0;
    // A time of the scene.
    virtual int getStartingTime() const = 0;
    virtual int getNumFrames() const = 0;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
