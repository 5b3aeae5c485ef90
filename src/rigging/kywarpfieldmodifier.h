#pragma once

#include "base/kycoreexport.h"
#include "rigging/kymodifier.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("properties/kyfloatproperty.h")
Q_MOC_INCLUDE("rigging/kymorph.h")
Q_MOC_INCLUDE("rigging/kywarpfield.h")

class KyFloatProperty;
class KyMorph;
class KyWarpField;

// Switches every warp-field modifier off at once when false.
KYCORE_EXPORT extern bool g_applyWarpFields;

// What a warp field does to one object: it sits in the object's modifier stack, weights each
// vertex by its distance from the zone's centre through the zone's falloff curve and pulls it
// toward where the handle's motion relative to its base carries it. The weights are kept as 16-bit
// values for the drawing and for the inverse.
class KYCORE_EXPORT KyWarpFieldModifier : public KyModifier
{
    Q_OBJECT
    friend class KyWarpField;

public:
    Q_INVOKABLE KyWarpFieldModifier();
    ~KyWarpFieldModifier() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The dial becomes the one the file listed among the element's properties.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    // The weights of the last apply, one per vertex (65535 is full weight); null before the first.
    const quint16* getWeights() const;
    int getWeightCapacity() const;

public slots:
    void setWarpField(KyWarpField* warpField);
    KyWarpField* getWarpField() const;
    // "WarpField": the strength, -1 to 1 shown as a percentage, not clamped.
    KyFloatProperty* getValueChannel() const;
    // Freezes the deformation of the node's own mesh into the morph of that name (made and added
    // to the object when there is none); null when nothing was made.
    KyMorph* spawnMorph(KyNode* node, QString name);

signals:
    void warpfieldChanged(KyWarpField* newWarpField);

private slots:
    void clearWarpField();

private:
    KyMorph* findMorph(KyNode* node, const QString& name) const;

    struct Private;
    std::unique_ptr<Private> d;
};
