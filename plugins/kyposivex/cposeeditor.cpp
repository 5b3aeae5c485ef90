/*
 * Turns clicks and drags on the template picture into selections, bone rotations and morph values
 * of the current figure. A primary selection in the scene goes through primSelNode to
 * selectFigure, which hands the figure to the selector, the pane and the posing tool. Choosing a
 * point stores its value channels and a mode. A drag then runs in a fixed order: mouseRotIsActive
 * opens an undo hold and notes the bone's start values, mouseRotMoved writes start plus delta, and
 * mouseRotStopped accepts the hold. A shared busy flag keeps selections made here from being taken
 * for new ones.
 */
#include "cposeeditor.h"

#include "cboneselector.h"
#include "kyeasyposingtool.h"
#include "posivex.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Becomes null by itself when the editor it points to is destroyed. The constructor fills it only
// while it is empty, so a second editor does not replace a living first one.
QPointer<CPoseEditor> kyPoseEditor;

const char* const kyCaption = "Posivex";

// Looked up afresh on each call; null without an application or main window, so callers test the
// result.
KyViewportMgr* kyViewports()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

// Scene objects are held in QPointers because they can be deleted between two slots; the widgets
// are children of the editor, and only the hold is owned here.
struct CPoseEditor::Private
{
    // May be null; then the editor works without template switching.
    Posivex* pane = nullptr;
    bool useMDS = true;
    // True while a selection started here is running, and from the start of a scene load to its
    // end or failure. primSelNode and selectFigure then return at once, while newSSelect still
    // stores its channels but leaves the scene's selection alone.
    bool busy = false;
    // Set only between openHold and acceptHold.
    std::unique_ptr<KyUndoStackHold> hold;
    QString templateFile;
    QPointer<KySkeleton> figure;
    QString figureLabel;
    // What a drag changes: 0 nothing, 1 the bone in rotations, 2 the morph in morphValue.
    int mode = 0;
    // The x, y and z controls in that order, the same order as startValues and the deltas. An
    // entry can be null, so each use tests it.
    QPointer<KyFloatProperty> rotations[3];
    double startValues[3] = {0, 0, 0};
    QPointer<KyFloatProperty> morphValue;
    // Unlike startValues this is not read on a press: newMSelect sets it, and mouseRotStopped and
    // resetMCtrlValue bring it up to date.
    double morphStart = 0;
    QPushButton* reset = nullptr;
    CBoneSelector* selector = nullptr;
    QLabel* leftHoriz = nullptr;
    QLabel* leftVert = nullptr;
    QLabel* rightHoriz = nullptr;
    QLabel* rightVert = nullptr;
};

