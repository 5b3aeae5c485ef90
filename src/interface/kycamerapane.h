#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

// Navigates the camera of the active viewport from a pane: six buttons move the camera while the
// pointer is dragged on them (pan, zoom, dolly, rotate, orbit, bank), three frame the selection,
// aim at it and reset the camera. It follows the viewport manager to whichever view is active
// and to the camera that view looks through. It stores no settings and has no options menu.
class KYCORE_EXPORT KyCameraPane : public KyPane
{
    Q_OBJECT
public:
    KyCameraPane();
    ~KyCameraPane() override;

public slots:
    void refresh() override;

private slots:
    void camChanged();
    void updateActiveView();
    void startBank();
    void startDolly();
    void startHP();
    void startWHP();
    void startPan();
    void startZoom();
    void drag(const QPoint& delta);
    void endOperation();
    void updateState();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startOperation(int type);
    void attachCamera();
    void updatePixmaps();
    void updateLayout();

    struct Private;
    std::unique_ptr<Private> d;
};
