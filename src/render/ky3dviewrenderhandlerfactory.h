#pragma once

#include "base/kycoreexport.h"
#include "render/ky3dviewrenderhandler.h"
#include "render/kytrenderhandlerfactory.h"

// Makes in-viewport render handlers for scripts from a viewport, a start time and a file name.
// The handler reads the viewport's frame as it is made, so a null viewport gives no object.
class KYCORE_EXPORT Ky3DViewRenderHandlerFactory : public KyTRenderHandlerFactory<Ky3DViewRenderHandler>
{
public:
    explicit Ky3DViewRenderHandlerFactory(unsigned int legacyId);

    using KyTRenderHandlerFactory::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
