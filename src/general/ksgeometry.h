#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;

// The scripts' static object "Geometry": conversion of a node's geometry to subdivision surfaces.
class KYCORE_EXPORT KSGeometry : public QObject
{
    Q_OBJECT
public:
    KSGeometry();
    ~KSGeometry() override;

public slots:
    // The error code of KySubDShape::convertToSubD, at level 1 or the level given.
    QVariant convertToSubD(KyNode* node);
    QVariant convertToSubD(KyNode* node, int defaultLevel);
};
