/*
 * Records changes as a line of steps with one current index: steps up to it can be undone, steps
 * after it redone. beginHold() opens a list, push() fills it, and the accept() or cancel() that
 * brings the hold level back to 0 stores the list or reverts it. undo() and redo() both go through
 * runStep(), which keeps a lock while the items run so that the setters they call record nothing.
 * Signals tell listeners when undo or redo becomes possible or stops being so, and which captions
 * apply.
 */
#include "base/kyundostack.h"

#include "base/kyundolist.h"
#include "elements/kyscene.h"

#include <QtCore/QDebug>
#include <QtCore/QList>

#include <new>

KyUndoStack* kyUndoStack = nullptr;

struct KyUndoStack::Private
{
    // Oldest first; the lists after currentIndex are the redo steps.
    QList<KyUndoList*> lists;
    // Index of the newest step still in effect, -1 when there is none. With 5 lists and an index
    // of 2, three steps can be undone and two redone.
    int currentIndex = -1;
    // Depth of nested holds; only the outermost one creates and closes openList.
    int holdLevel = 0;
    // Locks nest, and recording resumes when the count is back at 0.
    int lockCount = 0;
    // Owned here until accept() moves it into lists or cancel() deletes it.
    KyUndoList* openList = nullptr;
    int maximum = 1;
    // Stays true while runStep() emits its signals, so a listener can tell a caption change caused
    // by undo or redo from one caused by a new step.
    bool inUndo = false;
};

namespace {

[[noreturn]] void kyUndoStackOutOfMemory()
{
    throw QString(QStringLiteral("Out of Memory"));
}

} // namespace

KyUndoStack::KyUndoStack(int maximum)
    : d(new (std::nothrow) Private)
{
    if (!d)
        kyUndoStackOutOfMemory();
    d->maximum = qMax(1, maximum);
    setObjectName(QStringLiteral("UndoStack"));
}

KyUndoStack::~KyUndoStack()
{
    clearAll();
    delete d;
}

bool KyUndoStack::push(KyUndoItem* item)
{
    if (!item) {
        qWarning("NULL item passed to KyUndoStack::push()");
        return false;
    }
    // The same test as canPushItems(), so a caller can ask first and spare itself building an
    // item.
    if (d->holdLevel != 0 && d->lockCount == 0) {
        if (d->openList) {
            d->openList->addItem(item);
            return true;
        }
        qWarning("NULL undo list in KyUndoStack::push(). Possible unclosed beginHold().");
        delete item;
        return false;
    }
    qWarning("KyUndoStack::push() called when canPushItems() is false - undo item discarded.");
    delete item;
    return false;
}

void KyUndoStack::beginHold()
{
    // An inner hold adds only to the level and shares the list of the outermost one.
    if (d->holdLevel == 0) {
        if (d->openList) {
            qDebug("Undo list already exists and is being overwritten");
            delete d->openList;
            d->openList = nullptr;
        }
        d->openList = new (std::nothrow) KyUndoList;
        if (!d->openList)
            kyUndoStackOutOfMemory();
    }
    ++d->holdLevel;
}

// An inner accept() lowers the level and its caption is dropped; the caption of the outermost one
// names the whole step. A hold in which nothing was pushed adds no step and leaves the redo steps
// in place.
void KyUndoStack::accept(const QString& caption)
{
    --d->holdLevel;
    if (d->holdLevel > 0)
        return;
    if (d->holdLevel < 0) {
        qWarning("Call to KyUndoStack::accept() with caption \"%s\" had no matching beginHold().",
                 qPrintable(caption));
        d->holdLevel = 0;
        return;
    }

    bool firstStep = false;
    bool droppedRedo = false;
    KyUndoList* list = d->openList;
    d->openList = nullptr;
    if (list && list->getNumItems() > 0) {
        list->setCaption(caption);
        // A new change makes the undone steps unreachable. With 5 lists and an index of 2, lists 4
        // and 3 are deleted here.
        while (d->currentIndex < d->lists.size() - 1) {
            delete d->lists.takeLast();
            droppedRedo = true;
        }
        // Tested after the redo steps are gone: when everything had been undone, the list is empty
        // again and undo becomes available anew.
        firstStep = d->lists.isEmpty();
        d->lists.append(list);
        // Exactly the maximum number of steps is kept.
        while (d->lists.size() > d->maximum)
            delete d->lists.takeFirst();
        d->currentIndex = int(d->lists.size()) - 1;
    } else {
        delete list;
    }

    if (kyScene)
        kyScene->markChanged();
    if (firstStep)
        emit undoAvailable(true);
    if (droppedRedo) {
        emit redoAvailable(false);
        emit redoCaptionChanged(QString());
    }
    emit undoCaptionChanged(caption);
}

