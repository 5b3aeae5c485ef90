/*
 * Shows the level-of-detail list and turns its rows into export choices. The rows are the only
 * place the choices are kept, so they must be read through getLodChoices before the page is
 * destroyed.
 */
#include "kyobjexportlodoptions.h"

#include "kylodsettingslistview.h"
#include "kylodsettingslistviewitem.h"
#include "kyobjexportlistpage.h"

KyObjExportLodOptions::KyObjExportLodOptions(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("LOD Levels"), parent, "OBJExLodTab")
    , m_list(new KyLodSettingsListView)
{
    kyObjExportListPage(this, "OBJExLodOptions", tr(" Modify the LOD export level: "), m_list);
    m_list->fill();
}

KyObjExportLodOptions::~KyObjExportLodOptions() = default;

void KyObjExportLodOptions::setOptions(const KyFileIOSettings&) {}

void KyObjExportLodOptions::getOptions(KyFileIOSettings&) {}

KyObjExportChoices KyObjExportLodOptions::getLodChoices(bool onlyChanged) const
{
    KyObjExportChoices choices;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        // The cast is unchecked: every top-level row must be a KyLodSettingsListViewItem. With
        // onlyChanged, a row with chosen 2 and current 0 is kept, one with 2 and 2 dropped.
        auto* item = static_cast<KyLodSettingsListViewItem*>(m_list->topLevelItem(i));
        if (!onlyChanged || item->getChosen() != item->getCurrent())
            choices.append({item->getNode(), item->getChosen(), item->getCurrent()});
    }
    return choices;
}

void KyObjExportLodOptions::applyChanges() {}

void KyObjExportLodOptions::resetOptions() {}
