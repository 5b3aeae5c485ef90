/*
 * Offers the buttons that create deformers, attach them to or detach them from the selected nodes,
 * and spawn morphs from them. A deformer reaches a node through a KyWarpFieldModifier on the
 * node's object, so adding and removing nodes means adding and removing modifiers. The commands
 * that change the scene first read the selection, warn and ask, and open the undo hold only when
 * nothing can cancel them any more. From beginHold each one runs through to accept, so a command
 * is one undo step and no hold stays open.
 */
#include "kywarpfieldpane.h"

#include "kysplinedialog.h"
#include "kywarpfieldparts.h"
#include "kywarpfieldselectiondlg.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kysceneprimselectundoitem.h"
#include "elements/kyskeleton.h"
#include "interface/kyhelpmgr.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "style/kystyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <vector>

namespace {

const char* const kySelectionError = "Selection Error";

// Callers pass the plain English text; it is translated here in the "KyWarpFieldPane" context, the
// same one the pane's own tr calls use.
void kyWarpFieldWarn(const char* text)
{
    KyMessageService::warning(QApplication::activeModalWidget(), QCoreApplication::translate("KyWarpFieldPane", kySelectionError),
                              QCoreApplication::translate("KyWarpFieldPane", text));
}

// Returns the selection without null entries, and an empty list when there is no scene. A
// non-empty result therefore also tells the caller that kyScene is set.
QList<KyNode*> kySelectedNodes()
{
    QList<KyNode*> nodes;
    if (!kyScene)
        return nodes;
    for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i) {
        if (KyNode* node = kyScene->getSelectedNode(i))
            nodes.append(node);
    }
    return nodes;
}

void kyRegisterHelp(QWidget* widget)
{
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(widget);
}

} // namespace

KyWarpFieldPane::KyWarpFieldPane()
    : KyPane(tr("Warpfield"))
{
    // The object name is not translated, so it stays the same in every interface language, unlike
    // the button text.
    const auto button = [this](const char* text, const char* name, void (KyWarpFieldPane::*slot)()) {
        auto* b = new QPushButton(tr(text), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        kyRegisterHelp(b);
        return b;
    };
    m_create = button("Create New...", "WarpFieldNew", &KyWarpFieldPane::onSpawnWarpField);
    m_addNode = button("Add Node(s)...", "WarpFieldAddNode", &KyWarpFieldPane::onAddNode);
    m_removeNode = button("Remove Node(s)...", "WarpFieldRemoveNode", &KyWarpFieldPane::onRemoveWarpField);
    m_removeAll = button("Remove All from Node(s)", "WarpFieldRemoveAll", &KyWarpFieldPane::onRemoveAllWarpFields);
    m_editSpline = button("Edit Spline...", "WarpFieldEditSpline", &KyWarpFieldPane::onEditSpline);

    m_morphSpawn = new QGroupBox(tr("Morph Spawning :"), this);
    m_morphSpawn->setObjectName(QStringLiteral("WarpFieldMorphSpawn"));
    auto* column = new QVBoxLayout(m_morphSpawn);
    m_spawnMorph = new QPushButton(tr("Spawn Morph..."), m_morphSpawn);
    m_rootControl = new QCheckBox(tr("Create Root Control Parameter"), m_morphSpawn);
    column->addWidget(m_spawnMorph);
    column->addWidget(m_rootControl);
    connect(m_spawnMorph, &QPushButton::clicked, this, &KyWarpFieldPane::onSpawnMorph);
    kyRegisterHelp(m_morphSpawn);

    setMinimumSize(200, 220);
}

KyWarpFieldPane::~KyWarpFieldPane() = default;

QSize KyWarpFieldPane::sizeHint() const
{
    return QSize(260, 220);
}

void KyWarpFieldPane::refresh()
{
    KyPane::refresh();
    layoutPane();
}

void KyWarpFieldPane::resizeEvent(QResizeEvent* event)
{
    KyPane::resizeEvent(event);
    layoutPane();
}

void KyWarpFieldPane::showEvent(QShowEvent* event)
{
    KyPane::showEvent(event);
    layoutPane();
}

// Places the buttons by hand, as the pane itself has no layout; it must run again whenever the
// width or the style metrics may have changed. Row r starts at (r + 1) * m + r * h. With m = 5 and
// h = 20 the five buttons start at 5, 30, 55, 80 and 105, and the last ends at 125. The group
// follows one margin later at 6 * 5 + 5 * 20 = 130 and is 80 high. A sixth button would need the
// group's offset changed too.
void KyWarpFieldPane::layoutPane()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int w = width() - 2 * m;
    QWidget* const buttons[] = {m_create, m_addNode, m_removeNode, m_removeAll, m_editSpline};
    int row = 0;
    for (QWidget* b : buttons) {
        b->setGeometry(m, (row + 1) * m + row * h, w, h);
        ++row;
    }
    m_morphSpawn->setGeometry(m, 6 * m + 5 * h, w, 4 * h);
}