CPoseEditor::CPoseEditor(Posivex* pane, const QString& templateFile, QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->pane = pane;
    d->templateFile = templateFile;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(2);
    d->reset = new QPushButton(tr("Reset Pose"), this);
    d->reset->setFixedWidth(100);
    d->reset->setToolTip(tr("Reset the pose for the selected figure."));
    d->reset->setWhatsThis(QStringLiteral("<p>")
                           + tr("Press this button when a figure is selected to reset the figure to its ")
                           + tr("default pose. ") + QStringLiteral("</p>"));
    layout->addWidget(d->reset);
    d->selector = new CBoneSelector(this, QStringLiteral("BoneSelector"), Qt::WindowFlags(), templateFile);
    d->selector->setWhatsThis(
        QStringLiteral("<p>") + tr("This window is used to select and control the movement of the character by dragging  ")
        + tr("the mouse with the button selected. ") + QStringLiteral("</p><p>")
        + tr("When a figure is selected, buttons that represent the bones that can be rotated will ")
        + tr("become visible. To activate the button, click on it. ")
        + tr("The activated button will light up, and the mouse can then be used to control the rotation ")
        + tr("of the bone's joint (i.e. elbow, knees, wrist etc.). ") + QStringLiteral("</p><p>")
        + tr("The cursor provides a hint of the acceptable mouse movements. Holding the left mouse button to  ")
        + tr("drag will rotate a bone in the x and y rotation axes. Holding the Right Mouse button, or ")
        + tr("the Ctrl + left mouse, while draggin the mouse will rotate a bone in the x and z rotation axes. ")
        + tr("The exact application of these movements varies according to the bone selected. ")
        + QStringLiteral("</p><p>") + tr("While using Posivex to control the figure, all other view port tools and controls ")
        + tr("will continue to work without interference. ") + QStringLiteral("</p>"));
    layout->addWidget(d->selector);

    // One icon and text pair. The member text is the address of a label pointer in Private, so the
    // loop below can store each new label where horizMouseStr and vertMouseStr look for it.
    struct Mark
    {
        unsigned int pixmap;
        const char* tip;
        const char* whatsThis;
        QLabel** text;
    };
    // The outer index is the mouse button, left then right; the inner one is the direction,
    // horizontal then vertical. QT_TR_NOOP only marks the strings for translation, and tr in the
    // loop translates them.
    const Mark rows[2][2] = {
        {{KyStyle::MouseLBtnHorizPixmap, QT_TR_NOOP("LMB Horizontal Mouse Drag."),
          QT_TR_NOOP("<p>This shows what dragging the Left Mouse Button back and forth will do.</p>"), &d->leftHoriz},
         {KyStyle::MouseLBtnVertPixmap, QT_TR_NOOP("LMB Vertical Mouse Drag."),
          QT_TR_NOOP("<p>This shows what dragging the Left Mouse Button up and down will do.</p>"), &d->leftVert}},
        {{KyStyle::MouseRBtnHorizPixmap, QT_TR_NOOP("RMB Horizontal Mouse Drag."),
          QT_TR_NOOP("<p>This shows what dragging the Right Mouse Button back and forth will do.</p>"), &d->rightHoriz},
         {KyStyle::MouseRBtnVertPixmap, QT_TR_NOOP("RMB Vertical Mouse Drag."),
          QT_TR_NOOP("<p>This shows what dragging the Right Mouse Button up and down will do.</p>"), &d->rightVert}},
    };
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        for (const Mark& mark : row) {
            auto* icon = new QLabel(this);
            icon->setPixmap(CBoneSelector::stylePixmap(mark.pixmap, false));
            icon->setFixedSize(32, 32);
            icon->setAlignment(Qt::AlignCenter);
            icon->setToolTip(tr(mark.tip));
            icon->setWhatsThis(tr(mark.whatsThis));
            auto* text = new QLabel(this);
            text->setFixedSize(60, 32);
            text->setAlignment(Qt::AlignCenter);
            text->setMargin(3);
            text->setToolTip(tr(mark.tip));
            text->setWhatsThis(tr(mark.whatsThis));
            *mark.text = text;
            line->addWidget(icon);
            line->addWidget(text);
        }
        line->addStretch();
        layout->addLayout(line);
    }
    layout->addStretch();

    // A failed load must lift the block just as a finished one does, or the editor would go on
    // ignoring selections.
    if (kyScene) {
        connect(kyScene, &KyScene::sceneCleared, this, &CPoseEditor::sceneCleared);
        connect(kyScene, &KyScene::sceneLoadStarting, this, &CPoseEditor::blockRefresh);
        connect(kyScene, &KyScene::sceneLoaded, this, &CPoseEditor::unblockRefresh);
        connect(kyScene, &KyScene::sceneLoadFailed, this, &CPoseEditor::unblockRefresh);
        connect(kyScene, &KyScene::primarySelectionChanged, this, &CPoseEditor::primSelNode);
    }
    // The selector and the four text labels exist by now, as the slots use them without a null
    // test.
    connect(d->selector, &CBoneSelector::newSSelection, this, &CPoseEditor::newSSelect);
    connect(d->selector, &CBoneSelector::newMSelection, this, &CPoseEditor::newMSelect);
    connect(d->selector, &CBoneSelector::selNewTab, this, &CPoseEditor::selNewTab);
    connect(d->selector, &CBoneSelector::valueWillChange, this, &CPoseEditor::mouseRotIsActive);
    connect(d->selector, &CBoneSelector::valueDelta, this, &CPoseEditor::mouseRotMoved);
    connect(d->selector, &CBoneSelector::valueFinal, this, &CPoseEditor::mouseRotStopped);
    connect(d->selector, &CBoneSelector::chgPinState, this, &CPoseEditor::chgPinState);
    connect(d->selector, &CBoneSelector::horizMouseStr, this, &CPoseEditor::horizMouseStr);
    connect(d->selector, &CBoneSelector::vertMouseStr, this, &CPoseEditor::vertMouseStr);
    connect(d->selector, &CBoneSelector::resetRotValues, this, &CPoseEditor::resetCtrlValue);
    connect(d->selector, &CBoneSelector::resetMorfValues, this, &CPoseEditor::resetMCtrlValue);
    if (pane)
        connect(pane, &Posivex::changeTemplates, this, &CPoseEditor::changeTemplates);
    connect(d->reset, &QPushButton::clicked, this, &CPoseEditor::resetFigrPose);
    if (!kyPoseEditor)
        kyPoseEditor = this;
}

