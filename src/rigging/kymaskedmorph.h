#pragma once

#include "base/kycoreexport.h"
#include "rigging/kymorph.h"

#include <memory>

Q_MOC_INCLUDE("shapes/kymap.h")

class KyMap;

// A morph limited by a per-vertex mask: a vertex moves (fully) when its mask value does not exceed
// the Control dial, so the dial grows the region the morph acts on. Inverting the mask reads
// 1 - mask. Without a map nothing moves.
class KYCORE_EXPORT KyMaskedMorph : public KyMorph
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMaskedMorph();
    // Shares the given set and map; a null set gets a new empty one.
    KyMaskedMorph(KyMorphDeltas* deltas, KyMap* map);
    ~KyMaskedMorph() override;

    void setName(const char* name) override;
    void setStorablePaths(const QString& path) override;
    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The control dial, stored with the element's properties, becomes the file's.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    using KyMorph::apply;

public slots:
    void setMap(KyMap* map);
    void invertMap(bool onOff);
    KyMap* getMap() const;
    // "Control": 0 to 1, clamped, shown as a percentage.
    KyFloatProperty* getControlChannel() const;
    bool isMapInverted() const;

protected:
    unsigned int apply(KyVertexMesh& mesh, KyMorphDeltas& deltas, float value) override;

private:
    // Takes the map without announcing it; a file's map arrives this way.
    void holdMap(KyMap* map);

    struct Private;
    std::unique_ptr<Private> d;
};
