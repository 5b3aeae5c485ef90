#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class KyMainWindow;
class KyNode;
class KyPolyMesh;
class KyShape;
class KySkeleton;
class KyVertexMap;

// "Load UV Set": adds to the selected item a UV set read from another geometry file with the same
// faces. The file is read through the geometry importers and matched face by face against the
// item's polygon mesh, or, for a figure, against each bone's mesh by the face group of the bone's
// name; a figure gets the set on all of its bones or on none.
class KYCORE_EXPORT KyUVLoader
{
    Q_DECLARE_TR_FUNCTIONS(KyUVLoader)
public:
    // Asks for the file and the set's name and adds the set to the primary selection.
    unsigned int doLoad();
    // Adds the first UV set of shape's mesh to node's mesh (or to every bone of node's figure)
    // under name.
    unsigned int createUVSet(KyNode* node, KyShape* shape, const QString& name);

private:
    unsigned int doGeometryImport(KyShape** shape, KyMainWindow* parent);
    // The polygon mesh of the node's current shape, or null.
    static KyPolyMesh* getBoneGeom(KyNode* node);
    unsigned int generateUVSet(KyNode* node, KyPolyMesh* imported, const QString& name,
                               KyTSharedPointer<KyVertexMap>& result);
    unsigned int createUVSet(KySkeleton* skeleton, KyPolyMesh* imported, const QString& name);
    unsigned int copyUVSet(KyNode* node, KyPolyMesh* imported, const QString& name);
    static void showFailure();
};
