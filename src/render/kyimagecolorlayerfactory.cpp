/*
 * Passes the class id to the template base, which does the rest.
 */
#include "render/kyimagecolorlayerfactory.h"

KyImageColorLayerFactory::KyImageColorLayerFactory(const KyGUID& classId) : KyTImageLayerFactory(classId) {}
