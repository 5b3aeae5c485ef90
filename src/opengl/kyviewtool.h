#pragma once

#include "base/kycoreexport.h"
#include "base/kybase.h"

// Base of the viewport tools (pick, move, rotate ...). The viewport manager receives every factory
// whose class derives from it.
class KYCORE_EXPORT KyViewTool : public KyBase
{
    Q_OBJECT
public:
    explicit KyViewTool(QObject* parent = nullptr);
    ~KyViewTool() override;
};