void KyWarpFieldPane::spawnWarpField()
{
    const QList<KyNode*> selected = kySelectedNodes();
    if (selected.isEmpty()) {
        kyWarpFieldWarn("This action requires an item within the scene to be selected.");
        return;
    }
    // One figure or one node with an object is enough to go on; applyToNode is later called for
    // every selected node, not just for those that qualified.
    bool qualifies = false;
    for (KyNode* node : selected) {
        if (qobject_cast<KySkeleton*>(node) || node->getObject()) {
            qualifies = true;
            break;
        }
    }
    if (!qualifies) {
        kyWarpFieldWarn("This action requires an item within the scene, with geometry, to be selected.");
        return;
    }
    QString proposal;
    // Finds the lowest free number: with Warpfielder_1 and Warpfielder_2 in the scene, the prompt
    // proposes Warpfielder_3.
    for (int i = 1;; ++i) {
        proposal = QStringLiteral("Warpfielder_%1").arg(i);
        if (!kyScene->findNode(proposal))
            break;
    }
    const QString name = KyMessageService::getText(QApplication::activeModalWidget(),
                                                   tr("Create a New Warpfielder on Selected Node(s)"),
                                                   tr("Enter a unique Warpfielder name:"), proposal);
    // The service answers a cancelled prompt with an empty text.
    if (name.isNull() || name.isEmpty())
        return;
    // The hold starts after the prompt, so cancelling leaves the undo stack untouched.
    kyUndoStack->beginHold();
    auto* warpField = new KyWarpField;
    static_cast<KyBase*>(warpField)->setName(name);
    kyScene->addNode(warpField);
    for (KyNode* node : selected)
        warpField->applyToNode(node);
    kyUndoStack->accept(tr("Spawn Warpfielder"));
}

void KyWarpFieldPane::onSpawnWarpField()
{
    spawnWarpField();
    layoutPane();
}

void KyWarpFieldPane::onEditSpline()
{
    // Searches the whole scene, not the selection, and stops at the first zone. Without a scene
    // the loop never runs and the warning below is shown.
    bool hasZone = false;
    for (int i = 0; kyScene && i < kyScene->getNumNodes() && !hasZone; ++i)
        hasZone = qobject_cast<KyWarpFieldZone*>(kyScene->getNode(i)) != nullptr;
    if (!hasZone) {
        kyWarpFieldWarn("This action requires a Warpfielder Field within the scene to be selected.");
        return;
    }
    m_splineDialog = new KySplineDialog(this);
    m_splineDialog->show();
}