CPoseEditor::~CPoseEditor() = default;

CPoseEditor* CPoseEditor::instance()
{
    return kyPoseEditor;
}

bool CPoseEditor::getUseManipulationDrawStyle() const
{
    return d->useMDS;
}

void CPoseEditor::setUseManipulationDrawStyle(bool onOff)
{
    d->useMDS = onOff;
}

bool CPoseEditor::isBusy() const
{
    return d->busy;
}

KySkeleton* CPoseEditor::getFigure() const
{
    return d->figure;
}

QString CPoseEditor::getFigureLabel() const
{
    return d->figureLabel;
}

CBoneSelector* CPoseEditor::getSelector() const
{
    return d->selector;
}

void CPoseEditor::setPinMark(KyNode* node, bool state)
{
    d->selector->setPinMark(node, state);
}

// Follows the scene's primary selection. A node without a skeleton sends the pane back to its
// initial template, and no node at all clears the figure.
void CPoseEditor::primSelNode(KyNode* node)
{
    if (d->busy)
        return;
    if (node) {
        // The node may be the skeleton itself or one of its parts, such as a bone.
        KySkeleton* skeleton = qobject_cast<KySkeleton*>(node) ? qobject_cast<KySkeleton*>(node) : node->getSkeleton();
        if (!skeleton) {
            if (d->pane)
                d->pane->backToInitialTemplate();
            return;
        }
        // Moving between bones of the same figure must not set the figure up again.
        if (skeleton == d->figure)
            return;
        selectFigure(skeleton->getLabel(), true);
        return;
    }
    if (d->figure)
        figrSelChanged(QString());
}

// Makes the labelled figure current; an empty or unknown label clears it. With rebuildModel true,
// as from primSelNode, the posing model is rebuilt and the found figure's scene selection is left
// alone, so a picked bone stays picked. With false the figure itself gets selected instead.
void CPoseEditor::selectFigure(const QString& label, bool rebuildModel)
{
    if (d->busy)
        return;
    // Restores the former value on every way out, including the early return without a scene.
    const QScopedValueRollback<bool> busy(d->busy, true);
    KySkeleton* figure = !label.isEmpty() && kyScene ? kyScene->findSkeletonByLabel(label) : nullptr;
    // Stored before the pane is told, because changeTemplates passes this pointer to the selector
    // and must find the new figure if the pane switches templates.
    d->figure = figure;
    d->selector->setFigure(figure);
    if (d->pane)
        d->pane->figureChanged(figure, figure && kyScene ? kyScene->getPrimarySelection() : nullptr);
    // After the pane, so that the model's new pose data take the stiffness file of the figure's set.
    if (rebuildModel) {
        if (KyEasyPosingTool* tool = KyEasyPosingTool::instance())
            tool->rebuildModel(figure);
    }
    d->figureLabel = figure ? label : QString();
    if (!kyScene)
        return;
    if (!figure) {
        kyScene->selectAllNodes(false);
    } else if (!rebuildModel) {
        kyScene->selectAllNodes(false);
        figure->select(true);
    }
}

