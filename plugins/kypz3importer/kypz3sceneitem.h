#pragma once

#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "render/kymaterial.h"

#include <QtCore/QString>

class KyNode;

// One figure, prop or other top-level item that an import made or touched; the finishing steps
// record the source file on its node. Items are copied by value.
struct KyPz3SceneItem
{
    KyNode* node = nullptr;
    // The item's materials without repeats; the shapes of one item that use a material name
    // share one material.
    KyTArray<KyTSharedPointer<KyMaterial>> materials;

    // The first material of that object name; a missing "Preview" is looked up as "default".
    KyTSharedPointer<KyMaterial> findMaterial(const QString& name) const;
};
