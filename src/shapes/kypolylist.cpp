/*
 * Manages one separately allocated corner array per polygon record. Records hold plain pointers,
 * so copying a record shares its array, and each operation here has to settle which list frees it.
 */
#include "shapes/kypolylist.h"

#include <algorithm>
#include <new>

KyHalfEdge* KyPolyList::newCorners(int n)
{
    // At least one element is allocated, so n = 0 still gives an array, and the nothrow form lets
    // failure surface as a QString.
    KyHalfEdge* corners = new (std::nothrow) KyHalfEdge[size_t(std::max(n, 1))];
    if (!corners)
        throw QString::fromLatin1("Out of Memory");
    return corners;
}

KyPolyList::KyPolyList(const KyPolyList& other)
    : KyTFaceList<KyPolygon>(other)
{
    KyPolygon* p = getValuesUnlocked();
    for (int i = 0; i < count(); ++i) {
        if (!p[i].edges)
            continue;
        // The base copy left this record on the other list's array, which both lists would
        // otherwise free.
        KyHalfEdge* corners = newCorners(p[i].numEdges);
        std::copy(p[i].edges, p[i].edges + p[i].numEdges, corners);
        p[i].edges = corners;
    }
}

KyPolyList::~KyPolyList()
{
    KyPolygon* p = getValuesUnlocked();
    for (int i = 0; i < count(); ++i)
        delete[] p[i].edges;
}

void KyPolyList::resize(int n)
{
    const int old = count();
    KyPolygon* p = getValuesUnlocked();
    for (int i = std::max(n, 0); i < old; ++i) {
        delete[] p[i].edges;
        p[i] = KyPolygon();
    }
    setCount(n);
    p = getValuesUnlocked();
    for (int i = old; i < count(); ++i)
        p[i] = KyPolygon();
}

void KyPolyList::removePolygon(int i)
{
    KyPolygon* p = getValuesUnlocked();
    delete[] p[i].edges;
    removeByIndex(i, 1);
    // The slot past the end still names the last record's corners, which stay with it.
    p = getValuesUnlocked();
    p[count()] = KyPolygon();
}
