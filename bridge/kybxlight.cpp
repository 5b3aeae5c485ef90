/*
 * Answers the host's questions about one light node. The constructor copies the label and casts
 * the node to KyDistantLight once, while the other class tests are made on m_node at each call. A
 * question that the light's class cannot answer gets 0 or false, and getColor then leaves the
 * array as it was.
 */
#include "kybxlight.h"

#include "kybxnode.h"

#include "elements/kydistantlight.h"
#include "elements/kylight.h"
#include "elements/kypointlight.h"
#include "elements/kyspotlight.h"
#include "properties/kyfloatproperty.h"

#include <QtGui/QColor>

KyBxLight::KyBxLight(KyNode* light)
    : KyBxPlacedNode(light), m_distant(qobject_cast<KyDistantLight*>(light)), m_label(light->getLabel())
{
}

const unsigned short* KyBxLight::getLabel()
{
    return KyBxNode::utf16(m_label);
}

bool KyBxLight::isOn()
{
    return kyBxGuard(false, [this]() {
        auto* light = qobject_cast<KyLight*>(m_node);
        return light && light->isOn();
    });
}

// The narrower classes are tested first: a spot light is a distant light too, so testing m_distant
// first would report it as KyBxDistantLight.
int KyBxLight::getLightType()
{
    if (qobject_cast<KyPointLight*>(m_node))
        return KyBxPointLight;
    if (qobject_cast<KySpotLight*>(m_node))
        return KyBxSpotLight;
    return m_distant ? KyBxDistantLight : KyBxOtherLight;
}

float KyBxLight::getIntensity()
{
    return kyBxGuard(0.0f, [this]() { return m_distant ? float(m_distant->getIntensity()) : 0.0f; });
}

float KyBxLight::getSpreadAngle()
{
    return kyBxGuard(0.0f, [this]() {
        auto* spot = qobject_cast<KySpotLight*>(m_node);
        // A light that is not a spot and a spot without this control both end up as 0.
        KyFloatProperty* spread = spot ? spot->getSpreadAngleControl() : nullptr;
        return spread ? float(spread->getValue()) : 0.0f;
    });
}

void KyBxLight::getColor(float rgb[3])
{
    kyBxGuardVoid([&]() {
        if (auto* light = qobject_cast<KyLight*>(m_node))
            KyBxNode::color(light->getDiffuseColor(), rgb);
    });
}

