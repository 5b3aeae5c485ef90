#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QObject>

class KyElement;

// Walks the properties of an element, and for a node also those of its object and of each of the
// object's modifiers, to find, add or delete keys. One instance serves the whole program.
class KYCORE_EXPORT KyKeyData : public QObject
{
    Q_OBJECT
public:
    static KyKeyData* instance();

    // With previous, a key before time that lies after target becomes the target; otherwise a key
    // after time that lies before target.
    void findKeyTime(KyElement* element, KyTime time, KyTime& target, bool previous) const;
    // Every float and int property gets a key at the scene's time holding the value it has.
    void addKeys(KyElement* element) const;
    // Every property loses its keys at the scene's time.
    void deleteKeys(KyElement* element) const;

private:
    KyKeyData();
};
