#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelementclipboard.h"
#include "elements/kymodcopyitem.h"

#include <QtCore/QList>

class KyObject;

// An object's property values and, per modifier of its stack, that modifier's values, to be
// pasted onto another object: each of its modifiers takes the values of the one of its name.
class KYCORE_EXPORT KyObjectClipboard : public KyElementClipboard
{
    Q_OBJECT
    friend class KyObject;

public:
    ~KyObjectClipboard() override;

    const QList<KyModCopyItem>& getModifierItems() const;

public slots:
    // 0x60 for null or an element that is not an object.
    unsigned int paste(KyElement* target) override;

protected:
    explicit KyObjectClipboard(const KyObject* object);

private:
    QList<KyModCopyItem> m_modifiers;
};
