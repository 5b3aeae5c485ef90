#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <QtCore/QPointer>

Q_MOC_INCLUDE("rigging/kywarpfield.h")

class KyWarpField;

// The rest position of a warp field's handle: the handle's motion relative to it is what the
// modifiers apply.
class KYCORE_EXPORT KyWarpFieldBase : public KyNode
{
    Q_OBJECT
    friend class KyWarpField;

public:
    Q_INVOKABLE KyWarpFieldBase();
    ~KyWarpFieldBase() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    void drawGeometry(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;
    KyBox3 getLocalBoundingBox() override;
    KyOrientedBox3 getLocalOrientedBox() override;

public slots:
    KyWarpField* getWarpField() const;

private slots:
    void removeWarpField();

private:
    QPointer<KyWarpField> m_warpField;
};
