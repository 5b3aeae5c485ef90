#pragma once

#include "base/kycoreexport.h"
#include "base/kyguid.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QString>

class KyClassFactory;

// The ordered list of every class factory of the running system: the core's, registered while the
// library loads, then each plug-in's in load order. Nothing is ever removed, and lookups return
// the earliest match, so a built-in class is always found before a plug-in class that reuses its
// name or identifier.
class KYCORE_EXPORT KyCoreFactories
{
public:
    static void addClassFactory(const KyClassFactory* factory);
    static int numClassFactories();
    static const KyClassFactory* getClassFactory(int index);
    static QListIterator<const KyClassFactory*> classFactoryIterator();

    // Exact, case-sensitive class name; null when no factory makes that class.
    static const KyClassFactory* findClassFactory(const QString& className);
    // All 16 bytes; the zero identifier finds no factory.
    static const KyClassFactory* findClassFactory(const KyGUID& classId);

private:
    KyCoreFactories() = delete;
};
