/*
 * Moves the selected nodes along each world axis according to that axis's combo box, whose index
 * is read as a KyAlignOption. The constructor builds three similar groups, kept in d->axes, and
 * any change of selection, option or check box runs refresh(), which decides whether Apply is
 * enabled. onApply(), reached from the button or from KyAlignAction, relies on that enabled state
 * as its precondition and then places the nodes in selection order inside one undo hold. The first
 * node is the reference for aligning and stacking, the first and last together for distributing.
 */
#include "kyalignpane.h"

#include "kyunitbox.h"
#include "kyxalignbox.h"
#include "kyyalignbox.h"
#include "kyzalignbox.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The values are combo box indexes, so they must follow the item order of the X, Y and Z boxes.
// The range tests below also need the align, stack and distribute values to stay in unbroken runs.
enum KyAlignOption {
    kyNoChange = 0,
    kyAlignSide = 1,
    kyAlignCentres = 2,
    kyAlignOrigins = 3,
    kyAlignOtherSide = 4,
    kyStackFirst = 5,
    kyStackSecond = 6,
    kyDistributeSide = 7,
    kyDistributeCentres = 8,
    kyDistributeOrigins = 9,
    kyDistributeOtherSide = 10,
};

bool kyIsAlign(int option)
{
    return option >= kyAlignSide && option <= kyAlignOtherSide;
}

bool kyIsStack(int option)
{
    return option == kyStackFirst || option == kyStackSecond;
}

bool kyIsDistribute(int option)
{
    return option >= kyDistributeSide && option <= kyDistributeOtherSide;
}

