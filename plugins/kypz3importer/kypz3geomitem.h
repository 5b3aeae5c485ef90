#pragma once

#include <QtCore/QString>

class KyFileIOSettings;

class KyNode;
class KyShape;
struct KyPz3SceneItem;

// A geometry source of one import: an OBJ file that Poser figures and props reference, read once
// into a shape that is never placed in the scene. Nodes get shapes of their own from it, sharing
// the whole mesh or cut from one face group, with the materials of their scene item.
class KyPz3GeomItem
{
public:
    // What Poser geometry is read with: Poser units, no axis swap, groups, UVs and material
    // names, without the material library (the Poser file's material blocks set them).
    static void setReadOptions(KyFileIOSettings& options);
    // Reads the file with those options; a file that cannot be read leaves the item without a
    // shape.
    void load(const QString& path);
    // A shape over the whole source mesh (shared), labelled label, made the node's current
    // geometry.
    void createShape(KyNode* node, KyPz3SceneItem* sceneItem, const QString& label) const;
    // A shape holding the named face group's faces; without that group, a shape without a mesh.
    void createGroupShape(KyNode* node, const QString& group, KyPz3SceneItem* sceneItem) const;

    // The source shape, owned by the import that made the item.
    KyShape* shape = nullptr;
    // The resolved path of the file.
    QString fileName;
};
