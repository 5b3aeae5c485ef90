#pragma once

#include "base/kycoreexport.h"
#include "shapes/kysubdshape.h"

#include <memory>

class KyIntProperty;
Q_MOC_INCLUDE("properties/kyintproperty.h")

// The subdivision shape of a stand-alone object: it subdivides the object's working copy to its
// viewport level, or to its render level for renders, and draws and renders the result. While the
// user drags a manipulator the viewports show the base mesh.
class KYCORE_EXPORT KySubDProp : public KySubDShape
{
    Q_OBJECT
public:
    Q_INVOKABLE KySubDProp();
    ~KySubDProp() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const override;
    void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const override;
    bool hasMultipleLOD() const override;

public slots:
    KyIntProperty* getInteractiveLevelControl() const;
    KyIntProperty* getRenderLevelControl() const;

protected:
    void finalize(KyNode& node, KyGeometry& geom, bool isRender) override;

private slots:
    void updateIALevel();
    void updateRLevel();
    void endManip();

private:
    void setLevelControl(bool render, KyIntProperty* level);

    struct Private;
    std::unique_ptr<Private> d;
};
