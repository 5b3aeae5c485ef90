/*
 * Stores named joint-to-bone maps in the application settings and applies them to the joints and
 * bones held by CBvhShared. One key lists the map names, and each map has its own key of
 * "joint=bone;" entries. Saving and loading both begin with pick(), which leaves the chosen name
 * in CBvhShared::mapName for the steps after it. Import maps fill in the joint records and export
 * maps the bones' export names, but both use the same entry format.
 */
#include "cbvhbonemaps.h"

#include "cbvhshared.h"
#include "cpickmapdialog.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidgetItem>

namespace {

// Every access pushes this group first and pops it afterwards, so the keys below are relative to
// it.
const QString group = QStringLiteral("BVHIO");
const QString mapsKey = QStringLiteral("Maps");

KyAppSettingsMgr* settings()
{
    return kyApp ? kyApp->getAppSettingsMgr() : nullptr;
}

// Asks Yes or No over the active modal window; true for Yes.
bool askYes(const QString& text)
{
    const QStringList buttons{QObject::tr("&Yes"), QObject::tr("&No")};
    return KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Question,
                                 QObject::tr("BVH File Importer"), text, buttons, 0, 1) == 0;
}

// A joint name that would break the entry it stands in.
bool breaksEntry(const QString& name)
{
    return name.contains(QLatin1Char('=')) || name.contains(QLatin1Char(';'));
}

void warnLeftOut(const QString& name)
{
    if (kyApp)
        kyApp->warning(QStringLiteral("BVH map: the joint name '%1' holds '=' or ';' and is left out of the saved map.").arg(name));
}

} // namespace

QStringList CBvhBoneMaps::storedNames()
{
    QStringList names;
    KyAppSettingsMgr* store = settings();
    if (!store)
        return names;
    store->pushPath(group);
    const QString list = store->getStringValue(mapsKey);
    store->popPath();
    // Each name is stored with a closing ';', so "A;B;" splits into A, B and an empty piece, which
    // marks the end.
    for (const QString& piece : list.split(QLatin1Char(';'))) {
        if (piece.isEmpty())
            break;
        names << piece;
    }
    return names;
}

QList<std::pair<QString, QString>> CBvhBoneMaps::parseEntries(const QString& data)
{
    QList<std::pair<QString, QString>> entries;
    for (const QString& entry : data.split(QLatin1Char(';'))) {
        if (entry.isEmpty())
            break;
        // An entry without '=' yields an empty bone name. Of "a=b=c" only a and b are kept, as the
        // remainder is cut at the next '='.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            entries.append({entry, QString()});
        else
            entries.append({entry.left(equals), entry.mid(equals + 1).section(QLatin1Char('='), 0, 0)});
    }
    return entries;
}

