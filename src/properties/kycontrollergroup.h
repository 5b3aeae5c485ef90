#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QPointer>

class KyComponentController;
class KyFitToController;
class KyFloatProperty;

// The values a fit-to controller hands to its bone's X, Y and Z rotation properties (components 0
// to 2), and the component controllers that sit at the ends of those chains while the group lives.
class KYCORE_EXPORT KyControllerGroup
{
public:
    explicit KyControllerGroup(KyFitToController* owner);
    virtual ~KyControllerGroup();
    KyControllerGroup(const KyControllerGroup&) = delete;
    KyControllerGroup& operator=(const KyControllerGroup&) = delete;

    // Component 0, 1 or 2; any other gives 0.
    virtual float getValue(int component, KyTime tm) const;

protected:
    // A component controller reading component of the owner, named and put at the end of prop's
    // chain.
    KyComponentController* attach(KyFloatProperty* prop, int component);
    // Takes it out of prop's chain, which deletes it.
    static void detach(KyFloatProperty* prop, QPointer<KyComponentController>& component);

    KyFitToController* getOwner() const { return m_owner; }

private:
    float m_values[3] = {0.0f, 0.0f, 0.0f};
    KyFitToController* m_owner;
    // Owned by the rotation properties whose chains hold them.
    QPointer<KyComponentController> m_rotation[3];
};
