#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyview.h"

#include <memory>

class KyRenderData;
class KyViewport;

// Takes the 3D view's place in a viewport while a render arrives: a still of the 3D view with the
// rendered rectangles over it at the aspect frame's corner. After the render a click brings the 3D
// view back.
class KYCORE_EXPORT KyRenderView : public KyView
{
    Q_OBJECT
public:
    // (x, y) is where the render's (0, 0) lies in the view.
    KyRenderView(KyViewport* viewport, int x, int y, const char* name = nullptr);
    ~KyRenderView() override;

    QString getDescription() const override;
    QPixmap getIcon() const override;

    void beginFrame();
    void finishFrame();
    void passData(const KyRenderData& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
