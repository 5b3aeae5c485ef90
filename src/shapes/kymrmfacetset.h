#pragma once

#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "shapes/kyfacetset.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmap.h"

// One level of a multi-resolution mesh: its faces and name, its UV list and its UV sets. A copy
// takes references to all three.
struct KyMRMFacetSet
{
    KyTSharedPointer<KyFacetSet> facetSet;
    KyTSharedPointer<KyMap> uvList;
    KyTArray<KyTSharedPointer<KyVertexMap>> uvSets{8};
};