void KyWarpFieldPane::onAddNode()
{
    // labels and fields run in parallel: entry i of one belongs to entry i of the other. The
    // dialog works on labels directly, and an entry that is empty afterwards counts as not chosen.
    // If A, B and C come back as "", B and "", only fields[1] is used. This holds only while the
    // dialog keeps the number and order of the entries.
    QStringList labels;
    std::vector<KyWarpField*> fields;
    for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i) {
        if (auto* field = qobject_cast<KyWarpField*>(kyScene->getNode(i))) {
            labels.append(field->getLabel());
            fields.push_back(field);
        }
    }
    if (labels.isEmpty()) {
        kyWarpFieldWarn("This action requires an item within the scene to be selected.");
        return;
    }
    KyWarpFieldSelectionDlg dialog(QApplication::activeModalWidget(), &labels,
                                   tr("Select the Warpfielder(s) to add to selected node(s):"), true);
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return;
    const QList<KyNode*> selected = kySelectedNodes();
    kyUndoStack->beginHold();
    bool added = false;
    for (int i = 0; i < labels.size(); ++i) {
        if (labels.at(i).isEmpty())
            continue;
        KyWarpField* field = fields.at(i);
        for (KyNode* node : selected) {
            KyObject* object = node->getObject();
            if (!object)
                continue;
            // A node that already carries a modifier for this deformer is skipped, so repeating
            // the command does not stack the same deformer twice on one object.
            bool carries = false;
            for (KyWarpFieldModifier* modifier : KyWarpFieldParts::modifiers(object))
                carries = carries || modifier->getWarpField() == field;
            if (carries)
                continue;
            // The modifier gets its name and its deformer before it joins the object, so the
            // object never holds one that points nowhere.
            auto* modifier = new KyWarpFieldModifier;
            modifier->setName(field->objectName().toUtf8().constData());
            modifier->setWarpField(field);
            object->addModifier(modifier, 0);
            added = true;
        }
    }
    // The stack drops a hold that recorded nothing, yet the command is still a step the user can
    // see in Undo when every chosen node carried its deformer already. The primary selection is
    // the one state the step may hold without changing it, so undoing the step changes nothing.
    if (!added && kyScene && kyUndoStack->canPushItems())
        kyUndoStack->push(new KyScenePrimSelectUndoItem(kyScene));
    kyUndoStack->accept(tr("Add Node(s) to Warpfielder(s)"));
}

void KyWarpFieldPane::onRemoveWarpField()
{
    const QList<KyNode*> selected = kySelectedNodes();
    // Each deformer is listed once, in the order first met, however many selected nodes carry it:
    // with A on two nodes and B on one of them, the dialog offers A and B. Modifiers without a
    // deformer have nothing to list and are passed over. As in onAddNode, names and fields must
    // stay parallel, since an emptied name marks a deformer that was not chosen.
    QStringList names;
    std::vector<KyWarpField*> fields;
    for (KyNode* node : selected) {
        for (KyWarpFieldModifier* modifier : KyWarpFieldParts::modifiers(node->getObject())) {
            KyWarpField* field = modifier->getWarpField();
            if (!field || std::find(fields.begin(), fields.end(), field) != fields.end())
                continue;
            fields.push_back(field);
            names.append(field->objectName());
        }
    }
    if (fields.empty()) {
        kyWarpFieldWarn("This action requires an item within the scene, with a Warpfielder, to be selected.");
        return;
    }
    KyWarpFieldSelectionDlg dialog(QApplication::activeModalWidget(), &names,
                                   tr("Select the Warpfielder(s) to remove from selected node(s):"), true);
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return;
    kyUndoStack->beginHold();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        KyWarpField* field = fields.at(i);
        // Removing shrinks the deformer's own list, so the walk goes over a copy.
        QList<KyWarpFieldModifier*> modifiers;
        for (int k = 0; k < field->getNumModifiers(); ++k)
            modifiers.append(field->getModifier(k));
        for (KyWarpFieldModifier* modifier : modifiers) {
            KyNode* node = KyWarpFieldParts::modifierNode(modifier);
            // The deformer's list also covers nodes outside the selection; those keep their
            // modifiers and go on being deformed.
            if (node && selected.contains(node) && node->getObject())
                node->getObject()->removeModifier(modifier);
        }
    }
    kyUndoStack->accept(tr("Remove Node(s) from Warpfielder(s)"));
}

