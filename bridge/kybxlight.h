#pragma once

#include "kybxplacednode.h"

#include <QtCore/QString>

class KyDistantLight;
class KyNode;

// A light of the scene; spot, point and head lights are distant lights. Its label is taken as it
// is, even when empty.
class KyBxLight : public KyBxPlacedNode<IKyBxLight>
{
public:
    explicit KyBxLight(KyNode* light);

    const unsigned short* getLabel() override;
    bool isOn() override;
    int getLightType() override;
    float getIntensity() override;
    float getSpreadAngle() override;
    void getColor(float rgb[3]) override;

private:
    KyDistantLight* m_distant;
    QString m_label;
};
