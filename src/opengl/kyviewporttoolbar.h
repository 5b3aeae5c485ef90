#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyViewCameraMenu;
class KyViewport;

// The bar above a frame's 3D view that holds the view's controls while they are docked; while
// they float inside the view it is hidden.
class KYCORE_EXPORT KyViewportToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit KyViewportToolBar(KyViewport* frame);
    ~KyViewportToolBar() override;

    KyViewCameraMenu* getCameraMenu() const;

private slots:
    void updateVisibility(bool docked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applySizes();

    struct Private;
    std::unique_ptr<Private> d;
};
