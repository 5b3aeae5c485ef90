#pragma once

#include "base/kycoreexport.h"
#include "render/kyimagecolorlayer.h"
#include "render/kytimagelayerfactory.h"

// Makes colour layers; a script gives a colour value, not a colour named as text.
class KYCORE_EXPORT KyImageColorLayerFactory : public KyTImageLayerFactory<KyImageColorLayer, QColor>
{
public:
    explicit KyImageColorLayerFactory(const KyGUID& classId);
};
