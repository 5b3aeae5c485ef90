/*
 * Collects properties as guarded pointers and deletes them in one go, either on a direct call or
 * when the followed scene emits sceneCleared. Callers come in through instance(), which also
 * brings the scene connection up to date.
 */
#include "elements/kyelementpropertydeleter.h"

#include "elements/kyscene.h"
#include "properties/kyproperty.h"

#include <new>

KyElementPropertyDeleter::KyElementPropertyDeleter()
{
    followScene();
}

KyElementPropertyDeleter::~KyElementPropertyDeleter() = default;

KyElementPropertyDeleter* KyElementPropertyDeleter::instance()
{
    static KyElementPropertyDeleter* const deleter = [] {
        auto* made = new (std::nothrow) KyElementPropertyDeleter;
        if (!made)
            throw QString(QStringLiteral("Out of Memory"));
        return made;
    }();
    // The scene may come after the deleter, and a scene may follow another.
    deleter->followScene();
    return deleter;
}

void KyElementPropertyDeleter::followScene()
{
    // Returning for a scene already followed avoids a second connection. m_scene turns null when
    // its scene is destroyed, so a new scene at the same address still gets connected.
    if (!kyScene || m_scene == kyScene)
        return;
    m_scene = kyScene;
    connect(kyScene, &KyScene::sceneCleared, this, &KyElementPropertyDeleter::deleteProperties);
}

void KyElementPropertyDeleter::addProperty(KyProperty* prop)
{
    if (prop)
        m_properties.append(prop);
}

bool KyElementPropertyDeleter::takeProperty(KyProperty* prop)
{
    return prop && m_properties.removeAll(prop) > 0;
}

bool KyElementPropertyDeleter::holds(const KyProperty* prop) const
{
    return prop && m_properties.contains(const_cast<KyProperty*>(prop));
}

int KyElementPropertyDeleter::getNumProperties() const
{
    return int(m_properties.size());
}

void KyElementPropertyDeleter::deleteProperties()
{
    // A property deleted while others go (a controller taking its source along) is skipped.
    const QList<QPointer<KyProperty>> properties = std::move(m_properties);
    // Emptied before the loop, so a property added while others are being deleted does not disturb
    // the iteration.
    m_properties.clear();
    for (const QPointer<KyProperty>& prop : properties)
        delete prop.data();
}
