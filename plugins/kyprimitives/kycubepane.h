#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A cube of a size and a number of divisions per edge, resting on the ground.
class KyCubePane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KyCubePane(KyPrimitiveDlg* parent);
    ~KyCubePane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