float kyComponent(const KyVec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void kySetComponent(KyVec3& v, int axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// The side an option names: on X the low side is the left (minimum), on Y and Z the first side
// named is the top and the front (maximum).
float kySide(const KyBox3& box, int axis, int option)
{
    // For example, kyAlignSide on X gives first = true and picks the minimum, the left; on Y it
    // gives minimum = false and picks the maximum, the top.
    const bool first = option == kyAlignSide || option == kyDistributeSide;
    const bool minimum = axis == 0 ? first : !first;
    return kyComponent(minimum ? box.getMin() : box.getMax(), axis);
}

float kyCentre(const KyBox3& box, int axis)
{
    return (kyComponent(box.getMin(), axis) + kyComponent(box.getMax(), axis)) / 2.0f;
}

// The value nearest v on a grid of the size, halves rounded upwards.
float kyGrid(float v, float size)
{
    // With size 5, 7 becomes 5 * floor(1.9) = 5 and 8 becomes 5 * floor(2.1) = 10. The size must
    // not be zero, which onApply() checks before calling.
    return size * std::floor(v / size + 0.5f);
}

// The coordinate that a distribute or align option places.
float kyPlaced(KyNode* node, int axis, int option)
{
    // Origins come from the node's position; centres and sides come from its bounding box, which
    // need not be centred on that position.
    if (option == kyAlignOrigins || option == kyDistributeOrigins)
        return kyComponent(node->getWSPos(), axis);
    const KyBox3 box = node->getWSBoundingBox();
    if (option == kyAlignCentres || option == kyDistributeCentres)
        return kyCentre(box, axis);
    return kySide(box, axis, option);
}

// A QPointer goes back to null when the pane is destroyed, so find() searches again instead of
// returning a dangling pointer.
QPointer<KyAlignPane> kyAlignPaneFound;

} // namespace

struct KyAlignPane::Private
{
    struct Axis
    {
        QComboBox* option = nullptr;
        QCheckBox* check = nullptr;
        QLineEdit* value = nullptr;
        KyUnitBox* unit = nullptr;
    };
    // Indexed 0, 1, 2 for X, Y, Z, the same numbering that kyComponent() and kySide() take. The
    // widgets belong to their Qt parents, not to this struct.
    std::array<Axis, 3> axes;
    QPushButton* apply = nullptr;
};

KyAlignPane::KyAlignPane()
    : KyPane(QStringLiteral("Align"))
    , d(std::make_unique<Private>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    // One validator serves all three fields. The pane owns it, as setValidator() does not take
    // ownership.
    auto* validator = new QDoubleValidator(this);
    // QT_TR_NOOP only marks the titles for translation; the lookup happens in tr(titles[a]) within
    // the loop.
    const char* titles[] = {QT_TR_NOOP("X Axis:"), QT_TR_NOOP("Y Axis:"), QT_TR_NOOP("Z Axis:")};
    const char* names[] = {"OrdonnelX", "OrdonnelY", "OrdonnelZ"};
    for (int a = 0; a < 3; ++a) {
        Private::Axis& axis = d->axes[size_t(a)];
        auto* group = new QGroupBox(tr(titles[a]), this);
        group->setObjectName(QLatin1String(names[a]));
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(5, 5, 5, 5);
        if (a == 0)
            axis.option = new KyXalignBox(group);
        else if (a == 1)
            axis.option = new KyYalignBox(group);
        else
            axis.option = new KyZalignBox(group);
        column->addWidget(axis.option);
        auto* row = new QWidget(group);
        row->setFixedHeight(20);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        axis.check = new QCheckBox(row);
        axis.value = new QLineEdit(row);
        axis.value->setValidator(validator);
        axis.value->setAlignment(Qt::AlignRight);
        axis.unit = new KyUnitBox(row);
        rowLayout->addWidget(axis.check);
        rowLayout->addWidget(axis.value);
        rowLayout->addWidget(axis.unit);
        column->addWidget(row);
        layout->addWidget(group);
    }
    d->apply = new QPushButton(tr("Apply"), this);
    d->apply->setObjectName(QStringLiteral("OrdonnelApply"));
    d->apply->setMinimumSize(50, 20);
    d->apply->setMaximumHeight(20);
    layout->addWidget(d->apply);
    layout->addStretch(1);
    setMinimumHeight(100);
    setMinimumWidth(220);

    // The fields are given their defaults first, since refresh() works out the Apply state from
    // them.
    reset();
    refresh();

    if (kyScene)
        connect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyAlignPane::refresh);
    for (const Private::Axis& axis : d->axes) {
        // clicked and activated fire for user actions only. Changes made in code, such as those in
        // reset(), do not come through here, which is why reset() calls updateUnitEnabled()
        // itself.
        connect(axis.check, &QCheckBox::clicked, this, &KyAlignPane::refresh);
        connect(axis.option, &QComboBox::activated, this, &KyAlignPane::refresh);
    }
    connect(d->apply, &QPushButton::clicked, this, &KyAlignPane::onApply);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (const char* name : names)
            help->setOnlineHelp(findChild<QGroupBox*>(QLatin1String(name)));
        help->setOnlineHelp(d->apply);
    }
}

KyAlignPane::~KyAlignPane() = default;

KyAlignPane* KyAlignPane::find()
{
    // A failed search is not remembered, so a call made before the main window or the pane exists
    // does not spoil later ones.
    if (!kyAlignPaneFound) {
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
        kyAlignPaneFound = panes ? qobject_cast<KyAlignPane*>(panes->findPane("KyAlignPane")) : nullptr;
    }
    return kyAlignPaneFound;
}

void KyAlignPane::buildOptionsMenu(KyActionMenu* menu) const
{
    menu->insertAction(QStringLiteral("KyAPResetAction"));
}

int KyAlignPane::getOptionsMenuVersion() const
{
    return 1;
}

void KyAlignPane::reset()
{
    for (const Private::Axis& axis : d->axes) {
        axis.option->setCurrentIndex(0);
        axis.value->setText(QStringLiteral("1.0"));
        axis.unit->setCurrentIndex(0);
    }
    updateUnitEnabled();
}

void KyAlignPane::updateUnitEnabled()
{
    for (const Private::Axis& axis : d->axes) {
        const int option = axis.option->currentIndex();
        const bool shown = kyIsAlign(option) || kyIsStack(option);
        axis.check->setText(kyIsAlign(option) ? tr("To Grid :") : kyIsStack(option) ? tr("Spacing :") : QString());
        axis.check->setVisible(shown);
        axis.value->setVisible(shown);
        axis.unit->setVisible(shown);
    }
}