void CPoseEditor::figrSelChanged(const QString& label)
{
    selectFigure(label, false);
}

void CPoseEditor::sceneCleared()
{
    selectFigure(QString(), true);
}

void CPoseEditor::blockRefresh()
{
    d->busy = true;
}

// The flag has to fall first, since primSelNode returns while it is set. The call then catches up
// with whatever selection the load left behind.
void CPoseEditor::unblockRefresh()
{
    d->busy = false;
    primSelNode(kyScene ? kyScene->getPrimarySelection() : nullptr);
}

void CPoseEditor::changeTemplates(const QString& file)
{
    d->selector->loadTemplate(file);
    // The figure is handed over again so that it is matched with the points of the template just
    // loaded.
    d->selector->setFigure(d->figure);
}

void CPoseEditor::selNewTab(QString label)
{
    if (d->pane)
        d->pane->jumpToTemplate(label);
}

// Takes the bone whose point was chosen, or null for none. This slot and newMSelect both write the
// mode, so the last one to run decides what a drag changes.
void CPoseEditor::newSSelect(KyNode* node)
{
    if (node) {
        d->rotations[0] = node->getXRotControl();
        d->rotations[1] = node->getYRotControl();
        d->rotations[2] = node->getZRotControl();
        d->mode = 1;
        if (!d->busy && kyScene) {
            // Changing the scene's selection can raise primarySelectionChanged, and the flag makes
            // primSelNode ignore it.
            const QScopedValueRollback<bool> busy(d->busy, true);
            kyScene->selectAllNodes(false);
            node->select(true);
        }
        return;
    }
    for (auto& rotation : d->rotations)
        rotation = nullptr;
    d->mode = 0;
    if (!d->busy && kyScene) {
        const QScopedValueRollback<bool> busy(d->busy, true);
        kyScene->selectAllNodes(false);
    }
}

// The rotation channels are left as they are, because the mode alone picks which channels a drag
// writes.
void CPoseEditor::newMSelect(KyMorph* morph)
{
    if (morph) {
        d->mode = 2;
        d->morphValue = morph->getValueChannel();
        d->morphStart = d->morphValue ? d->morphValue->getValue() : 0;
        return;
    }
    d->mode = 0;
    d->morphValue = nullptr;
}

void CPoseEditor::pinBtnPressd()
{
    d->selector->togglePin();
}

void CPoseEditor::chgPinState(KyNode* node, bool state)
{
    // The posing tool keeps the pins; without it the mark is all there is.
    if (KyEasyPosingTool* tool = KyEasyPosingTool::instance())
        tool->setPin(node, state);
}

void CPoseEditor::horizMouseStr(QString left, QString right)
{
    d->leftHoriz->setText(left);
    d->rightHoriz->setText(right);
}

void CPoseEditor::vertMouseStr(QString left, QString right)
{
    d->leftVert->setText(left);
    d->rightVert->setText(right);
}

void CPoseEditor::openHold()
{
    // A hold left open is dropped, which takes back what it recorded.
    d->hold.reset();
    // Assignment alone would build the new hold before destroying the old one; the reset above
    // makes sure the old one has ended first.
    d->hold = std::make_unique<KyUndoStackHold>();
}

void CPoseEditor::acceptHold()
{
    if (!d->hold)
        return;
    // Accepting must come before the reset, which would otherwise take the recorded changes back.
    d->hold->accept(QLatin1String(kyCaption));
    d->hold.reset();
}

