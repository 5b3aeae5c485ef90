#pragma once

#include "kybxplacednode.h"

#include <QtCore/QString>

class KyNode;

// A camera of the scene; its label is taken as it is, even when empty.
class KyBxCamera : public KyBxPlacedNode<IKyBxCamera>
{
public:
    explicit KyBxCamera(KyNode* camera);

    const unsigned short* getLabel() override;
    float getFocalLength() override;

private:
    QString m_label;
};
