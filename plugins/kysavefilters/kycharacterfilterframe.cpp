/*
 * Builds the page from two radio pairs, each above a checklist, and turns the accepted choices
 * into stored flags and a filled selection. Button id 0 stands for recording all and id 1 for
 * recording custom, and the same ids switch the lists on and off. The constructor makes the
 * widgets, connects them, restores the flags with resetOptions and then fills the lists from the
 * selected node. Accepting the page runs the other way: applyChanges reads the ids, stores them
 * and copies the custom lists into the static selection of KyCharacterFilter.
 */
#include "kycharacterfilterframe.h"

#include "kycharacterfilter.h"
#include "kypresetmaterials.h"
#include "kysavefilterchecklist.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// The widgets belong to their Qt parents, so these pointers do not own them.
struct KyCharacterFilterFrame::Private
{
    QButtonGroup* pose = nullptr;
    QButtonGroup* materials = nullptr;
    QPushButton* menuButton = nullptr;
    QTreeWidget* poseList = nullptr;
    QTreeWidget* materialsList = nullptr;
    // The rows point at these, so the page keeps them alive while it is shown.
    KyPresetMaterials::List gathered;
};

namespace {

// The ids given here are what resetOptions and applyChanges test, so both pairs must keep 0 and 1
// in this order. Grid rows 1 and 2 are used, which leaves row 0 as a spacer and row 3 for the
// list.
QButtonGroup* kyRecordChoice(QGroupBox* box, QGridLayout* layout)
{
    auto* group = new QButtonGroup(box);
    auto* all = new QRadioButton(KyCharacterFilterFrame::tr("Record All"), box);
    auto* custom = new QRadioButton(KyCharacterFilterFrame::tr("Record Custom"), box);
    group->addButton(all, 0);
    group->addButton(custom, 1);
    layout->addWidget(all, 1, 0);
    layout->addWidget(custom, 2, 0);
    return group;
}

} // namespace

KyCharacterFilterFrame::KyCharacterFilterFrame(QWidget* parent)
    : KyFileIOFrame(tr("Save Character Preset Options"), parent, "KyCharacterFilterFrame"), d(std::make_unique<Private>())
{
    // applyChanges leaves the selection alone for a "Record All" choice, so it has to start empty
    // here or entries of an earlier page could remain.
    KyCharacterFilter::getSelection().clear();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    auto* poseBox = new QGroupBox(tr("Pose"), this);
    poseBox->setObjectName(QStringLiteral("PoseFilterData"));
    auto* poseLayout = new QGridLayout(poseBox);
    poseLayout->setContentsMargins(10, 10, 10, 10);
    poseLayout->setRowMinimumHeight(0, 10);
    d->pose = kyRecordChoice(poseBox, poseLayout);
    d->menuButton = new QPushButton(poseBox);
    d->menuButton->setObjectName(QStringLiteral("CharacterFilterMenu"));
    d->menuButton->setFixedSize(20, 20);
    poseLayout->addWidget(d->menuButton, 2, 1, Qt::AlignRight);
    d->poseList = KySaveFilterCheckList::makeListView(poseBox, QStringLiteral("CharacterPoseList"));
    poseLayout->addWidget(d->poseList, 3, 0, 1, 2);
    poseLayout->setRowStretch(3, 1);
    layout->addWidget(poseBox, 1);

    auto* materialsBox = new QGroupBox(tr("Materials"), this);
    materialsBox->setObjectName(QStringLiteral("MaterialFilterData"));
    auto* materialsLayout = new QGridLayout(materialsBox);
    d->materials = kyRecordChoice(materialsBox, materialsLayout);
    d->materialsList = KySaveFilterCheckList::makeListView(materialsBox, QStringLiteral("CharacterMaterialsList"));
    materialsLayout->addWidget(d->materialsList, 3, 0, 1, 2);
    layout->addWidget(materialsBox, 1);

    // The hint is read once both boxes are in the layout. Each side is at least 400: a hint of 320
    // by 520 gives a minimum of 400 by 520.
    const QSize hint = sizeHint();
    setMinimumSize(std::max(hint.width(), 400), std::max(hint.height(), 400));
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(poseBox);
        help->setOnlineHelp(materialsBox);
    }

    // idClicked comes from clicks and not from setChecked, which is why resetOptions calls these
    // two slots itself.
    connect(d->pose, &QButtonGroup::idClicked, this, &KyCharacterFilterFrame::customPoseEnabled);
    connect(d->materials, &QButtonGroup::idClicked, this, &KyCharacterFilterFrame::customMaterialEnabled);
    connect(d->menuButton, &QPushButton::clicked, this, &KyCharacterFilterFrame::showAdvOptions);
    // Needs the button groups, the lists and the menu button, so it cannot move further up.
    resetOptions();
    populateListview();
}