void CPoseEditor::mouseRotIsActive()
{
    openHold();
    if (d->mode == 1) {
        // Read on each press, since other tools may have turned the bone after it was selected.
        for (int i = 0; i < 3; ++i)
            d->startValues[i] = d->rotations[i] ? d->rotations[i]->getValue() : 0;
    }
    // Paired with endManipulation in mouseRotStopped under the same test, so the mode and the draw
    // style setting have to stay the same from press to release for the calls to balance.
    if ((d->mode == 1 || d->mode == 2) && d->useMDS) {
        if (KyViewportMgr* viewports = kyViewports())
            viewports->startManipulation();
    }
    // The tool draws its pins in the pane's colour while the pane turns a bone.
    if (d->mode == 1) {
        if (KyEasyPosingTool* tool = KyEasyPosingTool::instance())
            tool->setPaneManipulating(true);
    }
}

// The deltas count from the press and not from the last move, so they are added to the start
// value. From 30 degrees, deltas of 5 and then 8 give 35 and then 38, not 43.
void CPoseEditor::mouseRotMoved(int x, int y, int z)
{
    if (d->mode == 1) {
        const int deltas[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            if (d->rotations[i] && deltas[i] != 0)
                d->rotations[i]->setValue(float(d->startValues[i] + deltas[i]));
        }
    } else if (d->mode == 2 && d->morphValue) {
        // A morph uses only x, at a hundredth per unit: from 0.2, a delta of 30 gives 0.5.
        // Dividing by 100.0 keeps the fraction that integer division would drop.
        d->morphValue->setValue(float(d->morphStart + x / 100.0));
    }
}

// The totals are not needed, as the values written by mouseRotMoved stand; what is left is to
// close the undo step and the manipulation state.
void CPoseEditor::mouseRotStopped(int x, int y, int z)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    Q_UNUSED(z);
    acceptHold();
    if ((d->mode == 1 || d->mode == 2) && d->useMDS) {
        if (KyViewportMgr* viewports = kyViewports())
            viewports->endManipulation();
    }
    if (d->mode == 1) {
        if (KyEasyPosingTool* tool = KyEasyPosingTool::instance())
            tool->setPaneManipulating(false);
        for (int i = 0; i < 3; ++i)
            d->startValues[i] = d->rotations[i] ? d->rotations[i]->getValue() : 0;
    } else if (d->mode == 2 && d->morphValue) {
        // The next drag goes on from where this one left the morph.
        d->morphStart = d->morphValue->getValue();
    }
}

// Sets the bone's rotations to zero as one undo step. The start values are zeroed too, so later
// deltas count from the new position.
void CPoseEditor::resetCtrlValue()
{
    openHold();
    for (int i = 0; i < 3; ++i) {
        if (!d->rotations[i])
            continue;
        d->startValues[i] = 0;
        d->rotations[i]->setValue(0.0f);
    }
    acceptHold();
}

void CPoseEditor::resetMCtrlValue()
{
    openHold();
    if (d->morphValue) {
        d->morphValue->setValue(float(d->morphValue->getDefaultValue()));
        // Read back from the property, so the next drag starts from the value it really holds. A
        // press does not refresh this start value.
        d->morphStart = d->morphValue->getValue();
    }
    acceptHold();
}

// Resets in two parts: the application's restore action first, then the morphs that have a point
// in the current template. If the action cannot be found, the morphs are still reset.
void CPoseEditor::resetFigrPose()
{
    if (!d->figure)
        return;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    if (KyAction* restore = actions ? actions->findAction(QStringLiteral("KyRestoreFigurePoseAction")) : nullptr)
        restore->trigger();
    // Opened after the action has been triggered, so this hold groups the morph changes below into
    // one step.
    openHold();
    for (const CMSelPointData& point : d->selector->getMorphPoints()) {
        // A point has no morph when the figure offers none for it, and such points are passed
        // over.
        KyFloatProperty* value = point.morph ? point.morph->getValueChannel() : nullptr;
        if (value)
            value->setValue(float(value->getDefaultValue()));
    }
    acceptHold();
}
