#pragma once

#include "base/kycoreexport.h"
#include "render/kyimagerenderhandler.h"
#include "render/kytrenderhandlerfactory.h"

// Makes image render handlers for scripts: three arguments (size, start time, file name) give
// the one-frame handler, five (size, start time, frames, file name, movie flag) a series or a movie.
class KYCORE_EXPORT KyImageRenderHandlerFactory : public KyTRenderHandlerFactory<KyImageRenderHandler>
{
public:
    explicit KyImageRenderHandlerFactory(unsigned int legacyId);

    using KyTRenderHandlerFactory::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
