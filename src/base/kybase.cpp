/*
 * Implements the common root of the model objects: naming with a change signal, class checks
 * through Qt's meta-object, empty defaults for the load and save steps, and a process-wide parent
 * object. The QString overloads of setName and iskindof convert their text and call the const
 * char* ones, so a subclass's override of setName serves both. Persistent objects are children of
 * one holder object and are deleted by deletePersistentChildren or, at the latest, with the
 * holder.
 */
#include "base/kybase.h"

#include "base/kycorefactories.h"
#include "base/kyscriptownership.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

#include <cstring>

namespace {

// Made while the library loads; deleting it at unload deletes whatever children it still has.
struct KyBasePersistentHolder
{
    KyBasePersistentHolder()
        : object(new QObject)
    {
        object->setObjectName(QStringLiteral("PersistentParent"));
    }
    ~KyBasePersistentHolder() { delete object; }
    QObject* object;
};

KyBasePersistentHolder& kyBasePersistent()
{
    // Being local to the function, the holder is also ready for a static initialiser elsewhere
    // that runs before this file's own.
    static KyBasePersistentHolder holder;
    return holder;
}

// The holder exists from library load, not from first use.
const KyBasePersistentHolder& kyBasePersistentAtLoad = kyBasePersistent();

} // namespace

KyBase::KyBase(QObject* parent, const char* name)
    : QObject(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

KyBase::~KyBase() = default;

void KyBase::setName(const char* name)
{
    if (!name) {
        qWarning("NULL pointer passed to KyBase::setName()");
        return;
    }
    if (objectName().toUtf8() == QByteArray(name))
        return;
    setObjectName(QString::fromUtf8(name));
    // Receivers get the caller's pointer, which may belong to a temporary buffer, as in the
    // QString overload; one that keeps the text must copy it.
    emit nameChanged(name);
}

void KyBase::setName(const QString& name)
{
    // constData() is not null even for a null QString, so such a name clears the object's name
    // instead of raising the null warning.
    setName(name.toUtf8().constData());
}

void KyBase::startLoad(const KyInFile*)
{
}

void KyBase::loadSection(KyInFile*, short)
{
}

unsigned int KyBase::finishLoad(const KyInFile*)
{
    return 0;
}

void KyBase::postLoadFile(const KyInFile*)
{
}

void KyBase::setPointer(const KyInFile*, short, short, KyBase*)
{
}

void KyBase::setStorablePaths(const QString&)
{
}

void KyBase::save(KyOutFile*) const
{
}

bool KyBase::iskindof(const char* className) const
{
    return className && inherits(className);
}

bool KyBase::iskindof(const QString& className) const
{
    return iskindof(className.toLatin1().constData());
}

QString KyBase::getName() const
{
    return objectName();
}

KyBase* KyBase::assertCast(const char* className) const
{
    if (!className || !inherits(className))
        throw QString(tr("KyBase pointer cast assertion failed!"));
    return const_cast<KyBase*>(this);
}

const KyClassFactory* KyBase::getClassFactory() const
{
    return KyCoreFactories::findClassFactory(QString::fromLatin1(metaObject()->className()));
}

void KyBase::makePersistent()
{
    makePersistent(this);
}

void KyBase::makePersistent(QObject* object)
{
    if (object) {
        object->setParent(persistentParent());
        KyScriptOwnership::take(object);
    }
}

QObject* KyBase::persistentParent()
{
    (void)kyBasePersistentAtLoad;
    return kyBasePersistent().object;
}

void KyBase::deletePersistentChildren()
{
    // A deleted child leaves the parent's list, which moves the loop on; the parent itself stays
    // usable.
    QObject* parent = persistentParent();
    // A child's destructor may delete or add siblings, so take them one at a time.
    while (!parent->children().isEmpty())
        delete parent->children().constFirst();
}
