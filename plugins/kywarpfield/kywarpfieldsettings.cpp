/*
 * Loads and stores the preset writer's choices through the application's settings store. Both
 * directions use the same group and keys, which must stay in step or a stored choice is not found
 * again.
 */
#include "kywarpfieldsettings.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

namespace {

const QString kyWarpFieldGroup = QStringLiteral("WarpFieldFilter");

} // namespace

KyWarpFieldSettings KyWarpFieldSettings::read()
{
    KyWarpFieldSettings settings;
    KyAppSettingsMgr* store = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // With no store the defaults from the struct stand, all true.
    if (!store)
        return settings;
    store->pushPath(kyWarpFieldGroup);
    settings.saveAll = store->getBoolValue(QStringLiteral("SaveAll"), true);
    settings.saveAllConformers = store->getBoolValue(QStringLiteral("SaveAllConformers"), true);
    settings.saveCurFrame = store->getBoolValue(QStringLiteral("SaveCurFrame"), true);
    store->popPath();
    return settings;
}

void KyWarpFieldSettings::write() const
{
    KyAppSettingsMgr* store = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!store)
        return;
    // The path is pushed on a shared store, so it must be popped again, or later users would land
    // inside this group.
    store->pushPath(kyWarpFieldGroup);
    store->setBoolValue(QStringLiteral("SaveAll"), saveAll);
    store->setBoolValue(QStringLiteral("SaveAllConformers"), saveAllConformers);
    store->setBoolValue(QStringLiteral("SaveCurFrame"), saveCurFrame);
    store->popPath();
}
