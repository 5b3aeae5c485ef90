#pragma once

#include "base/kycoreexport.h"
#include "base/kyelementdata.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

Q_MOC_INCLUDE("rigging/kyposerikchain.h")

class KyPoserIKChain;

// The reaching chains of an imported figure, kept on the figure under the item name
// "PoserIKChains". The item owns its chains.
class KYCORE_EXPORT KyPoserIKChains : public KyElementData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoserIKChains();
    ~KyPoserIKChains() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    int getNumChains() const;
    // Null out of range.
    KyPoserIKChain* getChain(int i) const;
    void addChain(KyPoserIKChain* chain);

private:
    // Children of the item, so they go with it; guarded, as a script may delete one.
    QList<QPointer<KyPoserIKChain>> m_chains;
};
