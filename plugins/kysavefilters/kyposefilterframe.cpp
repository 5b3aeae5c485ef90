/*
 * Builds the page on which a pose save is set up: one frame or a range, and everything or only the
 * checked rows. The constructor makes the widgets, restores the two saved choices and only then
 * fills the tree, which may first ask the user for a node; the outcome is what hasCheckList()
 * reports. applyChanges() leaves the two choices in the settings and puts the range and the
 * checked rows into KyPoseFilter's static objects, where the filter's write() finds them.
 */
#include "kyposefilterframe.h"

#include "kyposefilter.h"
#include "kypresetgenerator.h"
#include "kypresetrangeedits.h"
#include "kysavefilterchecklist.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kynodedlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

struct KyPoseFilterFrame::Private
{
    QButtonGroup* range = nullptr;
    QButtonGroup* data = nullptr;
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
    QPushButton* menuButton = nullptr;
    QTreeWidget* list = nullptr;
    // Stays false until the list has been filled for a node, and so also when the user cancels the
    // node choice.
    bool hasList = false;
};

KyPoseFilterFrame::KyPoseFilterFrame(QWidget* parent)
    : KyFileIOFrame(tr("Save Pose Preset Options"), parent, "KyPoseFilterFrame"), d(std::make_unique<Private>())
{
    KyPoseFilter::getSelection().clear();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    auto* rangeBox = new QGroupBox(tr("Animation Range"), this);
    rangeBox->setObjectName(QStringLiteral("PoseFilterRange"));
    auto* rangeLayout = new QGridLayout(rangeBox);
    d->range = new QButtonGroup(rangeBox);
    auto* current = new QRadioButton(tr("Current Frame Only"), rangeBox);
    auto* animated = new QRadioButton(tr("Animated Range :"), rangeBox);
    // The slots and applyChanges() go by these ids: 0 is the current frame and 1 the range, and in
    // the data group below 0 is everything and 1 the checked rows.
    d->range->addButton(current, 0);
    d->range->addButton(animated, 1);
    rangeLayout->addWidget(current, 0, 0);
    rangeLayout->addWidget(animated, 0, 1);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(5, 5, 5, 5);
    frames->setSpacing(5);
    auto label = [rangeBox](const QString& text) {
        auto* item = new QLabel(text, rangeBox);
        item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    d->start = new QLineEdit(rangeBox);
    d->start->setObjectName(QStringLiteral("PoseFilterStart"));
    d->start->setAlignment(Qt::AlignCenter);
    d->end = new QLineEdit(rangeBox);
    d->end->setObjectName(QStringLiteral("PoseFilterEnd"));
    d->end->setAlignment(Qt::AlignCenter);
    frames->addWidget(label(tr("Start frame :")));
    frames->addWidget(d->start);
    frames->addWidget(label(tr("End frame :")));
    frames->addWidget(d->end);
    frames->addStretch();
    // The frame fields span both columns, below the two radio buttons.
    rangeLayout->addLayout(frames, 1, 0, 1, 2);
    layout->addWidget(rangeBox);

    auto* dataBox = new QGroupBox(tr("Data"), this);
    dataBox->setObjectName(QStringLiteral("PoseFilterData"));
    auto* dataLayout = new QGridLayout(dataBox);
    dataLayout->setContentsMargins(10, 10, 10, 10);
    dataLayout->setRowMinimumHeight(0, 10);
    d->data = new QButtonGroup(dataBox);
    auto* all = new QRadioButton(tr("Record All"), dataBox);
    auto* custom = new QRadioButton(tr("Record Custom"), dataBox);
    d->data->addButton(all, 0);
    d->data->addButton(custom, 1);
    d->menuButton = new QPushButton(dataBox);
    d->menuButton->setObjectName(QStringLiteral("PoseFilterMenu"));
    d->menuButton->setFixedSize(20, 20);
    d->list = KySaveFilterCheckList::makeListView(dataBox, QStringLiteral("PoseFilterList"));
    dataLayout->addWidget(all, 1, 0);
    dataLayout->addWidget(custom, 2, 0);
    dataLayout->addWidget(d->menuButton, 2, 1, Qt::AlignRight);
    dataLayout->addWidget(d->list, 3, 0, 1, 2);
    dataLayout->setRowStretch(3, 1);
    layout->addWidget(dataBox, 1);

    const QSize hint = sizeHint();
    // The hint counts only where it is larger than 400 by 200: a hint of 350 by 480 gives a
    // minimum of 400 by 480.
    setMinimumSize(std::max(hint.width(), 400), std::max(hint.height(), 200));
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(rangeBox);
        help->setOnlineHelp(dataBox);
    }

    connect(d->range, &QButtonGroup::idClicked, this, &KyPoseFilterFrame::rangeEnabled);
    connect(d->data, &QButtonGroup::idClicked, this, &KyPoseFilterFrame::dataEnabled);
    connect(d->menuButton, &QPushButton::clicked, this, &KyPoseFilterFrame::showAdvOptions);
    resetOptions();
    // Comes last because it can open a modal node chooser and because it fills the list made
    // above.
    d->hasList = populateListview();
}

