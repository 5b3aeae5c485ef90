#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("rigging/kymodifier.h")

class KyModifier;

// What a node carries besides its transform: the stack of modifiers that deform its shape. The
// object owns its modifiers, as its element children and Qt children.
class KYCORE_EXPORT KyObject : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyObject();
    ~KyObject() override;

public slots:
    // Inserts at index when it lies inside the stack, else appends; 0x60 for no modifier, 0 and
    // no change for one already stacked, 0x52 for a name another modifier has.
    unsigned int addModifier(KyModifier* modifier, int index = -1);
    // The first modifier of the stack whose object name is name.
    virtual KyModifier* findModifier(const QString& name) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
