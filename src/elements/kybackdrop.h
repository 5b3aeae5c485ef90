#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QObject>

// The image or colour behind everything the viewports and renders show. The scene makes one when
// it is prepared and owns it.
class KYCORE_EXPORT KyBackdrop : public KyBase
{
    Q_OBJECT
public:
    explicit KyBackdrop(QObject* parent = nullptr);
    ~KyBackdrop() override;

signals:
    void drawnDataChanged();
};
