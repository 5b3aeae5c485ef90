#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// Base of the manipulators applied to an image component. The image manager receives every factory
// whose class derives from it.
class KYCORE_EXPORT KyImageManip : public QObject
{
    Q_OBJECT
public:
    explicit KyImageManip(QObject* parent = nullptr);
    ~KyImageManip() override;
};
