#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// Base of the layers of a layered image. The image manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyImageLayer : public QObject
{
    Q_OBJECT
public:
    explicit KyImageLayer(QObject* parent = nullptr);
    ~KyImageLayer() override;
};
