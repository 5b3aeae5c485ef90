/*
 * Builds an ordered list of named filters and hands them out by index. The constructors call
 * init() first, because the other methods dereference d without a check. newFilter() appends an
 * entry and the extension methods fill the last one, so a filter has to be made before its
 * extensions. addWriterFilters() runs that same pair of calls once for each writer.
 */
#include "fileio/kyfilefilter.h"

#include <new>

struct KyFileFilter::Private
{
    // Owned: deleted with the file filter.
    KyFilterList filters;
    int defaultFilter = -1;
};

KyFileFilter::KyFileFilter()
{
    init();
}

KyFileFilter::KyFileFilter(const QString& description, const QString& extension)
{
    init();
    newFilter(description);
    addExtension(extension);
}

KyFileFilter::KyFileFilter(const QString& description, const QStringList& extensions)
{
    init();
    newFilter(description);
    addExtensions(extensions);
}

KyFileFilter::~KyFileFilter()
{
    // The list holds plain pointers, so the filters must be deleted here, before d frees the list
    // itself.
    qDeleteAll(d->filters);
}

void KyFileFilter::init()
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString::fromLatin1("Out of Memory");
}

void KyFileFilter::newFilter(const QString& description)
{
    KyFilter* filter = new (std::nothrow) KyFilter;
    if (!filter)
        throw QString::fromLatin1("Out of Memory");
    filter->description = description;
    d->filters.append(filter);
}

void KyFileFilter::addExtension(const QString& extension)
{
    // With no filter made yet there is nothing to attach to, and the extension is dropped
    // silently.
    if (!d->filters.isEmpty())
        d->filters.last()->extensions.append(extension);
}

void KyFileFilter::addExtensions(const QStringList& extensions)
{
    if (!d->filters.isEmpty())
        d->filters.last()->extensions.append(extensions);
}

void KyFileFilter::setDefaultFilter(int index)
{
    if (index < 0 || index >= d->filters.size()) {
        qWarning("Index out of range in KyFileFilter::setDefaultFilter()");
        return;
    }
    d->defaultFilter = index;
}

int KyFileFilter::getNumFilters() const
{
    return int(d->filters.size());
}

int KyFileFilter::getDefaultFilter() const
{
    return d->defaultFilter;
}

QString KyFileFilter::getFilterDescription(int index) const
{
    if (index < 0 || index >= d->filters.size()) {
        qWarning("Index out of range in KyFileFilter::getFilterDescription()");
        return QString();
    }
    return d->filters.at(index)->description;
}

const QStringList& KyFileFilter::getExtensions(int index) const
{
    // A reference needs something to refer to, so a bad index throws here where
    // getFilterDescription() warns and returns a null string. Filters are allocated singly, so the
    // reference survives later newFilter() calls.
    if (index < 0 || index >= d->filters.size())
        throw QString::fromLatin1("Index out of range in KyFileFilter::getExtensions()");
    return d->filters.at(index)->extensions;
}

void KyFileFilter::addWriterFilters(int count, const std::function<void(int, QString&, QString&)>& info,
                                    const QString& defaultDescription)
{
    for (int i = 0; i < count; ++i) {
        QString extension;
        QString description;
        info(i, extension, description);
        newFilter(description);
        addExtension(extension);
        if (description == defaultDescription)
            setDefaultFilter(i);
    }
}
