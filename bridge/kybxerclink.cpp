/*
 * Presents a KyERCLink to the host, reading the link again on each call under kyBxGuard with a
 * neutral fallback.
 */
#include "kybxerclink.h"

#include "kybxproperty.h"

#include "properties/kyerclink.h"
#include "properties/kynumericproperty.h"

KyBxERCLink::KyBxERCLink(KyERCLink* link) : m_link(link) {}

const char* KyBxERCLink::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        // The bytes stay in m_name so that the pointer outlives the call; the next getName
        // replaces them.
        m_name = m_link->getName().toLocal8Bit();
        return m_name.constData();
    });
}

float KyBxERCLink::getAddend()
{
    return kyBxGuard(0.0f, [this]() { return float(m_link->getAddend()); });
}

float KyBxERCLink::getScalar()
{
    return kyBxGuard(0.0f, [this]() { return float(m_link->getScalar()); });
}

int KyBxERCLink::isDeltaAdd()
{
    // Type value 0 gives 1 and any other type gives 0.
    return kyBxGuard(0, [this]() { return int(m_link->getType()) == 0 ? 1 : 0; });
}

IKyBxProperty* KyBxERCLink::getProperty()
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [this]() { return KyBxProperty::make(m_link->getProperty()); });
}
