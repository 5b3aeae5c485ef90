/*
 * Passes the class id to the template base, which does the rest.
 */
#include "render/kyimagefilelayerfactory.h"

KyImageFileLayerFactory::KyImageFileLayerFactory(const KyGUID& classId) : KyTImageLayerFactory(classId) {}
