/*
 * Shows one core property to the host. The constructor copies the label and the controller list,
 * so count and indices agree for the adapter's life, while name and value are read from the core
 * at each call. Ids live in one table shared by the adapters and keyed by the core object's
 * address, so two adapters of one property answer the same id.
 */
#include "kybxproperty.h"

#include "kybxerclink.h"
#include "kybxnode.h"

#include "properties/kycontroller.h"
#include "properties/kyerclink.h"
#include "properties/kyproperty.h"

#include <QtCore/QHash>

namespace {

// Identifiers handed out in the order the host first meets the properties: equal for one
// property, different for different ones, and independent of where the objects lie in memory.
QHash<const KyProperty*, int>& kyBxPropertyIds()
{
    static QHash<const KyProperty*, int> ids;
    return ids;
}

} // namespace

KyBxProperty::KyBxProperty(KyProperty* property) : m_property(property), m_label(property->getLabel())
{
    const int count = property->getNumControllers();
    for (int i = 0; i < count; ++i)
        m_controllers << property->getController(i);
}

IKyBxProperty* KyBxProperty::make(KyProperty* property)
{
    return property ? kyBxMake<KyBxProperty>(property) : nullptr;
}

void KyBxProperty::forgetIds()
{
    // The keys are bare addresses: if the table outlived the scene, a new property placed at an
    // old address would inherit the old id.
    kyBxPropertyIds().clear();
}

const unsigned short* KyBxProperty::getLabel()
{
    return KyBxNode::utf16(m_label);
}

const char* KyBxProperty::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        // The member keeps the converted bytes alive after the return; the next call replaces
        // them, so an earlier pointer should not be used after it.
        m_name = m_property->getName().toLocal8Bit();
        return m_name.constData();
    });
}

bool KyBxProperty::getValueInfo(KyBxChannelInfo* info)
{
    return kyBxGuard(false, [&]() { return KyBxNode::channelInfo(m_property, info); });
}

int KyBxProperty::getNumControllers()
{
    return int(m_controllers.size());
}

IKyBxERCLink* KyBxProperty::getERCLink(int index)
{
    return kyBxGuard<IKyBxERCLink*>(nullptr, [&]() -> IKyBxERCLink* {
        if (index < 0 || index >= m_controllers.size())
            return nullptr;
        // The index runs over all controllers, not just the links: with three controllers of which
        // the second is a link, index 1 gives an adapter and 0 and 2 give null.
        auto* link = qobject_cast<KyERCLink*>(m_controllers.at(index));
        return link ? kyBxMake<KyBxERCLink>(link) : nullptr;
    });
}

int KyBxProperty::getId()
{
    return kyBxGuard(-1, [this]() {
        QHash<const KyProperty*, int>& ids = kyBxPropertyIds();
        auto it = ids.constFind(m_property);
        if (it != ids.constEnd())
            return it.value();
        // The first property gets 1, the next 2. Entries are never removed singly, so size + 1
        // cannot repeat an id still in the table.
        const int id = int(ids.size()) + 1;
        ids.insert(m_property, id);
        return id;
    });
}
