/*
 * Keeps a stack page of layers for each scene node that is not a bone, and shows the page of the
 * current one. m_groups leads from a node to its page, and its null key holds the page for no
 * node. Scene signals drive it: nodeAdded and nodeRemoved make and drop pages,
 * primarySelectionChanged leads to selectNode, and timeChanged scrubs the active layer outside
 * Edit mode. The layer commands act on whatever page and tab are in front. The constructor builds
 * the pages for existing nodes before it connects the scene's signals.
 */
#include "kypuppeteerpane.h"

#include "kypuppeteerelementdata.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kynodemenu.h"
#include "interface/kypanemgr.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

KyPuppeteerPane::KyPuppeteerPane()
    : KyPane(QStringLiteral("Puppeteer"))
{
    setObjectName(QStringLiteral("Puppeteer"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    m_nodeMenu = new KyNodeMenu(this, nullptr, true);
    m_nodeMenu->setObjectName(tr("PuppeteerNodeMenu"));
    box->addWidget(m_nodeMenu);
    // Filled once now and again each time the menu is about to open, so nodes hidden or shown in
    // between are listed correctly.
    buildNodeList();
    connect(m_nodeMenu, &KyNodeMenu::aboutToShowMenu, this, &KyPuppeteerPane::buildNodeList);

    auto* modeBox = new QGroupBox(tr("Mode"), this);
    modeBox->setObjectName(QStringLiteral("PuppeteerModeGroupBox"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(5, 5, 5, 5);
    modeLayout->setSpacing(0);
    m_modes = new QButtonGroup(modeBox);
    const char* const buttons[][2] = {{"Edit", "PuppeteerEditModeButton"},
                                      {"Preview", "PuppeteerPreviewModeButton"},
                                      {"Record", "PuppeteerRecordModeButton"}};
    // The button ids are the mode numbers: 0 Edit, 1 Preview, 2 Record. mode() returns the checked
    // id, so the order of the table must stay as it is.
    for (int id = 0; id < 3; ++id) {
        auto* button = new QRadioButton(tr(buttons[id][0]), modeBox);
        button->setObjectName(QString::fromLatin1(buttons[id][1]));
        m_modes->addButton(button, id);
        modeLayout->addWidget(button);
    }
    m_modes->button(0)->setChecked(true);
    // idClicked comes from a user's click and not from setChecked, so the setChecked in setMode
    // does not call setMode again.
    connect(m_modes, &QButtonGroup::idClicked, this, &KyPuppeteerPane::setMode);
    box->addWidget(modeBox);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PuppeteerLayerGroupWidgetStack"));
    box->addWidget(m_stack, 100);
    auto* nodeless = new KyPuppeteerLayerGroup(this, nullptr, m_stack, "PuppeteerLayerGroup");
    // Stored under the null key so that selectNode(nullptr) finds this page by the same lookup as
    // a real node's.
    m_groups.insert(nullptr, nodeless);
    m_stack->addWidget(nodeless);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(m_nodeMenu), static_cast<QWidget*>(modeBox),
                                static_cast<QWidget*>(m_stack)})
            help->setOnlineHelp(widget);
        for (QAbstractButton* button : m_modes->buttons())
            help->setOnlineHelp(button);
    }

    // Nodes already in the scene take the same route as those added later.
    if (kyScene) {
        for (auto it = kyScene->nodeListIterator(); it.hasNext();)
            nodeAdded(it.next());
    }
    // nodeAdded may have made a node current in the loop above, so the choice is put back to none.
    // The page is switched by a direct call because the menu's selectionChanged is connected only
    // further down.
    m_nodeMenu->selectNode(nullptr);
    selectNode(nullptr);
    setMouseTracking(true);
    setPlayAudio(true);
    setFillFrames(true);
    setExtendFrames(true);
    setMinimumSize(235, 335);

    connect(m_nodeMenu, &KyNodeMenu::selectionChanged, this, &KyPuppeteerPane::selectNode);
    if (kyScene) {
        connect(kyScene, &KyScene::primarySelectionChanged, this, &KyPuppeteerPane::primarySelectionChanged);
        connect(kyScene, &KyScene::nodeAdded, this, &KyPuppeteerPane::nodeAdded);
        connect(kyScene, &KyScene::nodeRemoved, this, &KyPuppeteerPane::nodeRemoved);
        connect(kyScene, &KyScene::timeChanged, this, &KyPuppeteerPane::timeChanged);
        connect(kyScene, &KyScene::sceneCleared, this, &KyPuppeteerPane::sceneCleared);
    }
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, &KyPuppeteerPane::saveStateScript);
}

