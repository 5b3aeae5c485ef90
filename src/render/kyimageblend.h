#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// Base of the ways a layer is blended onto the layers below it. The image manager receives every
// factory whose class derives from it.
class KYCORE_EXPORT KyImageBlend : public QObject
{
    Q_OBJECT
public:
    explicit KyImageBlend(QObject* parent = nullptr);
    ~KyImageBlend() override;
};