bool CBvhBoneMaps::isValidMapName(const QString& name)
{
    // The ';' would split the name in two within the stored list, and the name also forms part of
    // a settings key. An empty name passes here; pick() is what rules it out.
    return !name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool CBvhBoneMaps::pick(bool saveMode)
{
    CBvhShared& shared = CBvhShared::instance();
    // Cancelling puts the earlier name back, so a dismissed dialog leaves the shared state as it
    // was.
    const QString kept = shared.mapName;
    CPickMapDialog picker(saveMode);
    if (KyMessageService::execDialog(&picker) == 0) {
        shared.mapName = kept;
        return false;
    }
    return !shared.mapName.isEmpty();
}

void CBvhBoneMaps::save(const QString& data)
{
    const QString name = CBvhShared::instance().mapName;
    if (!isValidMapName(name)) {
        KyMessageService::warning(QApplication::activeModalWidget(), QObject::tr("BVH File Importer"),
                                  QObject::tr("A map name may not contain the characters ; / or \\."));
        return;
    }
    KyAppSettingsMgr* store = settings();
    if (!store)
        return;
    // The list is rebuilt in its old order: an overwritten map keeps its place and a new one goes
    // to the end. Declining the overwrite returns before anything is written.
    const QStringList stored = storedNames();
    QString list;
    bool found = false;
    for (const QString& existing : stored) {
        if (existing == name) {
            if (!askYes(QObject::tr("Overwrite map '%1'?").arg(name)))
                return;
            found = true;
        }
        list += existing + QLatin1Char(';');
    }
    if (!found)
        list += name + QLatin1Char(';');
    store->pushPath(group);
    store->setStringValue(mapsKey, list);
    store->setStringValue(name + QStringLiteral("_DATA"), data);
    store->popPath();
}

void CBvhBoneMaps::saveImportMap()
{
    if (!pick(true))
        return;
    QString data;
    for (const auto& record : CBvhShared::instance().joints) {
        if (record->kind != CBvhHeader::Joint)
            continue;
        if (breaksEntry(record->name)) {
            warnLeftOut(record->name);
            continue;
        }
        // An unmapped joint is still written, as "name=" with nothing after it.
        data += record->name + QLatin1Char('=') + (record->mappedNode ? record->mappedName : QString()) + QLatin1Char(';');
    }
    save(data);
}

void CBvhBoneMaps::saveExportMap()
{
    if (!pick(true))
        return;
    QString data;
    for (const auto& bone : CBvhShared::instance().bones) {
        if (breaksEntry(bone->exportName)) {
            warnLeftOut(bone->exportName);
            continue;
        }
        // The export name stands on the joint side and the figure's bone on the other, as in an
        // import map.
        data += bone->exportName + QLatin1Char('=') + bone->name + QLatin1Char(';');
    }
    save(data);
}

// A cancelled pick gives an empty string, which parseEntries() turns into no entries, so the
// loaders then change nothing.
QString CBvhBoneMaps::pickedMapData()
{
    KyAppSettingsMgr* store = settings();
    if (!pick(false) || !store)
        return QString();
    store->pushPath(group);
    const QString data = store->getStringValue(CBvhShared::instance().mapName + QStringLiteral("_DATA"));
    store->popPath();
    return data;
}

void CBvhBoneMaps::loadImportMap()
{
    const QString data = pickedMapData();
    CBvhShared& shared = CBvhShared::instance();
    CBvhHeaderList& joints = shared.joints;
    // The cursor only moves forward through the joints, so entries are expected in joint order,
    // the order in which saveImportMap() writes them.
    size_t cursor = 0;
    for (const auto& [joint, boneName] : parseEntries(data)) {
        if (cursor >= joints.size())
            break;
        const CSkelHeader* bone = nullptr;
        for (const auto& b : shared.bones) {
            if (b->name == boneName) {
                bone = b.get();
                break;
            }
        }
        // An entry whose bone is not in the figure is passed over before the cursor moves, so the
        // next entry still searches from the same joint.
        if (!bone)
            continue;
        while (cursor < joints.size() && joints[cursor]->name != joint)
            ++cursor;
        if (cursor >= joints.size())
            break;
        // Neighbouring records that share the joint's name all receive the same bone, and the
        // cursor ends up behind the last of them.
        while (cursor < joints.size() && joints[cursor]->name == joint) {
            CBvhHeader& record = *joints[cursor];
            record.mappedName = bone->name;
            record.mappedNode = bone->node;
            record.figureItem = bone->item;
            if (record.item)
                record.item->setCheckState(0, Qt::Checked);
            ++cursor;
        }
    }
}

void CBvhBoneMaps::loadExportMap()
{
    const QString data = pickedMapData();
    CBvhShared& shared = CBvhShared::instance();
    for (const auto& [joint, boneName] : parseEntries(data)) {
        // There is no early exit, so each bone of that name is updated; if a bone occurs in
        // several entries, the last one wins.
        for (const auto& bone : shared.bones) {
            if (bone->name != boneName)
                continue;
            bone->exportName = joint;
            if (bone->item)
                bone->item->setText(1, joint);
        }
    }
}

// False means only that the user said No; a confirmed deletion returns true even when there was
// nothing stored to remove.
bool CBvhBoneMaps::deleteMap(const QString& name)
{
    if (!askYes(QObject::tr("Delete map '%1' ?").arg(name)))
        return false;
    KyAppSettingsMgr* store = settings();
    if (!store)
        return true;
    const QStringList stored = storedNames();
    if (stored.isEmpty())
        return true;
    QString list;
    for (const QString& existing : stored)
        if (existing != name)
            list += existing + QLatin1Char(';');
    store->pushPath(group);
    store->removeValue(name + QStringLiteral("_DATA"));
    // Removing the last map also removes the list key, rather than leaving an empty list behind.
    if (list.isEmpty())
        store->removeValue(mapsKey);
    else
        store->setStringValue(mapsKey, list);
    store->popPath();
    return true;
}