KyPuppeteerPane::~KyPuppeteerPane()
{
    // The groups are deleted while the pane is still whole. A deleted widget leaves its parent's
    // child list, so the base class's cleanup of children does not meet it again.
    qDeleteAll(m_groups);
    m_groups.clear();
}

KyPuppeteerPane* KyPuppeteerPane::find()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    // The lookup uses the class name, not the object name "Puppeteer" set in the constructor. The
    // cast gives null for a pane of another class.
    return panes ? qobject_cast<KyPuppeteerPane*>(panes->findPane(QStringLiteral("KyPuppeteerPane"))) : nullptr;
}

void KyPuppeteerPane::buildOptionsMenu(KyActionMenu* menu) const
{
    if (!menu)
        return;
    // A null entry stands for a separator, and the others are action names inserted in this order.
    static const char* const entries[] = {
        "KyPuppeteerPlayAudioAction", "KyPuppeteerFillFramesAction", "KyPuppeteerExtendFramesAction", nullptr,
        "KyPuppeteerZoomToFitAction", "KyPuppeteerCenterViewAction", "KyPuppeteerResetViewAction", nullptr,
        "KyPuppeteerAddLayerAction", "KyPuppeteerDeleteLayerAction", "KyPuppeteerRenameLayerAction",
        "KyPuppeteerClearLayerAction", nullptr, "KyPuppeteerClearLayerAnimationAction", nullptr,
        "KyPuppeteerDeletePoseAction", "KyPuppeteerUpdatePoseAction"};
    for (const char* entry : entries) {
        if (entry)
            menu->insertAction(QString::fromLatin1(entry));
        else
            menu->insertSeparator();
    }
}

int KyPuppeteerPane::getOptionsMenuVersion() const
{
    return 1;
}

void KyPuppeteerPane::buildNodeList()
{
    QList<KyNode*> nodes;
    if (kyScene) {
        for (auto it = kyScene->nodeListIterator(); it.hasNext();) {
            KyNode* node = it.next();
            // Hidden nodes are missing from the menu only. nodeAdded gives them a page all the
            // same, so one that is shown later already has its layers.
            if (!qobject_cast<KyBone*>(node) && !node->isHidden())
                nodes << node;
        }
    }
    m_nodeMenu->setNodeList(nodes);
}

void KyPuppeteerPane::nodeAdded(KyNode* node)
{
    // A node that already has a page is ignored, so a repeated call creates no second one.
    if (!node || qobject_cast<KyBone*>(node) || !m_stack || m_groups.contains(node))
        return;
    // Puppeteer data already on the node is kept; only a node without any gets a new, empty item.
    if (!node->findDataItem(QStringLiteral("PuppeteerData"))) {
        auto* data = new KyPuppeteerElementData;
        data->setNode(node);
        node->addDataItem(data);
    }
    auto* group = new KyPuppeteerLayerGroup(this, node, m_stack, nullptr);
    m_stack->addWidget(group);
    m_groups.insert(node, group);
    // The first node to arrive while none is chosen becomes current. Menu and page are set by
    // separate calls, here and in the other handlers, so the page does not depend on the menu
    // reporting the change.
    if (!m_nodeMenu->getCurrent()) {
        m_nodeMenu->selectNode(node);
        selectNode(node);
    }
}

void KyPuppeteerPane::nodeRemoved(KyNode* node)
{
    if (!node || qobject_cast<KyBone*>(node) || !m_stack)
        return;
    // Switch to the page for no node first, so that neither m_currentNode nor the visible page
    // belongs to the node that is going away.
    if (node == m_currentNode) {
        m_nodeMenu->selectNode(nullptr);
        selectNode(nullptr);
    }
    // take removes the map entry before the group is deleted, so no lookup can return the deleted
    // group.
    if (KyPuppeteerLayerGroup* group = m_groups.take(node)) {
        m_stack->removeWidget(group);
        delete group;
    }
}

