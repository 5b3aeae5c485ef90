#pragma once

#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "render/kymaterial.h"

#include <QtCore/QHash>
#include <QtCore/QString>

class KyNode;

// One figure, prop or other top-level item that an import made or touched. Every block handler
// finds the item's materials through it, the finishing steps record the source file on its node
// and place what the import made. Items are copied by value.
struct KyPz3SceneItem
{
    KyPz3SceneItem() = default;
    // The materials of the node and, for a skeleton, of every bone are collected at once, so that
    // the material lookups of a pose see what the figure already has.
    KyPz3SceneItem(KyNode* node, bool figureOrPreExisting, bool madeByImport);

    KyNode* node = nullptr;
    // The N of the figure-member names "name:N" for figures the file made; -1 otherwise.
    int figureIndex = -1;
    // Figures and nodes that were in the scene before: name searches over props pass them over.
    bool figureOrPreExisting = false;
    // Only these take part in the drop placement.
    bool madeByImport = true;
    // As the file wrote it, before it was made unique.
    QString name;
    // The item's materials without repeats; the shapes of one item that use a material name
    // share one material.
    KyTArray<KyTSharedPointer<KyMaterial>> materials;
    // For each original material, the copy this item's nodes were given instead.
    QHash<const KyMaterial*, KyTSharedPointer<KyMaterial>> materialCopies;

    // The first material of that object name; a missing "Preview" is looked up as "default".
    KyTSharedPointer<KyMaterial> findMaterial(const QString& name) const;
    // Gives the node's shapes (every bone's, for a skeleton) their own default material in place
    // of a shared one; all nodes of one item share the copy. The item's material of that name
    // afterwards.
    KyTSharedPointer<KyMaterial> makeMaterialCopy(KyNode* node, KyMaterial* material);

private:
    void copyShapeMaterials(KyNode* node, KyMaterial* material);
    // Names to their first index in materials. Appends are indexed when next looked up; the item
    // drops the index when it removes a material.
    mutable QHash<QString, int> m_materialIndex;
    mutable int m_indexedCount = 0;
};