void KyWarpFieldPane::onRemoveAllWarpFields()
{
    // All pairs are gathered before the first removal, so no modifier list changes while it is
    // being walked. Modifiers without a deformer are taken along here, which onRemoveWarpField
    // does not do.
    std::vector<std::pair<KyObject*, KyWarpFieldModifier*>> pairs;
    for (KyNode* node : kySelectedNodes()) {
        for (KyWarpFieldModifier* modifier : KyWarpFieldParts::modifiers(node->getObject()))
            pairs.emplace_back(node->getObject(), modifier);
    }
    if (pairs.empty()) {
        kyWarpFieldWarn("This action requires an item within the scene, with a Warpfielder, to be selected.");
        return;
    }
    kyUndoStack->beginHold();
    for (const auto& [object, modifier] : pairs)
        object->removeModifier(modifier);
    kyUndoStack->accept(tr("Remove All Warpfielders"));
}

void KyWarpFieldPane::onSpawnMorph()
{
    const QList<KyNode*> selected = kySelectedNodes();
    if (selected.isEmpty()) {
        kyWarpFieldWarn("This action requires an item within the scene to be selected.");
        return;
    }
    bool any = false;
    for (KyNode* node : selected)
        any = any || !KyWarpFieldParts::modifiers(node->getObject()).isEmpty();
    if (!any) {
        KyMessageService::information(QApplication::activeModalWidget(), tr("No WarpFields on selected nodes!"),
                                      tr("None of the selected nodes have a WarpField applied. Nothing to spawn morph from."));
        return;
    }
    QString name;
    // Asks again until the name is free on every selected node's object; an empty answer ends the
    // command. The names must be free because the morphs are spawned under exactly this name, with
    // no numbering added.
    for (;;) {
        name = KyMessageService::getText(QApplication::activeModalWidget(), tr("Spawn Morph(s) on Selected Node(s)"),
                                         tr("Enter a unique Morph name:"));
        if (name.isEmpty())
            return;
        bool taken = false;
        for (KyNode* node : selected)
            taken = taken || (node->getObject() && node->getObject()->findModifier(name));
        if (!taken)
            break;
    }
    kyUndoStack->beginHold();
    for (KyNode* node : selected) {
        for (KyWarpFieldModifier* modifier : KyWarpFieldParts::modifiers(node->getObject())) {
            KyMorph* morph = modifier->spawnMorph(node, name);
            KySkeleton* skeleton = node->getSkeleton();
            // The morph itself is kept in each of these cases; only the root control is left out,
            // for instance on a node that belongs to no figure.
            if (!morph || !m_rootControl->isChecked() || !skeleton)
                continue;
            // The root control is looked up by the morph name, so morphs of one figure share it.
            // With three selected parts of a figure, the first pass creates the property and the
            // later ones find it, and one control ends up driving all three morphs.
            auto* root = qobject_cast<KyFloatProperty*>(skeleton->findProperty(name));
            if (!root) {
                root = new KyFloatProperty(name, true, false, 0.0F);
                root->setPath(QStringLiteral("Morphs"));
                root->setDisplayAsPercent(false);
                skeleton->addProperty(root);
            }
            auto* link = new KyERCLink(root, 1.0, 0.0);
            link->setName(QStringLiteral("Root Morph Control"));
            // A morph without a value channel has nowhere to put the link, so it is deleted here
            // instead of being leaked.
            if (KyFloatProperty* channel = morph->getValueChannel())
                channel->insertController(link, -1);
            else
                delete link;
        }
    }
    kyUndoStack->accept(tr("Spawn Morph from Warpfielder(s)"));
}
