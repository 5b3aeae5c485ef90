#pragma once

#include "base/kycoreexport.h"
#include "base/kycustomdata.h"

Q_MOC_INCLUDE("elements/kyelement.h")

class KyElement;

// Custom data of a scene element. The element it is attached to becomes its owner and deletes it
// with itself.
class KYCORE_EXPORT KyElementData : public KyCustomData
{
    Q_OBJECT
    friend class KyElement;

public:
    KyElementData(const char* name, bool persistent);
    ~KyElementData() override;

public slots:
    // Null until the item is attached.
    KyElement* getOwner() const;

private:
    void setOwner(KyElement* owner);

    KyElement* m_owner = nullptr;
};
