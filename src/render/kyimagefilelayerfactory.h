#pragma once

#include "base/kycoreexport.h"
#include "render/kyimagefilelayer.h"
#include "render/kytimagelayerfactory.h"

// Makes image-file layers; a script names the file as text.
class KYCORE_EXPORT KyImageFileLayerFactory : public KyTImageLayerFactory<KyImageFileLayer, QString>
{
public:
    explicit KyImageFileLayerFactory(const KyGUID& classId);
};
