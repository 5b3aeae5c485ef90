/*
 * Collects Qt's log messages while a KyMessageCatcher lives, so that they can be queried by
 * severity. Qt takes a plain function as handler, so the list and settings are shared by the whole
 * file, and a second catcher made meanwhile would empty the first one's list.
 */
#include "kymessagecatcher.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

struct KyCaughtMessage
{
    QtMsgType type;
    QString text;
};

QMutex kyCatcherMutex;
QList<KyCaughtMessage> kyCaught;
QtMessageHandler kyCatcherPrevious = nullptr;
bool kyCatcherForward = false;

void kyCatcherHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The lock ends with this block, so the previous handler runs without holding up other
        // threads.
        QMutexLocker lock(&kyCatcherMutex);
        kyCaught.append({type, text});
    }
    if (kyCatcherForward && kyCatcherPrevious)
        kyCatcherPrevious(type, context, text);
}

QStringList kyCatcherTexts(bool (*accept)(QtMsgType))
{
    QMutexLocker lock(&kyCatcherMutex);
    QStringList result;
    for (const KyCaughtMessage& m : kyCaught) {
        if (accept(m.type))
            result.append(m.text);
    }
    return result;
}

} // namespace

KyMessageCatcher::KyMessageCatcher(bool forward)
{
    QMutexLocker lock(&kyCatcherMutex);
    kyCaught.clear();
    kyCatcherForward = forward;
    // Installed under the lock: a message from another thread waits in the handler until the
    // previous one is stored.
    kyCatcherPrevious = qInstallMessageHandler(kyCatcherHandler);
}

KyMessageCatcher::~KyMessageCatcher()
{
    // The old handler returns before the state is cleared.
    qInstallMessageHandler(kyCatcherPrevious);
    QMutexLocker lock(&kyCatcherMutex);
    kyCatcherPrevious = nullptr;
    kyCaught.clear();
}

QStringList KyMessageCatcher::debugs() const
{
    return kyCatcherTexts([](QtMsgType t) { return t == QtDebugMsg || t == QtInfoMsg; });
}

QStringList KyMessageCatcher::warnings() const
{
    return kyCatcherTexts([](QtMsgType t) { return t == QtWarningMsg || t == QtCriticalMsg; });
}

// Fatal messages are listed here but in neither debugs() nor warnings().
QStringList KyMessageCatcher::all() const
{
    return kyCatcherTexts([](QtMsgType) { return true; });
}

void KyMessageCatcher::clear()
{
    QMutexLocker lock(&kyCatcherMutex);
    kyCaught.clear();
}
