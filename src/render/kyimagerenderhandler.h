#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QString>

#include <memory>

// Assembles each frame in an image and saves it through the image manager: one image, a numbered
// image series, or the frames of a movie that the multimedia manager writes at the end. The start
// time is kept inside the scene's animation range, and a series is cut where the range ends.
class KYCORE_EXPORT KyImageRenderHandler : public KyRenderHandler
{
    Q_OBJECT
public:
    // One frame, not a movie.
    KyImageRenderHandler(const QSize& size, int startTime, const QString& filename);
    KyImageRenderHandler(const QSize& size, int startTime, int numFrames, const QString& filename, bool isMovie);
    ~KyImageRenderHandler() override;

    void beginRender() override;
    void finishRender() override;
    void beginFrame(int frame) override;
    void finishFrame() override;
    void passData(const KyRenderData& data) override;

    QSize getSize() const override;
    int getStartingTime() const override;
    int getNumFrames() const override;

    // The frame's number as its file name carries it: padded with "0" to the digits of the
    // animation range's last frame.
    QString frameNumberString() const;

    // The "Error Saving" box of a save that failed with code; name is the file name as given.
    static void showSaveError(unsigned int code, const QString& name);
    // Whether a file that the render was to give (the image, a frame of a series, the movie)
    // could not be saved, and the box said so.
    bool hasSaveFailed() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
