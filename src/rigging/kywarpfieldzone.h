#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <QtCore/QPointer>

#include <memory>

Q_MOC_INCLUDE("base/kynaturalspline.h")
Q_MOC_INCLUDE("rigging/kywarpfield.h")

class KyNaturalSpline;
class KyWarpField;

// The region a warp field acts on: the unit sphere of its own frame. Its falloff curve maps the
// distance from the centre (0 there, 1 on the sphere) to a vertex's weight.
class KYCORE_EXPORT KyWarpFieldZone : public KyNode
{
    Q_OBJECT
    friend class KyWarpField;

public:
    Q_INVOKABLE KyWarpFieldZone();
    ~KyWarpFieldZone() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The properties become the ones the file listed among the node's own.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    void drawGeometry(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;
    KyBox3 getLocalBoundingBox() override;
    KyOrientedBox3 getLocalOrientedBox() override;

public slots:
    KyWarpField* getWarpField() const;
    KyNaturalSpline* getSpline() const;
    KyFloatProperty* getOpacityControl() const;

private slots:
    void removeWarpField();

private:
    void takeSpline(KyNaturalSpline* spline);
    void takeOpacity(KyBase* opacity);

    // Set by the warp field as it takes this zone and lets go of it.
    QPointer<KyWarpField> m_warpField;
    struct Private;
    std::unique_ptr<Private> d;
};
