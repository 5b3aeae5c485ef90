#pragma once

#include "base/kycoreexport.h"
#include "properties/kyfloatkeyarray.h"
#include "properties/kypropertyclipboard.h"

class KyFloatProperty;

// The keys of a float property, copied when the clipboard is made, for pasting onto another float
// property. Selections are not copied.
class KYCORE_EXPORT KyFloatPropertyClipboard : public KyPropertyClipboard
{
    Q_OBJECT
public:
    explicit KyFloatPropertyClipboard(const KyFloatProperty* source);
    ~KyFloatPropertyClipboard() override;

    const KyFloatKeyArray& getKeys() const;

public slots:
    // Replaces the target's keys with the copied ones; 0x60 for a target that is no float property.
    unsigned int paste(KyProperty* prop) override;

private:
    KyFloatKeyArray m_keys;
};
