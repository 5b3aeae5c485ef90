/*
 * Shows the preset options as radio choices and carries them between the settings store and the
 * widgets: resetOptions reads the store into the buttons, and applyChanges writes the buttons
 * back. The constructor builds every group first, then lets applyMode hide what the save mode
 * doesn't offer, and only then connects the signals and loads the settings. Hidden buttons still
 * receive and keep their checked state, so applyChanges writes all three settings in any mode.
 */
#include "kywarpfieldfilterframe.h"

#include "kywarpfieldsettings.h"

#include "base/kytimerange.h"
#include "elements/kyscene.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

KyWarpFieldFilterFrame::KyWarpFieldFilterFrame(int saveMode, QWidget* parent)
    : KyFileIOFrame(tr("Save Warpfield Preset Options"), parent)
    , m_mode(saveMode)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->setSpacing(5);

    m_rangeBox = new QGroupBox(tr("Animation Range"), this);
    auto* rangeColumn = new QVBoxLayout(m_rangeBox);
    m_range = new QButtonGroup(m_rangeBox);
    m_currentFrame = new QRadioButton(tr("Current Frame Only"), m_rangeBox);
    m_animated = new QRadioButton(tr("Animated Range :"), m_rangeBox);
    m_range->addButton(m_currentFrame, 0);
    m_range->addButton(m_animated, 1);
    rangeColumn->addWidget(m_currentFrame);
    rangeColumn->addSpacing(5);
    rangeColumn->addWidget(m_animated);
    auto* row = new QWidget(m_rangeBox);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(5, 5, 5, 5);
    rowLayout->setSpacing(5);
    auto* startLabel = new QLabel(tr("Start frame :"), row);
    startLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_start = new QLineEdit(row);
    m_start->setAlignment(Qt::AlignCenter);
    auto* endLabel = new QLabel(tr("End frame :"), row);
    endLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_end = new QLineEdit(row);
    m_end->setAlignment(Qt::AlignCenter);
    rowLayout->addWidget(startLabel);
    rowLayout->addWidget(m_start);
    rowLayout->addWidget(endLabel);
    rowLayout->addWidget(m_end);
    rangeColumn->addWidget(row);

    m_dataBox = new QGroupBox(tr("Data"), this);
    auto* dataColumn = new QVBoxLayout(m_dataBox);
    m_allFields = new QRadioButton(tr("All Warpfielders"), m_dataBox);
    m_selectedFields = new QRadioButton(tr("Selected Warpfielder(s)"), m_dataBox);
    m_fieldList = new QListWidget(m_dataBox);
    m_fieldList->setObjectName(tr("Warpfielders"));
    dataColumn->addWidget(m_allFields);
    dataColumn->addWidget(m_selectedFields);
    dataColumn->addWidget(m_fieldList);

    m_targetsBox = new QGroupBox(tr("Fitted Targets"), this);
    auto* targetsColumn = new QVBoxLayout(m_targetsBox);
    m_allTargets = new QRadioButton(tr("All Fitted Targets"), m_targetsBox);
    m_selectedTargets = new QRadioButton(tr("Selected Fitted Target(s)"), m_targetsBox);
    targetsColumn->addWidget(m_allTargets);
    targetsColumn->addWidget(m_selectedTargets);

    m_layout->addWidget(m_rangeBox);
    m_layout->addWidget(m_dataBox);
    m_layout->addWidget(m_targetsBox);

    applyMode();
    connect(m_range, &QButtonGroup::idClicked, this, &KyWarpFieldFilterFrame::rangeEnabled);
    connect(m_selectedFields, &QRadioButton::toggled, this, &KyWarpFieldFilterFrame::selectionToggled);
    resetOptions();
    // Hidden widgets take no room in a layout, so the hint is read after applyMode has run.
    // expandedTo takes the larger value per side: a hint of 180 by 300 gives 250 by 300.
    const QSize size = minimumSizeHint().expandedTo(QSize(250, 125));
    resize(size);
    setMinimumSize(size);
}

KyWarpFieldFilterFrame::~KyWarpFieldFilterFrame() = default;

void KyWarpFieldFilterFrame::hideWidget(QWidget* widget)
{
    widget->hide();
    widget->setEnabled(false);
}

