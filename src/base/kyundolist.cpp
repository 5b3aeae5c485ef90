/*
 * Runs the items of one undo step, backwards for undo and forwards for redo, so that each item
 * meets the state it was recorded against. Each item runs under its own exception guard, which
 * logs the failure and turns it into a false result for the step. The scene time of the step is
 * set after the items on undo, but before them on redo.
 */
#include "base/kyundolist.h"

#include "base/kyapp.h"
#include "base/kyundoitem.h"

#include <QtCore/QDebug>

namespace {

enum class KyUndoListRun { Undo, Redo };

// Runs one item under its own guard and logs what it throws.
bool kyUndoListRunItem(KyUndoItem* item, KyUndoListRun run)
{
    const char* const where = run == KyUndoListRun::Undo ? "undo" : "redo";
    QString message;
    try {
        if (run == KyUndoListRun::Undo)
            item->undo();
        else
            item->redo();
        return true;
    } catch (const QString& text) {
        message = QStringLiteral("Exception in KyUndoList::%1(): %2").arg(QLatin1String(where), text);
    } catch (const char* text) {
        message = QStringLiteral("Exception in KyUndoList::%1(): %2")
                      .arg(QLatin1String(where), QString::fromLocal8Bit(text));
    } catch (...) {
        message = QStringLiteral("Unknown exception in KyUndoList::%1()!").arg(QLatin1String(where));
    }
    // The text goes through "%s" because a percent sign in it would otherwise be read as a format.
    if (kyApp)
        kyApp->log(message);
    else
        qWarning("%s", qPrintable(message));
    return false;
}

} // namespace

KyUndoList::KyUndoList()
    : m_time(kyScene ? kyScene->getTime() : 0)
{
}

KyUndoList::~KyUndoList()
{
    for (KyUndoItem* item : std::as_const(m_items))
        delete item;
}

void KyUndoList::addItem(KyUndoItem* item)
{
    if (!item) {
        qWarning("NULL pointer passed to KyUndoList::addItem()");
        return;
    }
    m_items.append(item);
}

bool KyUndoList::undo()
{
    if (m_items.isEmpty())
        return true;
    bool clean = true;
    // The call stands left of && so that it runs even when clean is already false.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        clean = kyUndoListRunItem(*it, KyUndoListRun::Undo) && clean;
    if (kyScene) {
        kyScene->setTime(m_time);
        kyScene->update();
    }
    return clean;
}

bool KyUndoList::redo()
{
    if (m_items.isEmpty())
        return true;
    // The items run at the time the step was recorded at, since they may read or set values at the
    // current time.
    if (kyScene)
        kyScene->setTime(m_time);
    bool clean = true;
    for (KyUndoItem* item : std::as_const(m_items))
        clean = kyUndoListRunItem(item, KyUndoListRun::Redo) && clean;
    if (kyScene)
        kyScene->update();
    return clean;
}
