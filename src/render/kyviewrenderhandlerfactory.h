#pragma once

#include "base/kycoreexport.h"
#include "render/kyviewrenderhandler.h"
#include "render/kytrenderhandlerfactory.h"

// Makes render-window handlers for scripts from size, start time, file name and whether the
// window shows at the first frame.
class KYCORE_EXPORT KyViewRenderHandlerFactory : public KyTRenderHandlerFactory<KyViewRenderHandler>
{
public:
    explicit KyViewRenderHandlerFactory(unsigned int legacyId);

    using KyTRenderHandlerFactory::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
