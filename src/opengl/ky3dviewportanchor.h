#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class Ky3DViewport;
class KyCamera;
class Ky3DViewportToolBar;

// The small handle in a corner of an undocked 3D view from which the floating view and
// navigation bars run along the view's edges. It can be moved to any corner and minimized; image
// captures hide it with its bars so that they never show in a picture.
class KYCORE_EXPORT Ky3DViewportAnchor : public QWidget
{
    Q_OBJECT
public:
    Ky3DViewportAnchor(Ky3DViewport* view, const QString& name);
    ~Ky3DViewportAnchor() override;

    // Expanded when on, collapsed otherwise.
    void showNavigationBar(bool onOff);
    void showViewportBar(bool onOff);
    bool isNavigationBarShown() const;
    bool isViewportBarShown() const;
    bool isMinimized() const;
    // The floating bars: the vertical one of the navigation buttons, the horizontal one of the
    // menus.
    Ky3DViewportToolBar* getNavigationBar() const;
    Ky3DViewportToolBar* getViewportBar() const;
    // An anchor location of the 3D view (top left 0, top right 1, bottom left 2, bottom right 3).
    int getLocation() const;
    void setLocation(int location);
    // Around a capture: hidden, then shown again unless the controls are docked.
    void hideAll();
    void showAll();

public slots:
    void minimize();
    void restore();

private slots:
    void updateCamera(KyCamera* camera);
    void moveTopLeft();
    void moveTopRight();
    void moveBottomLeft();
    void moveBottomRight();
    void updateVisibility(bool docked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    void showBars(bool onOff);
    void takeIcon();

    struct Private;
    std::unique_ptr<Private> d;
};
