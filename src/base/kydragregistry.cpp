#include "base/kydragregistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>

namespace {

struct KyDragRegistryTable
{
    QMutex mutex;
    // Only the objects of drags in progress or just ended: a handful.
    QHash<quint32, QPointer<QObject>> objects;
    quint32 last = 0;
};

KyDragRegistryTable& kyDragRegistryTable()
{
    static KyDragRegistryTable table;
    return table;
}

} // namespace

const QByteArray& KyDragRegistry::runToken()
{
    static const QByteArray token = QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                    QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return token;
}

quint32 KyDragRegistry::handleFor(QObject* object)
{
    if (!object)
        return 0;
    KyDragRegistryTable& table = kyDragRegistryTable();
    QMutexLocker lock(&table.mutex);
    quint32 found = 0;
    // Handles of deleted objects go, so that a long run does not grow with every drag.
    for (auto at = table.objects.begin(); at != table.objects.end();) {
        if (at.value().isNull()) {
            at = table.objects.erase(at);
            continue;
        }
        if (at.value() == object)
            found = at.key();
        ++at;
    }
    if (found)
        return found;
    if (++table.last == 0)
        table.last = 1;
    table.objects.insert(table.last, object);
    return table.last;
}

QObject* KyDragRegistry::resolve(quint32 handle)
{
    if (handle == 0)
        return nullptr;
    KyDragRegistryTable& table = kyDragRegistryTable();
    QMutexLocker lock(&table.mutex);
    return table.objects.value(handle).data();
}

bool KyDragRegistry::isOwnSource(const QObject* source)
{
    return source && source->isWidgetType();
}
