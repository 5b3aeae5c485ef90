#pragma once

#include "base/kytsharedpointer.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class KyMaterial;
class KyNode;

// The materials that the presets which save surfaces find under the selection: those of the
// selected item's shapes and, for a figure, those of every bone, each material once.
class KyPresetMaterials
{
public:
    using List = QList<KyTSharedPointer<KyMaterial>>;

    // The primary selection, a bone standing for its figure; null with no selection or for a bone
    // that belongs to no figure.
    static KyNode* selectionRoot();
    // Appends what the list does not hold yet, and each new class name to classNames.
    static void gather(KyNode* root, List& materials, QStringList* classNames, bool selectedOnly = false);
    static QList<KyMaterial*> pointers(const List& materials);
    // A figure's bones carry morphs on their objects.
    static bool hasMorphs(const KyNode* skeleton);
};
