#pragma once

#include "base/kycoreexport.h"
#include "rigging/kymodifier.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyfloatproperty.h")
Q_MOC_INCLUDE("rigging/kymorphdeltas.h")

class KyFloatProperty;
class KyMorphDeltas;

// Switches every morph off at once when false (the scene then shows the unmorphed meshes).
KYCORE_EXPORT extern bool g_applyMorphs;

// A modifier that adds a stored shape to its object's mesh, as far as its value dial says: every
// delta of its set moves one vertex by its offset times the dial. The dial is what a figure's
// controls and the links between figures drive.
class KYCORE_EXPORT KyMorph : public KyModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMorph();
    // Shares the given set; a null one gets a new empty set, as the default constructor does.
    explicit KyMorph(KyMorphDeltas* deltas);
    ~KyMorph() override;

    void setName(const char* name) override;
    void setStorablePaths(const QString& path) override;
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The dial becomes the one the file listed among the element's properties.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // 0x62 without a delta set; every other reason not to act leaves the mesh as it was and
    // returns 0.
    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

public slots:
    void setDeltas(KyMorphDeltas* deltas);
    KyMorphDeltas* getDeltas() const;
    // The dial, "Value": -1 to 1, shown as a percentage.
    KyFloatProperty* getValueChannel() const;

protected:
    // The step that moves the vertices by the set's offsets times value.
    virtual unsigned int apply(KyVertexMesh& mesh, KyMorphDeltas& deltas, float value);

private:
    unsigned int applyScaled(KyVertexMesh& mesh, float sign, const char* nullWarning);

    struct Private;
    std::unique_ptr<Private> d;
};
