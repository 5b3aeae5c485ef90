#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

Q_MOC_INCLUDE("properties/kyproperty.h")

class KyProperty;
class KyScene;

// Keeps the properties that a file's own properties displaced from their elements while the file
// is read, since objects of the same file may still refer to them, and deletes them when asked:
// at the end of the read, and when the scene is cleared. One serves the whole process.
class KYCORE_EXPORT KyElementPropertyDeleter : public QObject
{
    Q_OBJECT
public:
    // Made on first use and never deleted.
    static KyElementPropertyDeleter* instance();

    // Takes ownership.
    void addProperty(KyProperty* prop);
    // Gives ownership back; false when the property is not kept here.
    bool takeProperty(KyProperty* prop);
    bool holds(const KyProperty* prop) const;
    int getNumProperties() const;

public slots:
    void deleteProperties();

private:
    KyElementPropertyDeleter();
    ~KyElementPropertyDeleter() override;
    void followScene();

    QList<QPointer<KyProperty>> m_properties;
    QPointer<KyScene> m_scene;
};
