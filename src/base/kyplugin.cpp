/*
 * Stores a plug-in's descriptive fields and its list of factories behind a private pointer. The
 * constructor fills all but the file name and the factories, which arrive through setFileName()
 * and addClassFactory(); the getters read the current values.
 */
#include "base/kyplugin.h"

#include "base/kyscriptownership.h"

#include <new>

struct KyPlugin::Private
{
    unsigned long version = 0;
    QString name;
    QString description;
    QString author;
    QString fileName;
    // Kept in the order added; the destructor frees the list but not the factories it points to.
    QList<KyClassFactory*> factories;
};

KyPlugin::KyPlugin(const QString& name, const QString& author, const QString& description,
                   unsigned long version)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->name = name;
    d->author = author;
    d->description = description;
    d->version = version;
    // A plug-in's description is static in its library.
    KyScriptOwnership::keep(this);
}

KyPlugin::~KyPlugin()
{
    delete d;
}

void KyPlugin::addClassFactory(KyClassFactory* factory)
{
    d->factories.append(factory);
}

QListIterator<KyClassFactory*> KyPlugin::getFactories() const
{
    // The iterator holds its own copy of the list, so a factory added later does not appear in it.
    return QListIterator<KyClassFactory*>(d->factories);
}

QString KyPlugin::getName() const
{
    return d->name;
}

QString KyPlugin::getDescription() const
{
    return d->description;
}

QString KyPlugin::getAuthor() const
{
    return d->author;
}

QString KyPlugin::getFilename() const
{
    return d->fileName;
}

unsigned long KyPlugin::getVersion() const
{
    return d->version;
}

QString KyPlugin::getVersionString() const
{
    const unsigned long v = d->version;
    return QStringLiteral("%1.%2.%3.%4")
        .arg((v >> 24) & 0xFF)
        .arg((v >> 16) & 0xFF)
        .arg((v >> 8) & 0xFF)
        .arg(v & 0xFF);
}

// Does nothing by default, like shutdown(), so a plug-in overrides just what it needs.
void KyPlugin::startup()
{
}

void KyPlugin::shutdown()
{
}

void KyPlugin::setFileName(const QString& fileName)
{
    d->fileName = fileName;
}

void KyPlugin::setDescription(const QString& description)
{
    d->description = description;
}

void KyPlugin::setAuthor(const QString& author)
{
    d->author = author;
}

void KyPlugin::setVersion(unsigned long version)
{
    d->version = version;
}
