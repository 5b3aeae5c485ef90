#pragma once

#include "base/kycoreexport.h"
#include "rigging/kywsmodifier.h"

#include <memory>

class KyPoserWeldLoadList;

// The weld modifier of old files: a list of node pairs kept in the scene. Once its file is read
// it hands each pair of bones to the first bone's skeleton as a weld and leaves the scene. It
// deforms nothing and is never saved.
class KYCORE_EXPORT KyPoserWeld : public KyWSModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoserWeld();
    ~KyPoserWeld() override;

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The list of the read under way, or null.
    const KyPoserWeldLoadList* getLoadList() const;

private:
    void startList(int fixedCount);

    std::unique_ptr<KyPoserWeldLoadList> m_loadList;
};
