/*
 * Keeps a sequence of drawing operations and runs them one after another with the same painter,
 * rectangle and palette. Appending order is drawing order, so later operations paint over earlier
 * ones.
 */
#include "style/kystyledrawlist.h"

#include "base/kytarray.h"
#include "style/kystyledraw.h"

struct KyStyleDrawList::Private
{
    KyTArray<KyStyleDraw*> operations{8};

    // Deleting through the base pointer reaches the derived operation because KyStyleDraw's
    // destructor is virtual.
    ~Private()
    {
        for (int i = 0; i < operations.count(); ++i)
            delete operations[i];
    }
};

KyStyleDrawList::KyStyleDrawList() : d(std::make_unique<Private>()) {}

KyStyleDrawList::~KyStyleDrawList() = default;

void KyStyleDrawList::addOperation(KyStyleDraw* operation)
{
    if (!operation)
        return;
    // Ownership passed with the call, so a failed append has to free the operation before the
    // exception goes on.
    try {
        d->operations.append(operation);
    } catch (...) {
        delete operation;
        throw;
    }
}

KyStyleDraw* KyStyleDrawList::getOperation(int index) const
{
    if (index < 0 || index >= d->operations.count()) {
        qWarning("Index out of range in KyStyleDrawList::getOperation()");
        return nullptr;
    }
    return d->operations[index];
}

int KyStyleDrawList::getNumOperations() const
{
    return d->operations.count();
}

void KyStyleDrawList::draw(QPainter* painter, const QRect& rect, const QPalette& colors) const
{
    KyStyleDraw* const* operations = d->operations.getValues();
    for (int i = 0, n = d->operations.count(); i < n; ++i)
        operations[i]->draw(painter, rect, colors);
}
