#pragma once

#include "base/kycoreexport.h"
#include "rigging/kymodifier.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyfloatproperty.h")

class KyFloatProperty;

// A modifier that adds a stored shape to its object's mesh, as far as its value dial says. The
// dial is what a figure's controls and the links between figures drive.
class KYCORE_EXPORT KyMorph : public KyModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMorph();
    ~KyMorph() override;

    // Only the data items for now: the morph works through the dial its constructor made, which a
    // file's property of the same name would replace.
    void save(KyOutFile* file) const override;

    // A morph without stored deltas moves no vertex either way.
    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

public slots:
    // The dial, "Value": -1 to 1, shown as a percentage.
    KyFloatProperty* getValueChannel() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
