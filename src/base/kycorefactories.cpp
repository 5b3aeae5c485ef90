#include "base/kycorefactories.h"

#include "base/kyclassfactory.h"

#include <QtCore/QDebug>

#include <unordered_map>
#include <unordered_set>

namespace {

struct KyCoreFactoriesList
{
    QList<const KyClassFactory*> factories;
    std::unordered_set<const KyClassFactory*> members;
    // The first factory registered under each name and identifier; later ones never replace it.
    std::unordered_map<QString, const KyClassFactory*> byName;
    std::unordered_map<KyGUID, const KyClassFactory*> byId;
};

// Made on first use: the first factory to register, while the library loads, creates it, so it
// exists before any factory is added and outlives them all at exit.
KyCoreFactoriesList& kyCoreFactoriesList()
{
    static KyCoreFactoriesList list;
    return list;
}

} // namespace

void KyCoreFactories::addClassFactory(const KyClassFactory* factory)
{
    if (!factory) {
        qWarning("NULL factory pointer passed to KyCoreFactories::addClassFactory()");
        return;
    }
    KyCoreFactoriesList& list = kyCoreFactoriesList();
    if (!list.members.insert(factory).second) {
        qWarning("Duplicate factory pointer passed to KyCoreFactories::addClassFactory()");
        return;
    }
    list.factories.append(factory);
    list.byName.try_emplace(QString::fromLatin1(factory->className()), factory);
    // The zero identifier is what every malformed identifier text parses to: it must find nothing,
    // whatever factory was registered without an identifier of its own.
    if (!factory->classID().isNull())
        list.byId.try_emplace(factory->classID(), factory);
}

int KyCoreFactories::numClassFactories()
{
    return int(kyCoreFactoriesList().factories.size());
}

const KyClassFactory* KyCoreFactories::getClassFactory(int index)
{
    const KyCoreFactoriesList& list = kyCoreFactoriesList();
    if (index < 0 || index >= list.factories.size()) {
        qWarning("Index out of range in KyCoreFactories::getClassFactory()");
        return nullptr;
    }
    return list.factories.at(index);
}

QListIterator<const KyClassFactory*> KyCoreFactories::classFactoryIterator()
{
    return QListIterator<const KyClassFactory*>(kyCoreFactoriesList().factories);
}

const KyClassFactory* KyCoreFactories::findClassFactory(const QString& className)
{
    const KyCoreFactoriesList& list = kyCoreFactoriesList();
    const auto it = list.byName.find(className);
    return it == list.byName.end() ? nullptr : it->second;
}

const KyClassFactory* KyCoreFactories::findClassFactory(const KyGUID& classId)
{
    const KyCoreFactoriesList& list = kyCoreFactoriesList();
    const auto it = list.byId.find(classId);
    return it == list.byId.end() ? nullptr : it->second;
}
