/*
 * Answers which group a face of a merged mesh belongs to. addGroup() appends to a linked list,
 * which must be filled in order of rising face counts, because lookup() stops before the first
 * entry that starts beyond the face.
 */
#include "kynodegroupmap.h"

namespace {

struct KyNodeGroupEntry
{
    QString name;
    int first[3] = {0, 0, 0};
    KyNodeGroupEntry* next = nullptr;
};

} // namespace

struct KyNodeGroupMap::Private
{
    KyNodeGroupEntry* head = nullptr;
    KyNodeGroupEntry* tail = nullptr;
    int count = 0;

    // Walks on while the next entry starts at or before k, so an entry that added no faces of a
    // kind never answers for that kind.
    QString lookup(int kind, int k) const
    {
        // With triangle starts 0, 12 and 12, triangle 12 passes the second entry, which added no
        // triangles, and answers with the third.
        const KyNodeGroupEntry* entry = head;
        if (!entry)
            return QString();
        while (entry->next && k >= entry->next->first[kind])
            entry = entry->next;
        return entry->name;
    }
};

KyNodeGroupMap::KyNodeGroupMap(const QString& name)
    : d(std::make_unique<Private>())
{
    // An empty name leaves the list empty, and lookups then return a null string.
    if (!name.isEmpty())
        addGroup(name, 0, 0, 0);
}

KyNodeGroupMap::~KyNodeGroupMap()
{
    KyNodeGroupEntry* entry = d->head;
    while (entry) {
        KyNodeGroupEntry* next = entry->next;
        delete entry;
        entry = next;
    }
}

void KyNodeGroupMap::addGroup(const QString& name, int firstTri, int firstQuad, int firstPoly)
{
    auto* entry = new KyNodeGroupEntry;
    entry->name = name;
    entry->first[0] = firstTri;
    entry->first[1] = firstQuad;
    entry->first[2] = firstPoly;
    if (d->tail)
        d->tail->next = entry;
    else
        d->head = entry;
    d->tail = entry;
    ++d->count;
}

int KyNodeGroupMap::getNumGroups() const
{
    return d->count;
}

QString KyNodeGroupMap::getTriGroup(int k) const
{
    return d->lookup(0, k);
}

QString KyNodeGroupMap::getQuadGroup(int k) const
{
    return d->lookup(1, k);
}

QString KyNodeGroupMap::getPolyGroup(int k) const
{
    return d->lookup(2, k);
}

QString KyNodeGroupMap::getPatchGroup(int k) const
{
    // Patches share the triangle column, so their starts are given as firstTri.
    return d->lookup(0, k);
}
