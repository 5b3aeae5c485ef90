#pragma once

#include "kybxplacednode.h"

#include <QtCore/QString>

class KyGeometry;
class KyNode;
class KyShape;

// A mesh-carrying node that is no part of a figure.
class KyBxProp : public KyBxPlacedNode<IKyBxProp>
{
public:
    explicit KyBxProp(KyNode* node);

    const unsigned short* getLabel() override;
    IKyBxPolyMesh* getPolyMesh() override;
    int getNumMaterials() override;
    IKyBxMaterial* getMaterial(int index) override;

private:
    QString m_label;
    bool m_labelTaken = false;
    KyShape* m_shape;
    KyGeometry* m_geometry;
};
