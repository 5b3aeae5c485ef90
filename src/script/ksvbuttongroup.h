#pragma once

#include "script/kybuttongroup.h"

// The scripts' button group that lays the buttons made in it out one below the other, in one column.
class KYCORE_EXPORT KSVButtonGroup : public KyButtonGroup
{
    Q_OBJECT
public:
    explicit KSVButtonGroup(KyWidget* parent);
    ~KSVButtonGroup() override;
};
