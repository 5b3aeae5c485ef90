#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

class KyElement;
class KyProperty;
class KyPropertyGroup;

// A group of an element's property tree, as the interface shows properties in folders.
class KyBxPropertyGroup : public KyBxAdapter<IKyBxPropertyGroup>
{
public:
    explicit KyBxPropertyGroup(KyPropertyGroup* group);
    // The first group of the element's tree, null when it has none.
    static IKyBxPropertyGroup* first(KyElement* element);
    static IKyBxPropertyGroup* make(KyPropertyGroup* group);

    const char* getName() override;
    IKyBxPropertyGroup* getNextSibling() override;
    IKyBxPropertyGroup* getFirstChild() override;
    int getNumProperties() override;
    IKyBxProperty* getProperty(int index) override;

private:
    KyPropertyGroup* m_group;
    QList<KyProperty*> m_properties;
    QByteArray m_name;
};
