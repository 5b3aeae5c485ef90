/*
 * Ties a hold on the global undo stack to a scope; m_active lets only the first accept() or
 * cancel() through, so the destructor's cancel() does nothing after an accept().
 */
#include "base/kyundostackhold.h"

#include "base/kyundostack.h"

KyUndoStackHold::KyUndoStackHold()
    : m_active(true)
{
    if (kyUndoStack)
        kyUndoStack->beginHold();
}

KyUndoStackHold::~KyUndoStackHold()
{
    cancel();
}

void KyUndoStackHold::accept(const QString& caption)
{
    if (!m_active)
        return;
    m_active = false;
    if (kyUndoStack)
        kyUndoStack->accept(caption);
}

void KyUndoStackHold::cancel()
{
    if (!m_active)
        return;
    m_active = false;
    if (kyUndoStack)
        kyUndoStack->cancel();
}