KyCharacterFilterFrame::~KyCharacterFilterFrame() = default;

// The passed settings are ignored, because the page takes its state from readFlags.
void KyCharacterFilterFrame::setOptions(const KyFileIOSettings&)
{
}

// Nothing is handed back here; applyChanges stores the choices instead.
void KyCharacterFilterFrame::getOptions(KyFileIOSettings&)
{
}

QTreeWidget* KyCharacterFilterFrame::getPoseListView() const
{
    return d->poseList;
}

QTreeWidget* KyCharacterFilterFrame::getMaterialsListView() const
{
    return d->materialsList;
}

// A false flag checks button 0 and disables the list below it, a true one checks button 1 and
// enables it.
void KyCharacterFilterFrame::resetOptions()
{
    bool customPose = true;
    bool customMaterial = true;
    KyCharacterFilter::readFlags(customPose, customMaterial);
    d->pose->button(customPose ? 1 : 0)->setChecked(true);
    customPoseEnabled(d->pose->checkedId());
    d->materials->button(customMaterial ? 1 : 0)->setChecked(true);
    customMaterialEnabled(d->materials->checkedId());
}

// Both flags go under the "CharacterFilter" path, and the push must be matched by the pop so that
// later settings calls see the path they had before. Without an application the flags are not
// stored, but the selection is still filled.
void KyCharacterFilterFrame::applyChanges()
{
    const bool customPose = d->pose->checkedId() == 1;
    const bool customMaterial = d->materials->checkedId() == 1;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("CharacterFilter"));
        settings->setBoolValue(QStringLiteral("SaveCustomPose"), customPose);
        settings->setBoolValue(QStringLiteral("SaveCustomMaterial"), customMaterial);
        settings->popPath();
    }
    // Both lists fill the same selection object.
    if (customPose)
        KyCharacterFilter::getSelection().fill(d->poseList);
    if (customMaterial)
        KyCharacterFilter::getSelection().fill(d->materialsList);
}

void KyCharacterFilterFrame::customPoseEnabled(int id)
{
    d->poseList->setEnabled(id != 0);
    d->menuButton->setEnabled(id != 0);
}

void KyCharacterFilterFrame::customMaterialEnabled(int id)
{
    d->materialsList->setEnabled(id != 0);
}

// The rows are cleared before the materials they point at. Without a selected node both lists
// simply stay empty.
void KyCharacterFilterFrame::populateListview()
{
    d->poseList->clear();
    d->materialsList->clear();
    d->gathered.clear();
    KyNode* node = KyPresetMaterials::selectionRoot();
    if (!node)
        return;
    KySaveFilterCheckList::addNode(d->poseList, node);
    KyPresetMaterials::gather(node, d->gathered, nullptr);
    KySaveFilterCheckList::addMaterials(d->materialsList, KyPresetMaterials::pointers(d->gathered));
}

// The menu works on the pose list alone; the materials have no such button.
void KyCharacterFilterFrame::showAdvOptions()
{
    KySaveFilterCheckList::runMenu(this, d->menuButton, d->poseList);
}
