/*
 * Builds an options page with a choice between recording everything and recording only the checked
 * rows, above a tree of the materials found under the scene selection. The constructor empties the
 * selection object that its Kind points to, restores the radio choice from the settings and then
 * fills the tree. applyChanges() writes the choice back to the settings and, for a custom save,
 * copies the checked rows into that selection object, so the choice and the rows reach the filter
 * by two separate routes.
 */
#include "kymaterialpresetframe.h"

#include "kypresetmaterials.h"
#include "kysavefilterchecklist.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

struct KyMaterialPresetFrame::Private
{
    explicit Private(const Kind& k) : kind(k) {}
    Kind kind;
    QButtonGroup* data = nullptr;
    QTreeWidget* list = nullptr;
    // The rows point at these, so the page keeps them alive while it is shown.
    KyPresetMaterials::List gathered;
};

KyMaterialPresetFrame::KyMaterialPresetFrame(const Kind& kind, QWidget* parent)
    : KyFileIOFrame(kind.caption, parent, kind.frameName), d(std::make_unique<Private>(kind))
{
    d->kind.selection->clear();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* box = new QGroupBox(tr("Data"), this);
    box->setObjectName(kind.dataName);
    auto* boxLayout = new QVBoxLayout(box);
    d->data = new QButtonGroup(box);
    auto* all = new QRadioButton(tr("Record All"), box);
    auto* custom = new QRadioButton(tr("Record Custom"), box);
    // The ids 0 and 1 are what resetOptions(), applyChanges() and dataEnabled() test, so all of
    // them must change together.
    d->data->addButton(all, 0);
    d->data->addButton(custom, 1);
    boxLayout->addWidget(all);
    boxLayout->addWidget(custom);
    d->list = KySaveFilterCheckList::makeListView(box, kind.dataName + QStringLiteral("List"), {tr("Type"), tr("Owner")});
    boxLayout->addWidget(d->list, 1);
    layout->addWidget(box, 1);

    connect(d->data, &QButtonGroup::idClicked, this, &KyMaterialPresetFrame::dataEnabled);
    resetOptions();
    populateListview();

    const QSize hint = minimumSizeHint();
    resize(std::max(hint.width(), 400), std::max(hint.height(), 200));
    // The opening size also becomes the smallest size: a hint of 350 by 260 opens at 400 by 260
    // and cannot be shrunk below that.
    setMinimumSize(size());
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(box);
}

KyMaterialPresetFrame::~KyMaterialPresetFrame() = default;

void KyMaterialPresetFrame::setOptions(const KyFileIOSettings&)
{
}

void KyMaterialPresetFrame::getOptions(KyFileIOSettings&)
{
}

QTreeWidget* KyMaterialPresetFrame::getListView() const
{
    return d->list;
}

void KyMaterialPresetFrame::resetOptions()
{
    bool all = true;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(d->kind.settingsGroup);
        all = settings->getBoolValue(QStringLiteral("SaveAll"), true);
        settings->popPath();
    }
    d->data->button(all ? 0 : 1)->setChecked(true);
    // idClicked comes only from a user's click and not from setChecked(), so the list has to be
    // enabled or disabled here by hand.
    dataEnabled(d->data->checkedId());
}

void KyMaterialPresetFrame::applyChanges()
{
    const bool custom = d->data->checkedId() == 1;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(d->kind.settingsGroup);
        // The two flags are stored as opposites because they have different readers:
        // resetOptions() reads SaveAll, while KyPresetGenerator::readSaveFlags() reads SaveCustom.
        settings->setBoolValue(QStringLiteral("SaveAll"), !custom);
        settings->setBoolValue(QStringLiteral("SaveCustom"), custom);
        settings->popPath();
    }
    if (custom)
        d->kind.selection->fill(d->list);
}

void KyMaterialPresetFrame::dataEnabled(int which)
{
    d->list->setEnabled(which == 1);
}

void KyMaterialPresetFrame::populateListview()
{
    // The rows go before the materials they point at are released.
    d->list->clear();
    d->gathered.clear();
    if (KyNode* root = KyPresetMaterials::selectionRoot())
        KyPresetMaterials::gather(root, d->gathered, nullptr, d->kind.selectedOnly);
    KySaveFilterCheckList::addMaterials(d->list, KyPresetMaterials::pointers(d->gathered));
}
