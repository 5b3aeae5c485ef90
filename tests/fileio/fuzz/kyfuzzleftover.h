#pragma once

// What an input made of the object model and left alive, seen through the toolkit's hooks on the
// making and the destruction of every object (exported by the toolkit's core library for
// debugging tools). A target watches while it reads an input and asks afterwards: objects that
// outlive their input without an owner of the run are what a run of many inputs piles up.
#include "base/kybase.h"
#include "base/kymessageservice.h"
#include "fileio/kyinfile.h"
#include "properties/kypropertygroup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include "kyfuzzstart.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QtGlobal>

#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

extern quintptr qtHookData[];

namespace kyfuzzleftover {

enum : int { kyHookAddObject = 3, kyHookRemoveObject = 4 };

inline std::unordered_set<QObject*>& made()
{
    static std::unordered_set<QObject*> objects;
    return objects;
}

inline bool& watching()
{
    static bool on = false;
    return on;
}

inline void onAdd(QObject* object)
{
    if (watching())
        made().insert(object);
}

inline void onRemove(QObject* object)
{
    made().erase(object);
}

} // namespace kyfuzzleftover

// Installs the hooks; call once, before the first watch.
inline void kyFuzzInstallLeftOverHooks()
{
    qtHookData[kyfuzzleftover::kyHookAddObject] = reinterpret_cast<quintptr>(&kyfuzzleftover::onAdd);
    qtHookData[kyfuzzleftover::kyHookRemoveObject] = reinterpret_cast<quintptr>(&kyfuzzleftover::onRemove);
}

// Forgets what was seen before and watches what is made from now on.
inline void kyFuzzWatchMade()
{
    kyfuzzleftover::made().clear();
    kyfuzzleftover::watching() = true;
}

// Stops watching; the model objects made since kyFuzzWatchMade() that are still alive. A group
// that a property tree keeps is the tree's: a path once named has its group for the run.
inline QList<KyBase*> kyFuzzModelObjectsLeft()
{
    kyfuzzleftover::watching() = false;
    QList<KyBase*> left;
    for (QObject* object : kyfuzzleftover::made()) {
        auto* model = qobject_cast<KyBase*>(object);
        const auto* group = qobject_cast<const KyPropertyGroup*>(object);
        if (model && !(group && group->getTree()))
            left.append(model);
    }
    kyfuzzleftover::made().clear();
    return left;
}

// Deletes, of objects an input left, those that no one keeps, by the reader's rule for what a failed
// read defined: what a whole read defines and no one refers to, which a run of many inputs would
// pile up as well. Only objects allocated on their own go, never members of others.
inline void kyFuzzDeleteUntaken(const QList<KyBase*>& left)
{
    QList<QPointer<KyBase>> owned;
    for (KyBase* object : left) {
        if (__sanitizer_get_ownership(object))
            owned.append(object);
    }
    KyInFile::deleteUntaken(owned);
}

// Prints what was left, for the report of an input that fails: each object with where it was
// made, the first few in full.
inline void kyFuzzPrintLeft(const QList<KyBase*>& left)
{
    std::fprintf(stderr, "%lld objects of the model outlived the input:\n", static_cast<long long>(left.size()));
    int described = 0;
    for (KyBase* object : left) {
        std::fprintf(stderr, "  %s \"%s\"\n", object->metaObject()->className(), qPrintable(object->objectName()));
        if (described++ < 3)
            __asan_describe_address(object);
    }
}

// The start of a target that reads native files into a root of its own, in folder: the seeds are
// written and read once, so that what the core makes once for the run is made before any watch.
inline void kyFuzzStartReading(void (*writeSeeds)(const QString& folder), bool (*read)(const QString& path),
                               const QString& folder)
{
    const QString seeds = folder + QStringLiteral("/warm_%1").arg(qint64(getpid()));
    writeSeeds(seeds);
    kyFuzzStart(writeSeeds, QStringLiteral("kav"));
    for (const QString& name : QDir(seeds).entryList(QDir::Files))
        read(seeds + QLatin1Char('/') + name);
    QDir(seeds).removeRecursively();
    kyFuzzInstallLeftOverHooks();
}

// One input, written as a native file into folder and read through read (true when the read was
// whole), watched: a read that failed must leave nothing alive of what it made. A whole file may
// define objects that nothing names, and a root of the target takes only its own; they go.
inline void kyFuzzReadWatched(bool (*read)(const QString& path), const uint8_t* data, size_t size, const QString& folder)
{
    KyMessageService::clearRequests();
    const QString path = folder + QStringLiteral("/input_%1.kav").arg(qint64(getpid()));
    if (!kyFuzzWriteInput(path, data, size))
        return;
    kyFuzzWatchMade();
    const bool whole = read(path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<KyBase*> left = kyFuzzModelObjectsLeft();
    if (!whole && !left.isEmpty()) {
        kyFuzzPrintLeft(left);
        std::abort();
    }
    kyFuzzDeleteUntaken(left);
}
