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

signals:
    // When the viewport manager makes the tool the active one, and when another takes its place.
    void activated();
    void deactivated();
};
