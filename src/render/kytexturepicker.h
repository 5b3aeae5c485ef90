#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// Base of the ways a user picks a texture for an image property. The image manager receives every
// factory whose class derives from it.
class KYCORE_EXPORT KyTexturePicker : public QObject
{
    Q_OBJECT
public:
    explicit KyTexturePicker(QObject* parent = nullptr);
    ~KyTexturePicker() override;
};
