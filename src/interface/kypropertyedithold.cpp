/*
 * Ties the edits of an editor's properties to one undo hold. A gesture runs from open() through
 * finish() or cancel(), and m_hold being set is the only record that one is under way. The editor
 * is passed in on each call and not remembered, so the same editor must be given from start to
 * end.
 */
#include "interface/kypropertyedithold.h"

#include "base/kyundostackhold.h"
#include "interface/kypropertywgt.h"
#include "properties/kyproperty.h"

#include <QtCore/QMessageLogger>

#include <new>

namespace {

std::unique_ptr<KyUndoStackHold> kyNewEditHold()
{
    std::unique_ptr<KyUndoStackHold> hold(new (std::nothrow) KyUndoStackHold);
    if (!hold)
        throw QStringLiteral("Out of Memory");
    return hold;
}

} // namespace

KyPropertyEditHold::KyPropertyEditHold() = default;

// Defined here, where KyUndoStackHold is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
KyPropertyEditHold::~KyPropertyEditHold() = default;

bool KyPropertyEditHold::isOpen() const
{
    return bool(m_hold);
}

void KyPropertyEditHold::open(const KyPropertyWgt* editor, const char* openWarning, bool cancelOpen)
{
    if (m_hold) {
        if (openWarning)
            qWarning("%s", openWarning);
        // The properties record their edits only when the edits finish: the stale edit is
        // cancelled on them before its hold goes.
        if (cancelOpen) {
            for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
                it.next()->cancelEdit();
        }
        // Dropped before the next one is made: assignment alone would build the new hold while the
        // old still existed.
        m_hold.reset();
    }
    m_hold = kyNewEditHold();
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
        it.next()->beginEdit();
}

void KyPropertyEditHold::finish(const KyPropertyWgt* editor, const QString& caption)
{
    if (!m_hold)
        return;
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
        it.next()->finishEdit();
    // Accepted last, so that what the properties record in finishEdit() falls inside the hold.
    m_hold->accept(caption);
    m_hold.reset();
}

void KyPropertyEditHold::cancel(const KyPropertyWgt* editor)
{
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
        it.next()->cancelEdit();
    if (m_hold) {
        m_hold->cancel();
        m_hold.reset();
    }
}

std::unique_ptr<KyUndoStackHold> KyPropertyEditHold::openLocal() const
{
    // The null result pairs with acceptLocal(), which ignores it, so callers may run both without
    // asking whether a gesture is open.
    if (m_hold)
        return nullptr;
    return kyNewEditHold();
}

void KyPropertyEditHold::acceptLocal(std::unique_ptr<KyUndoStackHold>& hold, const QString& caption)
{
    if (!hold)
        return;
    hold->accept(caption);
    hold.reset();
}
