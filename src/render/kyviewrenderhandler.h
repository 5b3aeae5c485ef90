#pragma once

#include "base/kycoreexport.h"
#include "render/kyimagerenderhandler.h"

#include <memory>

// Renders one frame and shows it in a render window of its own, shown at the first frame, or at
// the end so that an OpenGL render is not covered while it draws. The window outlives the
// handler; once the user closes it, it is no longer drawn into.
class KYCORE_EXPORT KyViewRenderHandler : public KyImageRenderHandler
{
    Q_OBJECT
public:
    KyViewRenderHandler(const QSize& size, int startTime, const QString& filename, bool showAtBegin);
    ~KyViewRenderHandler() override;

    void beginFrame(int frame) override;
    void finishFrame() override;
    void passData(const KyRenderData& data) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
