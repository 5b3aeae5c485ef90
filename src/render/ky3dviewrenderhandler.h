#pragma once

#include "base/kycoreexport.h"
#include "render/kyimagerenderhandler.h"

#include <memory>

class KyViewport;

// Renders one frame of the viewport's aspect frame and shows it growing inside the viewport over
// a still of the 3D view. A viewport or a render view that goes away during the render is no
// longer drawn into; the frame is still saved.
class KYCORE_EXPORT Ky3DViewRenderHandler : public KyImageRenderHandler
{
    Q_OBJECT
public:
    Ky3DViewRenderHandler(KyViewport* viewport, int startTime, const QString& filename);
    ~Ky3DViewRenderHandler() override;

    void beginFrame(int frame) override;
    void finishFrame() override;
    void passData(const KyRenderData& data) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
