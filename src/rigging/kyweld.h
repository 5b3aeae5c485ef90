#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QPointer>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")

class KyBone;
class KyPolyWeld;

// A weld of a figure: the welded bone's mesh is held onto its target bone's along their common
// border. The skeleton lists its welds and updates them after itself.
class KYCORE_EXPORT KyWeld : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWeld();
    KyWeld(KyBone* weldBone, KyBone* targetBone);
    ~KyWeld() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    // Brings both bones' meshes up to date, the welded one first, then closes the seam; nothing
    // until both bones are set.
    void update(bool isRender);
    // Null until the first update with both bones.
    KyPolyWeld* getPolyWeld() const;

public slots:
    void setWeldBone(KyBone* bone);
    void setTargetBone(KyBone* bone);
    KyBone* getWeldBone() const;
    KyBone* getTargetBone() const;

signals:
    void weldBoneChanged();
    void targetBoneChanged();

private:
    void initialize();
    // A change of either bone makes the next update weld anew.
    bool replaceBone(QPointer<KyBone>& slot, KyBone* bone);

    bool m_initialized = false;
    // Not owned: the scene deletes bones.
    QPointer<KyBone> m_weldBone;
    QPointer<KyBone> m_targetBone;
    std::unique_ptr<KyPolyWeld> m_polyWeld;
};
