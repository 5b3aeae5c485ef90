/*
 * Gives a running script its way to undo groups, the busy cursor, progress displays and facts
 * about itself. Counters record what this context opened: opening raises one, closing lowers it,
 * and closing at zero does nothing, so a script cannot close what other code opened. The
 * destructor closes whatever the counters still show.
 */
#include "general/kyscriptcontext.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kybase.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "general/kyscript.h"
#include "general/kyscriptdesktop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

struct KyScriptContext::Private
{
    // Becomes null by itself when the script is deleted, which is why the getters test it at each
    // call.
    QPointer<KyScript> script;
    int openUndoGroups = 0;
    int busyCursors = 0;
    int openProgresses = 0;
    int modifierState = 0;
    QStringList arguments;
    std::unique_ptr<KyScriptDesktop> desktop;
};

KyScriptContext::KyScriptContext(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    // Read once, so pressing or releasing a key during the run does not change what shiftPressed
    // and ctrlPressed answer.
    d->modifierState = kyApp ? kyApp->modifierKeyState() : 0;
}

// The cast picks the QObject constructor, as a bare nullptr would fit both. The context gets no
// parent, so its creator must delete it.
KyScriptContext::KyScriptContext(KyScript* script) : KyScriptContext(static_cast<QObject*>(nullptr))
{
    d->script = script;
}

KyScriptContext::~KyScriptContext()
{
    // What the script left open ends with it: an undo group it never accepted is cancelled.
    for (; d->openUndoGroups > 0; --d->openUndoGroups) {
        if (kyUndoStack)
            kyUndoStack->cancel();
    }
    for (; d->busyCursors > 0; --d->busyCursors)
        KyApp::clearBusyCursor();
    for (; d->openProgresses > 0; --d->openProgresses) {
        if (kyApp)
            kyApp->finishProgress();
    }
}

void KyScriptContext::setScript(KyScript* script)
{
    d->script = script;
}

KyScript* KyScriptContext::getScript() const
{
    return d->script.data();
}

void KyScriptContext::setArguments(const QStringList& arguments)
{
    d->arguments = arguments;
}

// Groups nest: after two calls and one acceptUndo the count is 1, and the destructor cancels that
// group. Nothing is counted without an undo stack.
void KyScriptContext::beginUndo()
{
    if (!kyUndoStack)
        return;
    kyUndoStack->beginHold();
    ++d->openUndoGroups;
}

void KyScriptContext::cancelUndo()
{
    if (d->openUndoGroups == 0 || !kyUndoStack)
        return;
    kyUndoStack->cancel();
    --d->openUndoGroups;
}

void KyScriptContext::acceptUndo(const QString& caption)
{
    if (d->openUndoGroups == 0 || !kyUndoStack)
        return;
    kyUndoStack->accept(caption);
    --d->openUndoGroups;
}

void KyScriptContext::setBusyCursor()
{
    KyApp::setBusyCursor();
    ++d->busyCursors;
}

void KyScriptContext::clearBusyCursor()
{
    if (d->busyCursors == 0)
        return;
    KyApp::clearBusyCursor();
    --d->busyCursors;
}

// Not counted without an application, so later steps and updates do nothing.
void KyScriptContext::startProgress(const QString& info, int totalSteps, bool isCancellable, bool showTimeElapsed)
{
    if (!kyApp)
        return;
    kyApp->startProgress(info, totalSteps, isCancellable, showTimeElapsed);
    ++d->openProgresses;
}

void KyScriptContext::stepProgress(int numSteps)
{
    if (d->openProgresses > 0 && kyApp)
        kyApp->stepProgress(numSteps);
}

void KyScriptContext::updateProgress(int position)
{
    if (d->openProgresses > 0 && kyApp)
        kyApp->updateProgress(position);
}

void KyScriptContext::finishProgress()
{
    if (d->openProgresses == 0 || !kyApp)
        return;
    kyApp->finishProgress();
    --d->openProgresses;
}

bool KyScriptContext::progressIsCancelled() const
{
    return d->openProgresses > 0 && kyApp && kyApp->progressIsCancelled();
}

bool KyScriptContext::progressIsActive() const
{
    return d->openProgresses > 0 && kyApp && kyApp->progressIsActive();
}

QString KyScriptContext::getScriptFileName() const
{
    return d->script ? d->script->getFilename() : QString();
}

KyAuthor* KyScriptContext::getScriptAuthor() const
{
    return d->script ? d->script->getAuthor() : nullptr;
}

QString KyScriptContext::getScriptVersionString() const
{
    const unsigned int version = d->script ? d->script->getScriptVersion() : 0;
    if (version == 0)
        return KyApp::getVersionString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version >> 24)
        .arg((version >> 16) & 0xff)
        .arg((version >> 8) & 0xff)
        .arg(version & 0xff);
}

QString KyScriptContext::getScriptType() const
{
    return d->script ? d->script->getScriptType() : QString();
}

bool KyScriptContext::pointersAreEqual(const QObject* ptr1, const QObject* ptr2) const
{
    return ptr1 == ptr2;
}

bool KyScriptContext::shiftPressed() const
{
    return (d->modifierState & 0x00200000) != 0;
}

bool KyScriptContext::ctrlPressed() const
{
    return (d->modifierState & 0x00400000) != 0;
}

// Made at the first call and owned by the context, so the pointer is valid only as long as the
// context lives.
KyScriptDesktop* KyScriptContext::getDesktop() const
{
    if (!d->desktop) {
        d->desktop = std::make_unique<KyScriptDesktop>();
        // Handed to scripts, which must not delete it.
        KyScriptOwnership::keep(d->desktop.get());
    }
    return d->desktop.get();
}

QString KyScriptContext::getErrorMessage(int code) const
{
    // The leading :: picks the free function; without it the call would find this method again and
    // recurse without end. A code of -1 is passed as 0xFFFFFFFF.
    return ::getErrorMessage(static_cast<unsigned int>(code));
}

// Handlers of waiting events run inside this call, so application state may have changed when the
// script goes on.
void KyScriptContext::processEvents()
{
    QCoreApplication::processEvents();
}

void KyScriptContext::makePersistent(QObject* object)
{
    KyBase::makePersistent(object);
}

QVariant KyScriptContext::getArguments() const
{
    return QVariant(d->arguments);
}
