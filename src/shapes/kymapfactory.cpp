/*
 * Identifies the map factory by a GUID built from a legacy id.
 */
#include "shapes/kymapfactory.h"

KyMapFactory::KyMapFactory(unsigned int legacyId) : KyTMapFactory(KyGUID::fromLegacyClassID(legacyId)) {}
