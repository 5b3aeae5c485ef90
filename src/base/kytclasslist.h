#pragma once

#include "base/kyclassfactory.h"

#include <QtCore/QLatin1String>
#include <QtCore/QList>
#include <QtCore/QString>

// The class-wide list of factories a manager is handed. It exists from the moment it is first
// used, so factories can be handed over while the libraries load, before any manager object is
// made. Owner only tells the lists apart; call it from the owner's own source file so that every
// library reaches the one list of the core.
template <class Owner>
class KyTClassList
{
public:
    static QList<const KyClassFactory*>& list()
    {
        static QList<const KyClassFactory*> factories;
        return factories;
    }

    // The index of the first factory of the class named exactly className, else -1.
    static int indexOf(const QString& className)
    {
        const QList<const KyClassFactory*>& factories = list();
        for (int i = 0; i < factories.size(); ++i) {
            if (QLatin1String(factories.at(i)->className()) == className)
                return i;
        }
        return -1;
    }

    // A null factory or one already listed is not added again.
    static bool add(const KyClassFactory* factory)
    {
        if (!factory || list().contains(factory))
            return false;
        list().append(factory);
        return true;
    }
};
