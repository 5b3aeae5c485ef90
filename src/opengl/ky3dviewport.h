#pragma once

#include "base/kycoreexport.h"

#include "opengl/kyview.h"

#include <memory>

Q_MOC_INCLUDE("opengl/kydrawstyle.h")
Q_MOC_INCLUDE("opengl/kyviewport.h")

class KyDrawStyle;
class KyViewport;

// The view inside a viewport frame that shows the scene in its draw style.
class KYCORE_EXPORT Ky3DViewport : public KyView
{
    Q_OBJECT
public:
    explicit Ky3DViewport(KyViewport* viewport);
    ~Ky3DViewport() override;

public slots:
    KyViewport* getViewport() const;
    KyDrawStyle* getDrawStyle() const;
    // The view holds a reference to its style; null is refused.
    void setDrawStyle(KyDrawStyle* style);

signals:
    void drawStyleChanged(KyDrawStyle* style);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