void KyAlignPane::refresh()
{
    updateUnitEnabled();
    bool allNone = true, grid = false, distribute = false;
    for (const Private::Axis& axis : d->axes) {
        const int option = axis.option->currentIndex();
        allNone = allNone && option == kyNoChange;
        grid = grid || (kyIsAlign(option) && axis.check->isChecked());
        distribute = distribute || kyIsDistribute(option);
    }
    const int n = kyScene ? kyScene->getNumSelectedNodes() : 0;
    // A single node has no other to line up with, so it passes only when an align option snaps to
    // a grid. Distribution keeps both end nodes in place and needs at least a third one between
    // them to move.
    bool enabled = !allNone && n >= 1 && !(n == 1 && !grid) && !(distribute && n < 3);
    if (enabled) {
        // Two nodes of one figure would move the figure twice.
        std::vector<KySkeleton*> skeletons;
        // Nodes without a skeleton are skipped and may occur in any number. The loop stops at the
        // first skeleton seen twice.
        for (int i = 0; i < n && enabled; ++i) {
            KySkeleton* skeleton = kyScene->getSelectedNode(i)->getSkeleton();
            if (!skeleton)
                continue;
            for (const KySkeleton* seen : skeletons)
                enabled = enabled && seen != skeleton;
            skeletons.push_back(skeleton);
        }
    }
    d->apply->setEnabled(enabled);
}

