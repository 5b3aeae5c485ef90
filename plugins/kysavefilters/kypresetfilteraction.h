#pragma once

#include "actions/kysavefilteraction.h"

// The menu action of a preset filter: its tool tip carries its key, kept in step when the key
// changes.
class KyPresetFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    explicit KyPresetFilterAction(const char* filterClassName);
    ~KyPresetFilterAction() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
