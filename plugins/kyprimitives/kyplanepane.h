#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A square plane on the ground, facing up, of a size and a number of divisions per edge.
class KyPlanePane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KyPlanePane(KyPrimitiveDlg* parent);
    ~KyPlanePane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