void KyPuppeteerPane::primarySelectionChanged(KyNode* node)
{
    // Clearing the selection leaves the current page in place.
    if (!node)
        return;
    // Bones have no page of their own, so a selected bone stands for its skeleton. A bone without
    // one yields null, which the next test drops.
    if (qobject_cast<KyBone*>(node))
        node = node->getSkeleton();
    if (node && node != m_currentNode) {
        m_nodeMenu->selectNode(node);
        selectNode(node);
    }
}

void KyPuppeteerPane::timeChanged(KyTime time)
{
    KyPuppeteerLayer* layer = getActiveLayer();
    // Nothing is scrubbed in Edit mode, nor while the user is dragging in the view.
    if (mode() != 0 && layer && layer->getView() && !layer->getView()->isDragging())
        layer->scrubTo(time);
}

KyPuppeteerLayerGroup* KyPuppeteerPane::getLayerGroupByNode(KyNode* node) const
{
    // An unknown node gives null, but a null node gives the page for no node.
    return m_groups.value(node, nullptr);
}

KyPuppeteerLayerGroup* KyPuppeteerPane::getActiveLayerGroup() const
{
    return m_stack ? qobject_cast<KyPuppeteerLayerGroup*>(m_stack->currentWidget()) : nullptr;
}

KyPuppeteerLayer* KyPuppeteerPane::getActiveLayer() const
{
    // Goes from the visible stack page to its current tab and then to that view's layer. Any
    // missing link, such as a group without tabs, gives null, and the callers test for it.
    const KyPuppeteerLayerView* view = getActiveLayerView();
    return view ? view->getLayer() : nullptr;
}

KyPuppeteerLayerView* KyPuppeteerPane::getActiveLayerView() const
{
    const KyPuppeteerLayerGroup* group = getActiveLayerGroup();
    return group ? qobject_cast<KyPuppeteerLayerView*>(group->currentWidget()) : nullptr;
}

KyPuppeteerLayer* KyPuppeteerPane::addLayer(KyNode* node, const QString& title)
{
    KyPuppeteerLayerGroup* group = getLayerGroupByNode(node);
    // Returns null for a node without a page or for an empty title, without asking the user; the
    // overload without arguments is the one that prompts.
    if (!group || title.isEmpty())
        return nullptr;
    return group->addLayer(title);
}

void KyPuppeteerPane::addLayer()
{
    KyPuppeteerLayerGroup* group = getActiveLayerGroup();
    if (!group)
        return;
    // The group proposes a title, and an empty answer adds no layer.
    const QString title = KyMessageService::getText(QApplication::activeModalWidget(), tr("Puppeteer"),
                                                    tr("Enter a name for the layer:"), group->makeLayerTitle());
    if (!title.isEmpty())
        group->addLayer(title);
}

void KyPuppeteerPane::renameLayer()
{
    KyPuppeteerLayerGroup* group = getActiveLayerGroup();
    // Without a tab there is no current title to offer in the prompt.
    if (!group || group->count() == 0)
        return;
    const QString title = KyMessageService::getText(QApplication::activeModalWidget(), tr("Puppeteer"),
                                                    tr("Enter a name for the layer:"), group->tabText(group->currentIndex()));
    if (!title.isEmpty())
        group->renameCurrentLayer(title);
}

void KyPuppeteerPane::deleteLayer()
{
    if (KyPuppeteerLayerGroup* group = getActiveLayerGroup())
        group->deleteCurrentLayer();
}

void KyPuppeteerPane::deleteAllLayers(KyNode* node)
{
    if (KyPuppeteerLayerGroup* group = getLayerGroupByNode(node))
        group->deleteAllLayers();
}

void KyPuppeteerPane::deleteEmptyDefaultLayer(KyNode* node)
{
    if (KyPuppeteerLayerGroup* group = getLayerGroupByNode(node))
        group->deleteEmptyDefaultLayer();
}