KyPoseFilterFrame::~KyPoseFilterFrame() = default;

void KyPoseFilterFrame::setOptions(const KyFileIOSettings&)
{
}

void KyPoseFilterFrame::getOptions(KyFileIOSettings&)
{
}

bool KyPoseFilterFrame::hasCheckList() const
{
    return d->hasList;
}

QTreeWidget* KyPoseFilterFrame::getListView() const
{
    return d->list;
}

void KyPoseFilterFrame::resetOptions()
{
    bool curFrame = true;
    bool custom = true;
    // Both flags are plain bools passed by reference, custom first and current frame second, so
    // swapping them would still compile. Where no settings can be read both come back true, and
    // the page opens with "Record Custom" and "Current Frame Only".
    KyPresetGenerator::readSaveFlags(QStringLiteral("PoseFilter"), custom, curFrame);
    d->data->button(custom ? 1 : 0)->setChecked(true);
    // setChecked() does not emit idClicked, so the slots are called by hand to bring the enabled
    // widgets in step with the buttons.
    dataEnabled(d->data->checkedId());
    d->range->button(curFrame ? 0 : 1)->setChecked(true);
    rangeEnabled(d->range->checkedId());
    // The settings hold only the two radio choices, so the frame fields are filled separately.
    KyPresetRangeEdits::showPlayRange(d->start, d->end);
}

void KyPoseFilterFrame::applyChanges()
{
    const bool curFrame = d->range->checkedId() == 0;
    const bool custom = d->data->checkedId() == 1;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("PoseFilter"));
        settings->setBoolValue(QStringLiteral("SaveCurFrame"), curFrame);
        settings->setBoolValue(QStringLiteral("SaveCustom"), custom);
        settings->popPath();
    }
    // Stored even for a single frame; the filter's write() and poseValues() do not use the range
    // in that case.
    KyPoseFilter::getPoseRange() = KyPresetRangeEdits::readRange(d->start, d->end);
    // With "Record All" the selection stays empty as the constructor left it, and the writer does
    // not consult it.
    if (custom)
        KyPoseFilter::getSelection().fill(d->list);
}

void KyPoseFilterFrame::rangeEnabled(int id)
{
    d->start->setEnabled(id == 1);
    d->end->setEnabled(id == 1);
}

void KyPoseFilterFrame::dataEnabled(int id)
{
    d->list->setEnabled(id != 0);
    d->menuButton->setEnabled(id != 0);
}

bool KyPoseFilterFrame::populateListview()
{
    d->list->clear();
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!node) {
        KyNodeDlg chooser(messageParent(), nullptr, "KyNode", true);
        chooser.setWindowTitle(tr("Select node to save pose for..."));
        // Cancelling leaves hasCheckList() false, and the filter then deletes the page and ends
        // the save.
        if (KyMessageService::execDialog(&chooser) != QDialog::Accepted)
            return false;
        node = chooser.getNode();
        if (!node)
            return false;
        // The filter asks the scene for its primary selection again when it checks and writes, so
        // the chosen node has to become that selection or the list and the preset would be about
        // different nodes.
        kyScene->setPrimarySelection(node);
    }
    // A bone stands for its whole figure. The filter's write() makes the same step, which keeps
    // the rows in line with the nodes it writes.
    if (qobject_cast<KyBone*>(node) && node->getSkeleton())
        node = node->getSkeleton();
    KySaveFilterCheckList::addNode(d->list, node);
    // "Record Custom" starts with every row ticked: the page shows what the preset records, and
    // a preset saved as it opens holds the pose instead of nothing.
    KySaveFilterCheckList::applyMenu(d->list, KySaveFilterCheckList::SelectAllChannels);
    // The width is taken from the rows, so they have to be in the list by now.
    d->list->resizeColumnToContents(0);
    return true;
}

void KyPoseFilterFrame::showAdvOptions()
{
    KySaveFilterCheckList::runMenu(this, d->menuButton, d->list);
}
