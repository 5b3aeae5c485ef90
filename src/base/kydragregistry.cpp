#include "base/kydragregistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMimeData>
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

// Whether a drag is over this program's windows, or has been since its last drop, and the
// payload of another program last reported in it. The toolkit tells a window when a drag comes in
// or drops there; a drag that leaves the windows may come back, and is the same drag then.
class KyDragWatch : public QObject
{
public:
    bool inDrag = false;
    const QMimeData* toldData = nullptr;
    QByteArray toldPayload;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::DragEnter || type == QEvent::Drop) && watched->isWindowType()) {
            if (type == QEvent::DragEnter) {
                inDrag = true;
            } else {
                // The drop itself still belongs to the drag: it ends once the drop was handled.
                QMetaObject::invokeMethod(this, [this]() {
                    inDrag = false;
                    toldData = nullptr;
                    toldPayload.clear();
                }, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

KyDragWatch& kyDragWatch()
{
    static KyDragWatch watch;
    return watch;
}

void kyWatchDrags()
{
    QCoreApplication::instance()->installEventFilter(&kyDragWatch());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(kyWatchDrags)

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

void KyDragRegistry::reportForeign(const QMimeData* data, const QByteArray& payload, const char* message)
{
    KyDragWatch& watch = kyDragWatch();
    if (watch.inDrag && data == watch.toldData && payload == watch.toldPayload)
        return;
    if (watch.inDrag) {
        watch.toldData = data;
        watch.toldPayload = payload;
    }
    qWarning("%s", message);
}
