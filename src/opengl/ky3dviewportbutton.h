#pragma once

#include "base/kycoreexport.h"
#include "interface/kymousebutton.h"

#include <QtCore/QList>

#include <memory>

class Ky3DViewport;
class KyCamera;

// A camera-navigation button of a 3D view's bars. A drag on the button moves the view's current
// camera with one navigation from the press to the release, so the button holds at most one
// navigation at a time and a scene camera's drag is one undo step.
class KYCORE_EXPORT Ky3DViewportButton : public KyMouseButton
{
    Q_OBJECT
public:
    Ky3DViewportButton(QWidget* parent, Ky3DViewport* view, const char* name, bool dragMode);
    ~Ky3DViewportButton() override;

    // The six buttons of a bar, in its order: orbit, pan, zoom, bank, frame and reset, all with
    // the bevel style, and their help.
    static QList<Ky3DViewportButton*> makeNavigationButtons(QWidget* parent, Ky3DViewport* view);
    // Each a square of the bars' thickness in the style of widget.
    static void applySizes(const QList<Ky3DViewportButton*>& buttons, const QWidget* widget);
    // True from a press that started a navigation to its release.
    bool isNavigating() const;

protected slots:
    void drag(const QPoint& delta);
    void endDrag();

protected:
    Ky3DViewport* getView() const;
    // Ends a navigation still held and starts one of that type (a KyViewAction type) on the
    // view's current camera; a negative type starts none.
    void startNavigation(int type);
    // The style pixmaps the images come from, in their enabled, plain and active forms; an
    // alternate of 0 leaves the alternate images as the normal ones.
    void setStylePixmaps(unsigned int pixmap, unsigned int altPixmap);
    // Enabled unless the camera is an orthographic basic camera.
    static bool navigatesInPerspective(const KyCamera* camera);
    void changeEvent(QEvent* event) override;

private:
    void takeImages();

    struct Private;
    std::unique_ptr<Private> d;
};
