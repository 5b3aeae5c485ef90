#include "opengl/kypolysorter.h"

#include "render/kymaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kypolymesh.h"

KyPolySorter::KyPolySorter() = default;

KyPolySorter::~KyPolySorter() = default;

void KyPolySorter::addPolygons(const KyPolyMesh* mesh, const KyFaceGroup* group, const KyMaterial* material)
{
    if (!mesh || !group || !material)
        return;
    // The references only keep the objects alive; the sorter changes neither.
    m_entries.push_back({const_cast<KyPolyMesh*>(mesh), group, const_cast<KyMaterial*>(material)});
    m_numPolygons += group->getNumFaces();
}

int KyPolySorter::getNumPolygons() const
{
    return m_numPolygons;
}

void KyPolySorter::clear()
{
    m_entries.clear();
    m_numPolygons = 0;
}
