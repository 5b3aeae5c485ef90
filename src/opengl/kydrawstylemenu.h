#pragma once

#include "base/kycoreexport.h"
#include "interface/kydropbutton.h"

#include <memory>

class Ky3DViewport;
class QMenu;

// The drop-down button of a 3D view's bars that offers the draw styles plug-ins register; the
// button shows the image of the view's user draw style.
class KYCORE_EXPORT KyDrawStyleMenu : public KyDropButton
{
    Q_OBJECT
public:
    KyDrawStyleMenu(QWidget* parent, Ky3DViewport* view, const QString& name);
    ~KyDrawStyleMenu() override;

    // The popup's entries carry their ids as the actions' data.
    QMenu* getPopup() const;

private slots:
    void initUserDrawStyles();
    void showDrawStyleMenu();
    void updateDrawStyle();
    void setShadeStyle(int which);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
