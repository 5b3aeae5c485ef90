/*
 * Ties the posing tool's toggle to its key: the default is decoded from a key number, and a
 * changed key refreshes the tool tip.
 */
#include "kyeasyposingtoolaction.h"

KyEasyPosingToolAction::KyEasyPosingToolAction()
    : KyViewToolAction("KyEasyPosingTool")
{
    setCaptionToolTip(QString());
}

KyEasyPosingToolAction::~KyEasyPosingToolAction() = default;

QKeySequence KyEasyPosingToolAction::getDefaultAccel() const
{
    return fromAccelCode(defaultAccelCode);
}

QKeySequence KyEasyPosingToolAction::fromAccelCode(int code)
{
    // 0x00A00050 leaves 0x50, the letter P, and its upper bits add Shift and Alt.
    int key = code & 0xFFFF;
    if (code & 0x00200000)
        key |= Qt::SHIFT;
    if (code & 0x00400000)
        key |= Qt::CTRL;
    if (code & 0x00800000)
        key |= Qt::ALT;
    return QKeySequence(key);
}

void KyEasyPosingToolAction::setAccel(const QKeySequence& key)
{
    KyViewToolAction::setAccel(key);
    setCaptionToolTip(QString());
}
