#pragma once

#include "base/kytsharedpointer.h"

#include <QtCore/QList>

class KyMaterial;
class KyMorph;
class KyNode;
class KyProperty;
class QTreeWidget;

// What an accepted options page chose, kept for the writer of the same save. The pointers are
// only compared, never followed: the writer walks the scene and asks whether each item is here.
class KySaveFilterSelection
{
public:
    void clear();
    // Appends every node, property, morph and material row that is on or partly on.
    void fill(const QTreeWidget* list);

    bool hasNode(const KyNode* node) const;
    bool hasProperty(const KyProperty* property) const;
    bool hasMorph(const KyMorph* morph) const;
    bool hasMaterial(const KyMaterial* material) const;
    // The node is chosen, and so is one of its properties or one morph of its object.
    bool hasNodeWithChoices(const KyNode* node) const;

    QList<KyNode*> nodes;
    QList<KyProperty*> properties;
    QList<KyMorph*> morphs;
    QList<KyTSharedPointer<KyMaterial>> materials;
};
