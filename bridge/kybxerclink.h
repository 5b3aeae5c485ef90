#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>

class KyERCLink;

// A link that drives a property from another property's value.
class KyBxERCLink : public KyBxAdapter<IKyBxERCLink>
{
public:
    explicit KyBxERCLink(KyERCLink* link);

    const char* getName() override;
    float getAddend() override;
    float getScalar() override;
    int isDeltaAdd() override;
    IKyBxProperty* getProperty() override;

private:
    KyERCLink* m_link;
    QByteArray m_name;
};