// Only the outermost cancel() reverts anything. After an inner one the items pushed so far stay in
// the open list, and the outer hold decides about them.
void KyUndoStack::cancel()
{
    --d->holdLevel;
    if (d->holdLevel > 0)
        return;
    if (d->holdLevel < 0) {
        qWarning("Call to KyUndoStack::cancel() had no matching beginHold().");
        d->holdLevel = 0;
        return;
    }
    KyUndoList* list = d->openList;
    d->openList = nullptr;
    // Undoing calls setters, and one that opens a hold of its own would record the way back as a
    // new step without this lock.
    ++d->lockCount;
    if (list)
        list->undo();
    delete list;
    lowerLock();
}

bool KyUndoStack::undo()
{
    if (d->currentIndex == -1) {
        qWarning("KyUndoStack::undo() called with no items in the undo stack.");
        return false;
    }
    return runStep(true);
}

bool KyUndoStack::redo()
{
    if (!canRedo()) {
        qWarning("KyUndoStack::redo() called with no items in the redo stack.");
        return false;
    }
    return runStep(false);
}

bool KyUndoStack::runStep(bool undoing)
{
    d->inUndo = true;
    ++d->lockCount;
    bool clean;
    if (undoing) {
        clean = d->lists.at(d->currentIndex)->undo();
        // The index moves after the items have run: undo runs the step at the index, redo the one
        // after it.
        --d->currentIndex;
    } else {
        clean = d->lists.at(d->currentIndex + 1)->redo();
        ++d->currentIndex;
    }
    lowerLock();

    // Availability is announced only where it flips. With 3 lists, undoing from index 2 gives 1,
    // which is last - 1, so redo has just become possible; undoing from 0 gives -1, so undo has
    // just ended.
    const int last = int(d->lists.size()) - 1;
    if (undoing) {
        if (d->currentIndex == last - 1)
            emit redoAvailable(true);
        if (d->currentIndex == -1)
            emit undoAvailable(false);
    } else {
        if (d->currentIndex == last)
            emit redoAvailable(false);
        if (d->currentIndex == 0)
            emit undoAvailable(true);
    }
    emit undoCaptionChanged(getUndoCaption());
    emit redoCaptionChanged(getRedoCaption());
    d->inUndo = false;
    if (kyScene)
        kyScene->update();
    return clean;
}

// Forgets the steps without undoing them, so the scene stays as it is. The lock count is left
// alone, since whoever holds a lock will still release it.
void KyUndoStack::clearAll()
{
    while (!d->lists.isEmpty())
        delete d->lists.takeFirst();
    delete d->openList;
    d->openList = nullptr;
    d->currentIndex = -1;
    if (d->holdLevel > 0) {
        qWarning("KyUndoStack::clearAll() called with a non-zero hold level. Possible unclosed "
                 "beginHold().");
        d->holdLevel = 0;
    }
    emit undoAvailable(false);
    emit redoAvailable(false);
    emit undoCaptionChanged(QString());
    emit redoCaptionChanged(QString());
}

void KyUndoStack::lock()
{
    ++d->lockCount;
}

void KyUndoStack::unlock()
{
    lowerLock();
}

void KyUndoStack::lowerLock()
{
    --d->lockCount;
    // A count left at -1 would make the next lock() reach 0 and so lock nothing.
    if (d->lockCount < 0) {
        qDebug("Too many calls to KyUndoStack::unlock() without matching lock() calls");
        d->lockCount = 0;
    }
}

bool KyUndoStack::hasItems() const
{
    return !d->lists.isEmpty();
}

int KyUndoStack::getNumItems() const
{
    return int(d->lists.size());
}

int KyUndoStack::getNumUndoItems() const
{
    return d->currentIndex + 1;
}

int KyUndoStack::getNumRedoItems() const
{
    return int(d->lists.size()) - d->currentIndex - 1;
}

QString KyUndoStack::getUndoCaption() const
{
    // Empty but not null: "nothing to undo" is a caption of its own for the actions.
    if (d->currentIndex < 0)
        return QStringLiteral("");
    return d->lists.at(d->currentIndex)->getCaption();
}

QString KyUndoStack::getRedoCaption() const
{
    if (d->currentIndex + 1 >= d->lists.size())
        return QStringLiteral("");
    return d->lists.at(d->currentIndex + 1)->getCaption();
}

bool KyUndoStack::canPushItems() const
{
    return d->lockCount == 0 && d->holdLevel != 0;
}

const KyUndoList* KyUndoStack::getOpenList() const
{
    return d->holdLevel != 0 ? d->openList : nullptr;
}

bool KyUndoStack::canUndo() const
{
    return d->currentIndex >= 0;
}

bool KyUndoStack::canRedo() const
{
    // The size is signed, so an empty list compares -1 with -1 and gives false.
    return d->currentIndex < d->lists.size() - 1;
}

bool KyUndoStack::isInUndoRedo() const
{
    return d->inUndo;
}
