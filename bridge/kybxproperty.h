#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class KyController;
class KyProperty;

// An animatable value with its controllers; ERC links among them reach the host.
class KyBxProperty : public KyBxAdapter<IKyBxProperty>
{
public:
    explicit KyBxProperty(KyProperty* property);
    // A new adapter of the property, null for a null property.
    static IKyBxProperty* make(KyProperty* property);
    // Identifiers start over with the next scene, whose properties are new objects.
    static void forgetIds();

    const unsigned short* getLabel() override;
    const char* getName() override;
    bool getValueInfo(KyBxChannelInfo* info) override;
    int getNumControllers() override;
    IKyBxERCLink* getERCLink(int index) override;
    int getId() override;

private:
    KyProperty* m_property;
    QString m_label;
    QList<KyController*> m_controllers;
    QByteArray m_name;
};