// Modes 1 and 2 drop the all-or-selected choice, modes 1 and 3 drop the targets group, mode 4 can
// show everything, and any other mode hides just the list.
void KyWarpFieldFilterFrame::applyMode()
{
    const int n = m_names.size();
    const auto fill = [this](QAbstractItemView::SelectionMode selection, bool selectFirst) {
        m_fieldList->setEnabled(true);
        m_fieldList->setSelectionMode(selection);
        m_fieldList->clear();
        m_fieldList->addItems(m_names);
        // item(0) is null on an empty list, hence the count check.
        if (selectFirst && m_fieldList->count() > 0)
            m_fieldList->item(0)->setSelected(true);
    };
    // The stretch takes up the space the list would have filled, so the remaining groups stay
    // together at the top.
    const auto hideList = [this]() {
        hideWidget(m_fieldList);
        hideWidget(m_dataBox);
        m_layout->addStretch();
    };
    switch (m_mode) {
    case 1:
    case 2:
        if (m_mode == 1)
            hideWidget(m_targetsBox);
        hideWidget(m_allFields);
        hideWidget(m_selectedFields);
        if (n == 1)
            hideList();
        else
            fill(QAbstractItemView::SingleSelection, true);
        break;
    case 3:
        hideWidget(m_targetsBox);
        fill(QAbstractItemView::MultiSelection, false);
        break;
    case 4:
        if (n > 1)
            fill(QAbstractItemView::MultiSelection, true);
        else
            hideList();
        break;
    default:
        hideWidget(m_fieldList);
        m_layout->addStretch();
        break;
    }
}

void KyWarpFieldFilterFrame::setOptions(const KyFileIOSettings&)
{
}

void KyWarpFieldFilterFrame::getOptions(KyFileIOSettings&)
{
}

void KyWarpFieldFilterFrame::selectionToggled(bool state)
{
    m_fieldList->setEnabled(state);
}

// Takes the button id given in the constructor: 0 is the current frame, 1 the animated range. The
// frame fields can be edited for 1 alone; 0, or -1 for no checked button, disables them.
void KyWarpFieldFilterFrame::rangeEnabled(int which)
{
    m_start->setEnabled(which == 1);
    m_end->setEnabled(which == 1);
}

void KyWarpFieldFilterFrame::resetOptions()
{
    const KyWarpFieldSettings settings = KyWarpFieldSettings::read();
    const bool saveAll = settings.saveAll;
    const bool saveAllConformers = settings.saveAllConformers;
    const bool saveCurFrame = settings.saveCurFrame;
    // Both buttons of a pair are set because Qt ignores setChecked(false) on the checked button of
    // an exclusive group. Whichever call passes true switches the other button off, so the pair
    // ends up right from any earlier state.
    m_allFields->setChecked(saveAll);
    m_selectedFields->setChecked(!saveAll);
    // toggled fires on a change only, so a button that was already off sends nothing and the list
    // would stay enabled as applyMode left it. Modes 3 and 4 therefore set it here; in modes 1 and
    // 2 the choice is hidden and must not lock the list.
    if (m_mode == 3 || m_mode == 4)
        m_fieldList->setEnabled(!saveAll);
    m_allTargets->setChecked(saveAllConformers);
    m_selectedTargets->setChecked(!saveAllConformers);
    m_currentFrame->setChecked(saveCurFrame);
    m_animated->setChecked(!saveCurFrame);
    // idClicked reports user clicks and not setChecked, so the frame fields are brought in line by
    // hand.
    rangeEnabled(m_range->checkedId());
    if (kyScene) {
        const KyTimeRange range = kyScene->getPlayRange();
        // A step of zero or less is replaced by 1 to keep the divisions below valid. With a step
        // of 160, a range end of 4800 is shown as frame 30.
        const KyTime step = kyScene->getTimeStep() > 0 ? kyScene->getTimeStep() : 1;
        m_start->setText(QString::number(range.start / step));
        m_end->setText(QString::number(range.end / step));
    }
}

void KyWarpFieldFilterFrame::applyChanges()
{
    KyWarpFieldSettings settings;
    settings.saveAll = m_allFields->isChecked();
    settings.saveAllConformers = m_allTargets->isChecked();
    settings.saveCurFrame = m_currentFrame->isChecked();
    settings.write();
    for (int i = 0; i < m_names.size() && i < m_fieldList->count(); ++i) {
        if (!m_fieldList->item(i)->isSelected())
            m_names[i].clear();
    }
}
