#pragma once

#include "base/kycoreexport.h"
#include "interface/kydropbutton.h"

#include <memory>

class Ky3DViewport;
class KyCamera;
class KyLight;
class KyView;

// The drop-down button that chooses what a viewport frame shows: a view camera, a scene camera, a
// light one can look through, or one of the registered alternative views. Its text is what the
// frame shows now, and so is the entry with the check mark.
class KYCORE_EXPORT KyViewCameraMenu : public KyDropButton
{
    Q_OBJECT
public:
    // For a view's tool bar: the 3D view comes later, through setViewport().
    KyViewCameraMenu(QWidget* parent, const QString& name);
    // For the bars of a 3D view.
    KyViewCameraMenu(QWidget* parent, Ky3DViewport* view, const QString& name);
    ~KyViewCameraMenu() override;

    void setViewport(Ky3DViewport* view);
    // The popup's entries carry their ids as the actions' data.
    QMenu* getPopup() const;

private slots:
    void showCameraMenu();
    void updateCameraList();
    void updateCamera(KyCamera* camera);
    void updateView(KyView* view);
    void addLight(KyLight* light);
    void addCamera(KyCamera* camera);
    void changeCamera(int which);
    void blockUpdates();
    void unblockUpdates();

protected:
    void changeEvent(QEvent* event) override;

private:
    void connectView(bool onOff);
    // The entry of what the frame shows, its camera or its alternative view, carries the check.
    void markCurrent();

    struct Private;
    std::unique_ptr<Private> d;
};
