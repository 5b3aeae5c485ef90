/*
 * Passes the class id on to the factory template for vertex maps.
 */
#include "shapes/kyvertexmapfactory.h"

KyVertexMapFactory::KyVertexMapFactory(const KyGUID& classId) : KyTMapFactory(classId) {}
