#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QString>

#include <memory>

// Renders one frame into an image of a fixed size and writes it to a file when the render ends.
class KYCORE_EXPORT KyImageRenderHandler : public KyRenderHandler
{
    Q_OBJECT
public:
    KyImageRenderHandler(const QSize& size, int start, const QString& filename);
    ~KyImageRenderHandler() override;

    void beginRender() override;
    void finishRender() override;
    void beginFrame(int frame) override;
    void finishFrame() override;
    void passData(const KyRenderData& data) override;

    QSize getSize() const override;
    int getStartingTime() const override;
    int getNumFrames() const override;

    // Whether the last render's image reached its file.
    bool wasWritten() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
