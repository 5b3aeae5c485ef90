#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A torus of a major diameter (the hole's) and a minor diameter (the tube's), with sides around the
// tube and segments around the ring.
class KyTorusPane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KyTorusPane(KyPrimitiveDlg* parent);
    ~KyTorusPane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
