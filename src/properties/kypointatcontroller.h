#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kymulticontroller.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyComponentController;
class KyFloatProperty;
class KyNode;

// Turns a node so that its axis, from its origin to its end point, aims at a target node,
// blended with the rotation the node's own keys give by a strength from 0 (the keys) to 1 (the
// full aim). It feeds the three angles into the node's rotation properties through component
// controllers, which then replace the keyed values. Every node owns at most one, made when its
// point-at property first names a target.
class KYCORE_EXPORT KyPointAtController : public KyMultiController
{
    Q_OBJECT
public:
    // The form a native file is read into.
    Q_INVOKABLE KyPointAtController();
    // Takes the node's point-at property as its strength.
    explicit KyPointAtController(KyNode* node);
    ~KyPointAtController() override;

    KyNode* getNode() const;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    KyNode* getTarget() const;
    // A target puts the component controllers at the ends of the node's rotation chains, made
    // where missing; no target takes them out again.
    void setTarget(KyNode* target);
    // Component 0, 1 or 2: the X, Y or Z rotation in degrees at tm; any other gives 0.
    double getValue(int component, KyTime tm) override;
    QString description() const override;

private:
    void calcRot(KyTime tm);
    KyFloatProperty* getRotationProperty(int component) const;
    void setStrengthProperty(KyFloatProperty* strength);
    void followTarget(KyNode* target);

    struct Private;
    std::unique_ptr<Private> d;
};