// Works in three stages: read the options and reject bad input, measure the distribution from the
// untouched nodes, then move the nodes one by one. Both rejections return before the undo hold
// begins, so no hold is left open.
void KyAlignPane::onApply()
{
    // The align action reaches here without the button, so the state is made current first.
    refresh();
    QWidget* parent = kyApp ? kyApp->getInterface() : nullptr;
    std::array<int, 3> options{};
    std::array<bool, 3> checked{};
    std::array<float, 3> values{};
    for (size_t a = 0; a < 3; ++a) {
        const Private::Axis& axis = d->axes[a];
        options[a] = axis.option->currentIndex();
        checked[a] = axis.check->isChecked();
        // Text that does not parse as a number gives 0, which the zero check below refuses when
        // the box is ticked.
        values[a] = axis.unit->toCentimeters(axis.value->text().toFloat());
    }
    if (!d->apply->isEnabled()) {
        const bool allNone = options[0] == kyNoChange && options[1] == kyNoChange && options[2] == kyNoChange;
        KyMessageService::warning(parent, tr("Selection Error"),
                                  allNone ? tr("This action requires an Align Option to be chosen in the Align tab.")
                                          : tr("This action requires two or more items within the scene to be "
                                               "selected."));
        return;
    }
    for (size_t a = 0; a < 3; ++a) {
        if (checked[a] && values[a] == 0.0f) {
            KyMessageService::warning(parent, tr("Invalid Value"), tr("All \"To Grid\" values must be non-zero."));
            return;
        }
    }

    // An enabled Apply button implies a scene and at least one selected node, so front() and
    // back() are valid here.
    const int n = kyScene->getNumSelectedNodes();
    std::vector<KyNode*> selected;
    for (int i = 0; i < n; ++i)
        selected.push_back(kyScene->getSelectedNode(i));
    KyNode* first = selected.front();
    KyNode* last = selected.back();
    // The step runs from last to first, hence the subtraction later on. With the first node at 0,
    // the last at 30 and four nodes, step is -10 and node 1 goes to 0 - 1 * -10 = 10. The divisor
    // is at least 2, as refresh() demands three nodes for distribution.
    std::array<float, 3> step{};
    for (int a = 0; a < 3; ++a) {
        if (kyIsDistribute(options[size_t(a)]))
            step[size_t(a)] = (kyPlaced(first, a, options[size_t(a)]) - kyPlaced(last, a, options[size_t(a)]))
                              / float(n - 1);
    }
    // The first node's coordinates as they were, which the distribution counts from.
    std::array<float, 3> start{};
    for (int a = 0; a < 3; ++a)
        start[size_t(a)] = kyIsDistribute(options[size_t(a)]) ? kyPlaced(first, a, options[size_t(a)]) : 0.0f;

    // Everything up to accept() is gathered into a single undo entry, so an early return must not
    // be added inside the loop.
    kyUndoStack->beginHold();
    KyNode* previous = first;
    for (int i = 0; i < n; ++i) {
        KyNode* node = selected[size_t(i)];
        // Position and box are read on the node's own turn, after the nodes before it have been
        // moved.
        const KyVec3 pos = node->getWSPos();
        const KyBox3 box = node->getWSBoundingBox();
        KyVec3 target = pos;
        for (int a = 0; a < 3; ++a) {
            const int option = options[size_t(a)];
            const float p = kyComponent(pos, a);
            const float value = values[size_t(a)];
            const bool on = checked[size_t(a)];
            float t = p;
            if (option == kyAlignSide || option == kyAlignOtherSide) {
                // side - p is the distance from the node's origin to its side, which a move leaves
                // unchanged. With the origin at 10, the side at 12 and the first node's side at 5,
                // t is 5 - 2 = 3. On a grid each node, the first included, snaps to its own
                // nearest line; without one the first node stays as the reference.
                const float side = kySide(box, a, option);
                if (on)
                    t = kyGrid(side, value) - (side - p);
                else if (node != first)
                    t = kySide(first->getWSBoundingBox(), a, option) - (side - p);
            } else if (option == kyAlignCentres) {
                const float centre = kyCentre(box, a);
                if (on)
                    t = kyGrid(centre, value);
                else if (node != first)
                    t = kyCentre(first->getWSBoundingBox(), a) - (centre - p);
            } else if (option == kyAlignOrigins) {
                if (on)
                    t = kyGrid(p, value);
                else if (node != first)
                    t = kyComponent(first->getWSPos(), a);
            } else if (kyIsStack(option) && node != first) {
                // Measured after the previous node has been placed, so the stack builds up from
                // node to node in selection order.
                const KyBox3 before = previous->getWSBoundingBox();
                const float spacing = on ? value : 0.0f;
                // Toward -X, -Y or -Z the node goes below the previous one's low side; otherwise
                // above its high side.
                const bool downward = (a == 0) == (option == kyStackFirst);
                // Say the previous box begins at 20, this node's high side lies 3 above its origin
                // and the spacing is 2: t is 20 - 3 - 2 = 15, which puts the high side at 18 and
                // leaves the gap of 2.
                if (downward)
                    t = kyComponent(before.getMin(), a) - (kyComponent(box.getMax(), a) - p) - spacing;
                else
                    t = kyComponent(before.getMax(), a) - (kyComponent(box.getMin(), a) - p) + spacing;
            } else if (kyIsDistribute(option) && node != first && node != last) {
                // Converts from the placed side or centre back to the origin, which is what gets
                // set. Places are dealt out by selection order, not by where the nodes stand now.
                const float offset = option == kyDistributeOrigins ? 0.0f : kyPlaced(node, a, option) - p;
                t = start[size_t(a)] - float(i) * step[size_t(a)] - offset;
            }
            kySetComponent(target, a, t);
        }
        KyNode* moved = node;
        // A bone moves its whole figure.
        if (qobject_cast<KyBone*>(node)) {
            if (KySkeleton* skeleton = node->getSkeleton()) {
                // The figure is shifted so that the bone, not the figure's origin, reaches the
                // target. With the bone at 15, the figure at 10 and a target of 25, the figure
                // goes to 20 and the bone moves by the same 10.
                const KyVec3 offset = pos - skeleton->getWSPos();
                target = target - offset;
                moved = skeleton;
            }
        }
        // Nodes already in place are not set again, which spares them a needless change.
        if (!(moved->getWSPos() == target))
            moved->setWSPos(target);
        // After a bone this is the whole figure, so the next node stacks against the figure's box
        // and not the bone's.
        previous = moved;
    }
    kyUndoStack->accept(QStringLiteral("Align"));
}
