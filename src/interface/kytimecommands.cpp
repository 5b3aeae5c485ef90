/*
 * Carries out the time and key commands on the global scene, and does nothing when there is no
 * scene. The commands that make an undo step open a hold, change the scene and then accept the
 * hold with a translated caption. The others change the time or the playback directly. The jumps
 * to a key share one search over the selected nodes.
 */
#include "interface/kytimecommands.h"

#include "base/kytimerange.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kykeydata.h"

#include <QtCore/QCoreApplication>

#include <functional>

namespace {

QString kyCaption(const char* text)
{
    // Captions are looked up in the "KyTimePane" translation context, so translations must be
    // filed under that name.
    return QCoreApplication::translate("KyTimePane", text);
}

// The nearest key of the selected nodes on one side of the time, bounded by the play range end on
// that side; the end itself when no key lies between.
KyTime kyKeyTarget(bool previous)
{
    const KyTimeRange range = kyScene->getPlayRange();
    const KyTime now = kyScene->getTime();
    // Starts as the bound and goes through the search of each selected node in turn, so what one
    // node finds limits the next. With a range of 0 to 100, the time at 50 and keys at 20 and 30
    // on two nodes, the previous key is 30.
    KyTime target = previous ? range.start : range.end;
    for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i)
        KyKeyData::instance()->findKeyTime(kyScene->getSelectedNode(i), now, target, previous);
    return target;
}

void kyForEachSelectedNode(const std::function<void(KyNode*)>& visit)
{
    // The count and the node are read again on each turn, so the visitor must not change the
    // selection.
    for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i)
        visit(kyScene->getSelectedNode(i));
}

} // namespace

void KyTimeCommands::skipToPlayRangeStart()
{
    if (!kyScene)
        return;
    KyUndoStackHold hold;
    kyScene->setTime(kyScene->getPlayRange().start);
    hold.accept(kyCaption("Skip to Playrange Start"));
}

void KyTimeCommands::skipToPlayRangeEnd()
{
    if (kyScene)
        kyScene->setTime(kyScene->getPlayRange().end);
}

void KyTimeCommands::stepFrame(bool forward)
{
    if (kyScene)
        kyScene->stepTime(1, forward);
}

void KyTimeCommands::playPause()
{
    if (!kyScene)
        return;
    if (kyScene->isPlaying())
        kyScene->pause();
    else
        kyScene->play(true);
}

void KyTimeCommands::toggleLoop()
{
    if (kyScene)
        kyScene->loopPlayback(!kyScene->isLoopingEnabled());
}

void KyTimeCommands::skipToPrevKey()
{
    // Without selected nodes the search would return the range start, and the time would jump
    // there.
    if (!kyScene || kyScene->getNumSelectedNodes() == 0)
        return;
    KyUndoStackHold hold;
    const KyTime target = kyKeyTarget(true);
    // The time is already at the target, so the hold is cancelled and no empty undo step is left.
    if (target == kyScene->getTime()) {
        hold.cancel();
        return;
    }
    kyScene->setTime(target);
    hold.accept(kyCaption("Skip to Previous Keyframe"));
}

void KyTimeCommands::skipToNextKey()
{
    if (!kyScene || kyScene->getNumSelectedNodes() == 0)
        return;
    const KyTime target = kyKeyTarget(false);
    // No hold is opened here, so there is nothing to cancel when the time stays.
    if (target != kyScene->getTime())
        kyScene->setTime(target);
}

void KyTimeCommands::addKeys()
{
    if (!kyScene)
        return;
    KyUndoStackHold hold;
    // The nodes share one hold and one caption, so their new keys form a single step.
    kyForEachSelectedNode([](KyNode* node) { KyKeyData::instance()->addKeys(node); });
    hold.accept(kyCaption("Add Keyframe"));
}

void KyTimeCommands::deleteKeys()
{
    if (!kyScene)
        return;
    KyUndoStackHold hold;
    kyForEachSelectedNode([](KyNode* node) { KyKeyData::instance()->deleteKeys(node); });
    hold.accept(kyCaption("Delete Keyframe"));
}
