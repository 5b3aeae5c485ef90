#pragma once

#include "base/kycoreexport.h"
#include "base/kybase.h"

// Base of the draw styles a user can choose for a viewport. The viewport manager receives every
// factory whose class derives from it.
class KYCORE_EXPORT KyUserDrawStyle : public KyBase
{
    Q_OBJECT
public:
    explicit KyUserDrawStyle(QObject* parent = nullptr);
    ~KyUserDrawStyle() override;
};
