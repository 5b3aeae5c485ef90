#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

class Ky3DViewport;
class KyViewToolBar;

// Base of the views a viewport frame can show in place of its 3D view: a rendered image, a UV
// editor and the like. Each carries a tool bar whose left side starts with the camera menu, through
// which the user goes back to a camera. The viewport manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyView : public QWidget
{
    Q_OBJECT
public:
    // Made without a parent; the frame that shows it takes it.
    explicit KyView(const QString& name = QString());
    ~KyView() override;

    // The 3D view of the frame that shows this view: the camera menu shows and changes its camera.
    void setViewport(Ky3DViewport* view);

    // What the camera menu says of the view.
    virtual QString getDescription() const;
    virtual QPixmap getIcon() const;

protected:
    // Subclasses add their own controls to it.
    KyViewToolBar* getToolBar() const;
    void changeEvent(QEvent* event) override;

private:
    void applyMenuSize();

    struct Private;
    std::unique_ptr<Private> d;
};
