#pragma once

#include "kyprimitivepane.h"

class KyPrimitiveDlg;

// A cone of a height and a base diameter, with sides around and segments up its mantle.
class KyConePane : public KyPrimitivePane
{
    Q_OBJECT
public:
    explicit KyConePane(KyPrimitiveDlg* parent);
    ~KyConePane() override;

    QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) override;

protected:
    bool hasValidValues() const override;
};
