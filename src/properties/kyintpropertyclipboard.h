#pragma once

#include "base/kycoreexport.h"
#include "properties/kyintkeyarray.h"
#include "properties/kypropertyclipboard.h"

class KyIntProperty;

// The keys of an int property (time and value), copied when the clipboard is made, for pasting
// onto another int property. Selections are not copied.
class KYCORE_EXPORT KyIntPropertyClipboard : public KyPropertyClipboard
{
    Q_OBJECT
public:
    explicit KyIntPropertyClipboard(const KyIntProperty* source);
    ~KyIntPropertyClipboard() override;

    const KyIntKeyArray& getKeys() const;

public slots:
    // Replaces the target's keys with the copied ones; 0x60 for a target that is no int property.
    unsigned int paste(KyProperty* prop) override;

private:
    KyIntKeyArray m_keys;
};
