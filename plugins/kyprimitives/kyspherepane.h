#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A sphere of a diameter, resting on the ground, with sides around and segments from pole to pole.
class KySpherePane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KySpherePane(KyPrimitiveDlg* parent);
    ~KySpherePane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