void KyPuppeteerPane::clearLayer()
{
    if (KyPuppeteerLayer* layer = getActiveLayer())
        layer->clearPoses();
}

void KyPuppeteerPane::clearLayerAnimation()
{
    // The range to clear is the scene's play range, so without a scene nothing happens.
    if (KyPuppeteerLayer* layer = getActiveLayer(); layer && kyScene)
        layer->clearAnimation(kyScene->getPlayRange());
}

void KyPuppeteerPane::setPlayAudio(bool onOff)
{
    // The signal goes out on every call, even when the value stays the same; the two setters below
    // behave alike.
    m_playAudio = onOff;
    emit playAudioChanged(onOff);
}

void KyPuppeteerPane::setFillFrames(bool onOff)
{
    m_fillFrames = onOff;
    emit fillFramesChanged(onOff);
}

void KyPuppeteerPane::setExtendFrames(bool onOff)
{
    m_extendFrames = onOff;
    emit extendFramesChanged(onOff);
}

int KyPuppeteerPane::mode() const
{
    return m_modes ? m_modes->checkedId() : 0;
}

void KyPuppeteerPane::setMode(int mode)
{
    // After a click the button is already checked, so this matters for calls from elsewhere. A
    // number without a button, such as 3, leaves the mode unchanged.
    if (m_modes && m_modes->checkedId() != mode) {
        if (QAbstractButton* button = m_modes->button(mode))
            button->setChecked(true);
    }
    // The view shows its drag point only in Preview and Record, so a change of mode needs a
    // repaint.
    if (KyPuppeteerLayerView* view = getActiveLayerView())
        view->update();
}

void KyPuppeteerPane::saveStateScript(KyScript* script)
{
    if (!script)
        return;
    // Writes script text that finds the pane and restores the three options. With audio off, the
    // first call reads o_puppeteerPane.setPlayAudio( false ). The mode and the current node are
    // not saved, and the undefined test skips the calls where the pane does not exist.
    const auto flag = [](bool onOff) { return onOff ? QStringLiteral("true") : QStringLiteral("false"); };
    script->addLine(QStringLiteral("/*********************************************************************/"));
    script->addLine(QStringLiteral("// Puppeteer Tab State:\n"));
    script->addLine(QStringLiteral("var o_puppeteerPane = MainWindow.getPaneMgr().findPane( \"KyPuppeteerPane\" );"));
    script->addLine(QStringLiteral("if( o_puppeteerPane != undefined ) {"));
    script->addLine(QStringLiteral("o_puppeteerPane.setPlayAudio( %1 )").arg(flag(m_playAudio)), 1);
    script->addLine(QStringLiteral("o_puppeteerPane.setFillFrames( %1 )").arg(flag(m_fillFrames)), 1);
    script->addLine(QStringLiteral("o_puppeteerPane.setExtendFrames( %1 )").arg(flag(m_extendFrames)), 1);
    script->addLine(QStringLiteral("}\n"));
}

void KyPuppeteerPane::sceneCleared()
{
    // The button group is exclusive, so checking Edit unchecks the other mode. mode() then gives 0
    // and timeChanged stops scrubbing.
    if (m_modes && !m_modes->button(0)->isChecked())
        m_modes->button(0)->setChecked(true);
}

// The empty override keeps the base class's painting from running; the child widgets still draw
// themselves.
void KyPuppeteerPane::paintEvent(QPaintEvent*)
{
}

void KyPuppeteerPane::selectNode(KyNode* node)
{
    m_currentNode = node;
    // A node without a page still becomes current, but the page in front stays as it was.
    if (KyPuppeteerLayerGroup* group = m_groups.value(node, nullptr))
        m_stack->setCurrentWidget(group);
}

void KyPuppeteerPane::restoreFigure()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    // Runs the application's own restore action, and does nothing if the interface, the manager or
    // the action is missing.
    if (KyAction* action = actions ? actions->findAction(QStringLiteral("KyRestoreFigureAction")) : nullptr)
        action->activate(QAction::Trigger);
}
