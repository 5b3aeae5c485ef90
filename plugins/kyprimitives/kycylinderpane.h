#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A cylinder of a height and a diameter, with sides around and segments up its wall.
class KyCylinderPane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KyCylinderPane(KyPrimitiveDlg* parent);
    ~KyCylinderPane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
