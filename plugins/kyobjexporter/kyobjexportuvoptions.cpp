/*
 * Shows the UV-set list and turns its rows into export choices, in row order. As the options
 * record plays no part, a new page starts from what fill puts in the list, not from an earlier
 * export.
 */
#include "kyobjexportuvoptions.h"

#include "kyobjexportlistpage.h"
#include "kyuvsettingslistview.h"
#include "kyuvsettingslistviewitem.h"

KyObjExportUvOptions::KyObjExportUvOptions(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("UV Set"), parent, "OBJExUVTab")
    , m_list(new KyUvSettingsListView)
{
    kyObjExportListPage(this, "OBJExUVOptions", tr(" Modify the current UV Set: "), m_list);
    m_list->fill();
}

KyObjExportUvOptions::~KyObjExportUvOptions() = default;

void KyObjExportUvOptions::setOptions(const KyFileIOSettings&) {}

void KyObjExportUvOptions::getOptions(KyFileIOSettings&) {}

KyObjExportChoices KyObjExportUvOptions::getUvChoices(bool onlyChanged) const
{
    KyObjExportChoices choices;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        // Rows must all be KyUvSettingsListViewItem, as nothing checks the cast. Without
        // onlyChanged, rows still at their current set are returned too.
        auto* item = static_cast<KyUvSettingsListViewItem*>(m_list->topLevelItem(i));
        if (!onlyChanged || item->getChosen() != item->getCurrent())
            choices.append({item->getNode(), item->getChosen(), item->getCurrent()});
    }
    return choices;
}

void KyObjExportUvOptions::applyChanges() {}

void KyObjExportUvOptions::resetOptions() {}
