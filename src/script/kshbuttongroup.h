#pragma once

#include "script/kybuttongroup.h"

// The scripts' button group that lays the buttons made in it out side by side, in one row.
class KYCORE_EXPORT KSHButtonGroup : public KyButtonGroup
{
    Q_OBJECT
public:
    explicit KSHButtonGroup(KyWidget* parent);
    ~KSHButtonGroup() override;
};
