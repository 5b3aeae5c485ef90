#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QFrame>

#include <memory>

Q_MOC_INCLUDE("opengl/ky3dviewport.h")
Q_MOC_INCLUDE("opengl/kyview.h")
Q_MOC_INCLUDE("opengl/kyviewportmgr.h")

class Ky3DViewport;
class KyView;
class KyViewportMgr;

// One of the places the viewport manager arranges: a frame around one view of the scene,
// outlined in white while it is the active one.
class KYCORE_EXPORT KyViewport : public QFrame
{
    Q_OBJECT
public:
    KyViewport(KyViewportMgr* mgr, const QString& name);
    ~KyViewport() override;

public slots:
    Ky3DViewport* get3DViewport() const;
    // Shows view in the 3D view's place; the view shown before is deleted later. Null brings the
    // 3D view back.
    void setView(KyView* view);
    KyView* getView() const;
    KyViewportMgr* getManager() const;

signals:
    void viewChanged(KyView* view);

private slots:
    void updateActiveView();
    void changeView(int which);
    void closeView();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFrameStyle();
    void updateInset();

    struct Private;
    std::unique_ptr<Private> d;
};
