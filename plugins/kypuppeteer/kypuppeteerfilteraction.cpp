/*
 * Ties a save action to the filter by its class name and sets caption and tooltip again after a
 * new shortcut.
 */
#include "kypuppeteerfilteraction.h"

KyPuppeteerFilterAction::KyPuppeteerFilterAction()
    : KySaveFilterAction("KyPuppeteerFilter")
{
    setCaptionToolTip(QString());
}

KyPuppeteerFilterAction::~KyPuppeteerFilterAction() = default;

void KyPuppeteerFilterAction::setAccel(const QKeySequence& key)
{
    KySaveFilterAction::setAccel(key);
    setCaptionToolTip(QString());
}
