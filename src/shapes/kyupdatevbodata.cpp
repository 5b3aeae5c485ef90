/*
 * Creates the extra-pair table and empties both split-vertex tables, replacing the extra one only
 * when it holds pairs.
 */
#include "shapes/kyupdatevbodata.h"

namespace {

constexpr int kyUpdateVBOExtraBlock = 32;

} // namespace

KyUpdateVBOData::KyUpdateVBOData()
    : extra(std::make_unique<KyTBlockArray<KyPair<int>>>(kyUpdateVBOExtraBlock))
{
}

KyUpdateVBOData::~KyUpdateVBOData() = default;

void KyUpdateVBOData::clearTables()
{
    perVertexUV.clear();
    if (extra->count() > 0)
        extra = std::make_unique<KyTBlockArray<KyPair<int>>>(kyUpdateVBOExtraBlock);
}
