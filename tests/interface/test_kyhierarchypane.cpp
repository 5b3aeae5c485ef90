// The scene hierarchy pane and its tree view, in a core with an interface: which nodes get rows,
// the deferred rebuild, selection both ways, renaming, the narrow columns, drag and drop, the
// context menu, and the pane's switches, sorting, options menu and settings.
#include "kyapptestcore.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "content/kynodelistdrag.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "interface/kyhierarchyitem.h"
#include "interface/kyhierarchypane.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A figure Fig (Hip with Hand and Leg, a prop on the hand), a light, a hidden light and a camera.
struct KyHierarchyScene
{
    KySkeleton* fig = new KySkeleton;
    KyBone* hip = new KyBone;
    KyBone* hand = new KyBone;
    KyBone* leg = new KyBone;
    KyNode* prop = new KyNode;
    KyPointLight* lamp = new KyPointLight;
    KyPointLight* hiddenLamp = new KyPointLight;
    KyBasicCamera* cam = new KyBasicCamera;

    KyHierarchyScene()
    {
        const std::pair<KyNode*, const char*> named[] = {{fig, "Fig"},   {hip, "Hip"},   {hand, "Hand"},
                                                         {leg, "Leg"},   {prop, "Prop"}, {lamp, "Lamp"},
                                                         {hiddenLamp, "HiddenLamp"}, {cam, "Cam"}};
        for (const auto& [node, name] : named) {
            node->setObjectName(QLatin1String(name));
            node->setLabel(QLatin1String(name));
        }
        for (KyBone* bone : {hip, hand, leg})
            bone->setParent(fig);
        fig->addNodeChild(hip);
        hip->addNodeChild(hand);
        hip->addNodeChild(leg);
        hand->addNodeChild(prop);
        hiddenLamp->setHidden(true);
        for (const auto& [node, name] : named)
            kyScene->addNode(node);
        kyScene->selectAllNodes(false);
    }
    QList<KyNode*> roots() const { return {fig, lamp, hiddenLamp, cam}; }
};

// A pane of the test's own, shown, so its rows have places on the screen.
void kyRunHierarchy(const std::function<void(KyHierarchyPane&, KyHierarchyView*, KyHierarchyScene&)>& body)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyHierarchyScene scene;
        KyHierarchyPane pane;
        pane.resize(300, 500);
        pane.show();
        QCoreApplication::processEvents();
        body(pane, pane.getView(), scene);
    }));
    EXPECT_TRUE(ran);
}

KyHierarchyItem* kyRowOf(const KyHierarchyView* view, const KyNode* node)
{
    for (QTreeWidgetItemIterator it(const_cast<KyHierarchyView*>(view)); *it; ++it) {
        auto* row = static_cast<KyHierarchyItem*>(*it);
        if (row->getNode() == node)
            return row;
    }
    return nullptr;
}

// A row as text: its label, "*" when it cannot be selected, its child rows in brackets.
QString kyShape(const QTreeWidgetItem* row)
{
    QString text = row->text(0);
    if (!(row->flags() & Qt::ItemIsSelectable))
        text += QLatin1Char('*');
    QStringList children;
    for (int i = 0; i < row->childCount(); ++i)
        children << kyShape(row->child(i));
    if (!children.isEmpty())
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    return text;
}

// The top rows of the scene's test nodes, in list order.
QString kyTree(const KyHierarchyView* view, const KyHierarchyScene& scene)
{
    QStringList tops;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        auto* row = static_cast<KyHierarchyItem*>(view->topLevelItem(i));
        if (scene.roots().contains(row->getNode()))
            tops << kyShape(row);
    }
    return tops.join(QLatin1Char(' '));
}

// Counts the refresh events that reach the view.
class KyRefreshCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Type(KyHierarchyView::RefreshEvent);
        return false;
    }
};

// Drags the data over the view to the point, then drops it there; true when the drag over the
// point was accepted.
bool kyDrop(KyHierarchyView* view, const QPoint& at, QMimeData* data)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QCoreApplication::processEvents();
    return move.isAccepted();
}

} // namespace

TEST(KyHierarchyView, SwitchesDecideWhichNodesGetRows)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        // Rows of one level appear in the reverse of the order in which they were made.
        const QString figure = QStringLiteral("Fig[Hip[Leg,Hand[Prop]]]");
        const struct
        {
            bool figures, objects, lights, cameras, hidden;
            QString tree;
        } cases[] = {
            {true, true, true, true, false, QStringLiteral("Cam Lamp ") + figure},
            // Only the path down to the prop stays, and cannot be selected.
            {false, true, true, true, false, QStringLiteral("Cam Lamp Fig*[Hip*[Hand*[Prop]]]")},
            {true, false, true, true, false, QStringLiteral("Cam Lamp Fig[Hip[Leg,Hand]]")},
            // Every light is a camera, but show cameras never admits one.
            {true, true, false, true, false, QStringLiteral("Cam ") + figure},
            {true, true, true, false, false, QStringLiteral("Lamp ") + figure},
            // A hidden node passes through show hidden alone, whatever its kind.
            {true, true, false, true, true, QStringLiteral("Cam HiddenLamp ") + figure},
            {false, false, false, false, false, QString()},
        };
        for (const auto& c : cases) {
            pane.setShowFigures(c.figures);
            pane.setShowObjects(c.objects);
            pane.setShowLights(c.lights);
            pane.setShowCameras(c.cameras);
            pane.setShowHidden(c.hidden);
            view->refresh();
            EXPECT_EQ(kyTree(view, scene), c.tree) << c.figures << c.objects << c.lights << c.cameras << c.hidden;
        }
        EXPECT_EQ(view->itemVisibility(scene.hiddenLamp), KyHierarchyView::VisHidden);

        // The narrow columns show the node's state through the style's pixmaps.
        pane.setShowFigures(true);
        pane.setShowObjects(true);
        view->refresh();
        const QStyleOption option;
        const auto pixmap = [&](unsigned int id) {
            return view->style()->standardPixmap(QStyle::StandardPixmap(id), &option, view).toImage();
        };
        const auto shown = [&](int column) {
            const QIcon icon = kyRowOf(view, scene.prop)->icon(column);
            return icon.pixmap(icon.availableSizes().value(0)).toImage();
        };
        ASSERT_FALSE(pixmap(KyStyle::VisiblePixmap).isNull());
        ASSERT_NE(pixmap(KyStyle::VisiblePixmap), pixmap(KyStyle::InvisiblePixmap));
        ASSERT_NE(pixmap(KyStyle::SelectablePixmap), pixmap(KyStyle::NonselectablePixmap));
        EXPECT_EQ(shown(1), pixmap(KyStyle::VisiblePixmap));
        EXPECT_EQ(shown(2), pixmap(KyStyle::SelectablePixmap));
        emit static_cast<QTreeWidget*>(view)->itemClicked(kyRowOf(view, scene.prop), 1);
        emit static_cast<QTreeWidget*>(view)->itemClicked(kyRowOf(view, scene.prop), 2);
        EXPECT_FALSE(scene.prop->isVisible());
        EXPECT_FALSE(scene.prop->isSelectable());
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(1), pixmap(KyStyle::InvisiblePixmap));
        EXPECT_EQ(shown(2), pixmap(KyStyle::NonselectablePixmap));
        emit static_cast<QTreeWidget*>(view)->itemClicked(kyRowOf(view, scene.prop), 0);
        EXPECT_FALSE(scene.prop->isVisible());
    });
}

TEST(KyHierarchyView, ManySignalsCostOneRebuildAndALoadNoneUntilItEnds)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        KyRefreshCounter counter;
        view->installEventFilter(&counter);
        for (int i = 0; i < 5; ++i) {
            auto* node = new KyNode;
            node->setLabel(QStringLiteral("Extra%1").arg(i));
            kyScene->addNode(node);
            scene.prop->addNodeChild(node);
        }
        scene.lamp->setLabel(QStringLiteral("Lamp2"));
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(kyRowOf(view, scene.prop)->childCount(), 5);
        EXPECT_EQ(kyRowOf(view, scene.lamp)->text(0), QStringLiteral("Lamp2"));

        // Twice the same switch: one announcement, one rebuild.
        int announced = 0;
        QObject::connect(&pane, &KyHierarchyPane::showingLightsChanged, &pane, [&](bool on) {
            EXPECT_FALSE(on);
            ++announced;
        });
        counter.count = 0;
        pane.setShowLights(false);
        pane.setShowLights(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(kyRowOf(view, scene.lamp), nullptr);

        counter.count = 0;
        emit kyScene->sceneLoadStarting();
        auto* loaded = new KyNode;
        loaded->setLabel(QStringLiteral("Loaded"));
        kyScene->addNode(loaded);
        QCoreApplication::processEvents();
        view->refresh();
        EXPECT_EQ(counter.count, 0);
        EXPECT_EQ(kyRowOf(view, loaded), nullptr);
        emit kyScene->sceneLoaded();
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        EXPECT_NE(kyRowOf(view, loaded), nullptr);
    });
}

TEST(KyHierarchyView, SelectionFollowsBothWaysAndPathRowsCannotBeSelected)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        scene.prop->select(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kyRowOf(view, scene.prop)->isSelected());
        EXPECT_FALSE(kyRowOf(view, scene.fig)->isSelected());

        // From the list: the last selected row in list order ends as the primary selection.
        view->clearSelection();
        kyRowOf(view, scene.lamp)->setSelected(true);
        kyRowOf(view, scene.hip)->setSelected(true);
        EXPECT_TRUE(scene.lamp->isSelected());
        EXPECT_TRUE(scene.hip->isSelected());
        EXPECT_FALSE(scene.prop->isSelected());
        EXPECT_EQ(kyScene->getPrimarySelection(), scene.hip);

        // A path row stays unselected, and any change of the list deselects its node.
        pane.setShowFigures(false);
        view->refresh();
        EXPECT_TRUE(scene.hip->isSelected());
        EXPECT_FALSE(kyRowOf(view, scene.hip)->isSelected());
        kyRowOf(view, scene.hip)->setSelected(true);
        kyRowOf(view, scene.prop)->setSelected(true);
        EXPECT_FALSE(kyRowOf(view, scene.hip)->isSelected());
        EXPECT_FALSE(scene.hip->isSelected());
        EXPECT_TRUE(scene.prop->isSelected());
        EXPECT_TRUE(scene.lamp->isSelected());
    });
}

TEST(KyHierarchyView, RenamingRefusesATakenLabelAndBonesAreNotEditable)
{
    kyRunHierarchy([](KyHierarchyPane&, KyHierarchyView* view, KyHierarchyScene& scene) {
        EXPECT_FALSE(kyRowOf(view, scene.hip)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(kyRowOf(view, scene.prop)->flags() & Qt::ItemIsEditable);
        const auto rename = [&](KyNode* node, const QString& text) {
            view->editItem(kyRowOf(view, node), 0);
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->setText(text);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(editor, &enter);
            QCoreApplication::processEvents();
            // The closed editor goes away now, so the next rename finds its own.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        KyMessageService::clearRequests();
        rename(scene.prop, QStringLiteral("Cam"));
        EXPECT_EQ(scene.prop->getLabel(), QStringLiteral("Prop"));
        EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QStringLiteral("Prop"));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().icon, KyMessageService::Critical);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Error"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("An item with the name you chose already exists, please choose another name."));

        KyMessageService::clearRequests();
        rename(scene.prop, QStringLiteral("  Hat "));
        EXPECT_EQ(scene.prop->getLabel(), QStringLiteral("Hat"));
        EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QStringLiteral("Hat"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

TEST(KyHierarchyView, DroppingNodesReparentsThemInOneUndoStep)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        pane.expandAll();
        const auto at = [&](KyNode* node) { return view->visualItemRect(kyRowOf(view, node)).center(); };
        const QPoint empty(5, view->viewport()->height() - 3);
        ASSERT_EQ(view->itemAt(empty), nullptr);

        // Onto one of its own descendants: refused, nothing changes.
        kyUndoStack->clearAll();
        EXPECT_FALSE(kyDrop(view, at(scene.hand), new KyNodeListDrag({scene.fig})));
        EXPECT_TRUE(scene.fig->isRootNode());
        EXPECT_FALSE(kyUndoStack->canUndo());

        // Onto empty space: a root, one step.
        EXPECT_TRUE(kyDrop(view, empty, new KyNodeListDrag({scene.prop})));
        EXPECT_TRUE(scene.prop->isRootNode());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Parent Change"));
        view->refresh();
        EXPECT_NE(view->indexOfTopLevelItem(kyRowOf(view, scene.prop)), -1);
        kyUndoStack->undo();
        EXPECT_EQ(scene.prop->getNodeParent(), scene.hand);

        // Onto the camera, in place or not.
        for (const bool inPlace : {true, false}) {
            pane.setParentInPlace(inPlace);
            scene.cam->getXPosControl()->setValue(0, 2.0f);
            const KyVec3 world = scene.lamp->getWSPos(0);
            EXPECT_TRUE(kyDrop(view, at(scene.cam), new KyNodeListDrag({scene.lamp})));
            EXPECT_EQ(scene.lamp->getNodeParent(), scene.cam) << inPlace;
            EXPECT_EQ((scene.lamp->getWSPos(0) - world).length() < 1e-4f, inPlace) << inPlace;
            kyUndoStack->undo();
            EXPECT_TRUE(scene.lamp->isRootNode()) << inPlace;
            view->refresh();
        }

        // A drag from the list carries the selected nodes but the bones, which stay with their figure.
        view->clearSelection();
        for (KyNode* node : {static_cast<KyNode*>(scene.hip), scene.prop, static_cast<KyNode*>(scene.cam)})
            kyRowOf(view, node)->setSelected(true);
        QList<KyNode*> dragged;
        EXPECT_TRUE(KyNodeListDrag::decodeNodeList(std::unique_ptr<QMimeData>(view->mimeData({})).get(), dragged));
        EXPECT_EQ(dragged, QList<KyNode*>({scene.cam, scene.prop}));
        view->clearSelection();
        kyRowOf(view, scene.hip)->setSelected(true);
        EXPECT_EQ(view->mimeData({}), nullptr);

        // Data that does not come from this run, or not in this format, is refused.
        kyUndoStack->clearAll();
        auto* forged = new QMimeData;
        forged->setData(KyNodeListDrag::mimeType(), "1-0:0");
        EXPECT_FALSE(kyDrop(view, at(scene.cam), forged));
        auto* text = new QMimeData;
        text->setText(QStringLiteral("Prop"));
        EXPECT_FALSE(kyDrop(view, empty, text));
        EXPECT_FALSE(kyUndoStack->canUndo());
        QList<KyNode*> decoded{scene.prop};
        EXPECT_FALSE(KyNodeListDrag::decodeNodeList(forged, decoded));
        EXPECT_TRUE(decoded.isEmpty());
        // Nor does a place in a list that changed since the drag began.
        const std::unique_ptr<QMimeData> stale(new KyNodeListDrag({scene.hiddenLamp}));
        EXPECT_TRUE(KyNodeListDrag::decodeNodeList(stale.get(), decoded));
        kyScene->removeNode(scene.lamp);
        EXPECT_FALSE(KyNodeListDrag::decodeNodeList(stale.get(), decoded));
    });
}

TEST(KyHierarchyView, ContextMenuRemovesWholeFiguresInOneStep)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        QStringList shown;
        KyNode* under = nullptr;
        QString choose;
        QObject::connect(&pane, &KyHierarchyPane::contextMenuAboutToShow, &pane, [&](KyMenu* menu, KyNode* node) {
            under = node;
            for (QAction* entry : menu->actions())
                shown << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
            QTimer::singleShot(0, menu, [menu, &choose]() {
                for (QAction* entry : menu->actions()) {
                    if (entry->text() == choose)
                        entry->trigger();
                }
                menu->close();
            });
        });
        const auto request = [&](KyNode* at) {
            shown.clear();
            under = nullptr;
            emit view->customContextMenuRequested(view->visualItemRect(kyRowOf(view, at)).center());
        };

        // Nothing selected: no menu at all.
        view->clearSelection();
        request(scene.cam);
        EXPECT_TRUE(shown.isEmpty());

        // A prop on a bone: it can be unparented.
        kyRowOf(view, scene.prop)->setSelected(true);
        choose = QStringLiteral("Unparent Item");
        request(scene.cam);
        EXPECT_EQ(shown, QStringList({QStringLiteral("Unparent Item"), QStringLiteral("-"), QStringLiteral("Remove Item from Scene")}));
        EXPECT_EQ(under, scene.cam);
        EXPECT_TRUE(scene.prop->isRootNode());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Unparent"));
        view->refresh();

        // Two bones of one figure and a light: two targets.
        view->clearSelection();
        for (KyNode* node : {static_cast<KyNode*>(scene.hand), static_cast<KyNode*>(scene.leg), static_cast<KyNode*>(scene.lamp)})
            kyRowOf(view, node)->setSelected(true);
        choose = QStringLiteral("Remove Items from Scene");
        request(scene.leg);
        EXPECT_EQ(shown, QStringList{QStringLiteral("Remove Items from Scene")});
        EXPECT_EQ(under, scene.leg);
        EXPECT_EQ(kyScene->findNodeIndex(scene.fig), -1);
        EXPECT_EQ(kyScene->findNodeIndex(scene.lamp), -1);
        EXPECT_NE(kyScene->findNodeIndex(scene.cam), -1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        kyUndoStack->undo();
        EXPECT_NE(kyScene->findNodeIndex(scene.fig), -1);
        EXPECT_NE(kyScene->findNodeIndex(scene.lamp), -1);
        QCoreApplication::processEvents();

        // One bone alone names its figure.
        view->clearSelection();
        kyRowOf(view, scene.hip)->setSelected(true);
        choose.clear();
        request(scene.hip);
        EXPECT_EQ(shown, QStringList{QStringLiteral("Remove Figure from Scene")});
        EXPECT_NE(kyScene->findNodeIndex(scene.fig), -1);
    });
}

TEST(KyHierarchyView, AListenersSubMenuItemAnswersWithItsIdAndLeavesTheViewsEntriesAlone)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        int added = 0;
        QList<int> answered;
        QStringList shown;
        QObject::connect(&pane, &KyHierarchyPane::contextMenuAboutToShow, &pane, [&](KyMenu* menu, KyNode*) {
            const int sub = menu->addSubMenu(QStringLiteral("Extra"));
            added = menu->addItem(QStringLiteral("Listener's"), sub);
            QObject::connect(menu, &KyMenu::activated, &pane, [&](int id) { answered << id; });
            for (QAction* entry : menu->actions())
                shown << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
            QTimer::singleShot(0, menu, [menu]() {
                QMenu* extra = menu->actions().last()->menu();
                ASSERT_NE(extra, nullptr);
                extra->actions().first()->trigger();
            });
        });
        kyRowOf(view, scene.prop)->setSelected(true);
        const bool couldUndo = kyUndoStack->canUndo();
        const QString caption = kyUndoStack->getUndoCaption();
        emit view->customContextMenuRequested(view->visualItemRect(kyRowOf(view, scene.prop)).center());
        // The view's own two entries come first and were numbered before the listener's.
        EXPECT_EQ(shown, QStringList({QStringLiteral("Unparent Item"), QStringLiteral("-"),
                                      QStringLiteral("Remove Item from Scene"), QStringLiteral("Extra")}));
        EXPECT_EQ(added, 1002);
        EXPECT_EQ(answered, QList<int>{1002});
        // The listener's choice is none of the view's: nothing was unparented or removed.
        EXPECT_FALSE(scene.prop->isRootNode());
        EXPECT_NE(kyScene->findNodeIndex(scene.prop), -1);
        EXPECT_EQ(kyUndoStack->canUndo(), couldUndo);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), caption);
    });
}

TEST(KyHierarchyView, OpenRowsStayOpenAcrossRebuildsAndSelectedSubtreesOpenAlone)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        pane.expandAll();
        for (KyNode* node : {static_cast<KyNode*>(scene.fig), static_cast<KyNode*>(scene.hip), static_cast<KyNode*>(scene.hand)})
            EXPECT_TRUE(kyRowOf(view, node)->isExpanded());
        pane.closeAll();
        EXPECT_FALSE(kyRowOf(view, scene.fig)->isExpanded());
        EXPECT_FALSE(kyRowOf(view, scene.hand)->isExpanded());

        // A selected row inside a closed branch opens its own subtree only.
        kyRowOf(view, scene.hip)->setSelected(true);
        pane.expandSelected();
        EXPECT_FALSE(kyRowOf(view, scene.fig)->isExpanded());
        EXPECT_TRUE(kyRowOf(view, scene.hip)->isExpanded());
        EXPECT_TRUE(kyRowOf(view, scene.hand)->isExpanded());
        pane.closeSelected();
        EXPECT_FALSE(kyRowOf(view, scene.hip)->isExpanded());
        EXPECT_FALSE(kyRowOf(view, scene.hand)->isExpanded());

        // Open by node, also when the row moved elsewhere.
        kyRowOf(view, scene.fig)->setExpanded(true);
        kyRowOf(view, scene.hip)->setExpanded(true);
        kyRowOf(view, scene.hand)->setExpanded(true);
        scene.hand->removeNodeChild(scene.prop);
        scene.cam->addNodeChild(scene.prop);
        kyRowOf(view, scene.cam)->setExpanded(true);
        auto* hat = new KyNode;
        hat->setLabel(QStringLiteral("Hat"));
        kyScene->addNode(hat);
        scene.prop->addNodeChild(hat);
        kyRowOf(view, scene.prop)->setExpanded(true);
        scene.cam->removeNodeChild(scene.prop);
        scene.hand->addNodeChild(scene.prop);
        view->refresh();
        EXPECT_EQ(kyRowOf(view, scene.prop)->parent(), kyRowOf(view, scene.hand));
        for (KyNode* node : {static_cast<KyNode*>(scene.fig), static_cast<KyNode*>(scene.hip),
                             static_cast<KyNode*>(scene.hand), scene.prop})
            EXPECT_TRUE(kyRowOf(view, node)->isExpanded()) << node->getLabel().toStdString();
        EXPECT_FALSE(kyRowOf(view, scene.leg)->isExpanded());
    });
}

TEST(KyHierarchyPane, SortsAnnouncesAndGoesBackToTheOrderOfTheRebuild)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        QList<KyHierarchyPane::SortType> announced;
        QObject::connect(&pane, &KyHierarchyPane::sortingChanged, &pane,
                         [&](KyHierarchyPane::SortType type) { announced << type; });
        const QString unsorted = kyTree(view, scene);
        pane.sortAscending();
        EXPECT_EQ(kyTree(view, scene), QStringLiteral("Cam Fig[Hip[Hand[Prop],Leg]] Lamp"));
        pane.sort(KyHierarchyPane::SortAscending);
        pane.sortDescending();
        EXPECT_EQ(kyTree(view, scene), QStringLiteral("Lamp Fig[Hip[Leg,Hand[Prop]]] Cam"));
        pane.sortNone();
        EXPECT_EQ(kyTree(view, scene), unsorted);
        EXPECT_EQ(announced, QList<KyHierarchyPane::SortType>({KyHierarchyPane::SortAscending,
                                                                KyHierarchyPane::SortDescending,
                                                                KyHierarchyPane::SortNone}));
        EXPECT_EQ(pane.sortType(), KyHierarchyPane::SortNone);
        // A value outside the three is stored and announced, and the rows stay.
        pane.sort(KyHierarchyPane::SortType(7));
        EXPECT_EQ(pane.sortType(), KyHierarchyPane::SortType(7));
        EXPECT_EQ(announced.last(), KyHierarchyPane::SortType(7));
        EXPECT_EQ(kyTree(view, scene), unsorted);
    });
}

TEST(KyHierarchyPane, SettingsKeepTheSavedSwitchesAndTheSorting)
{
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView*, KyHierarchyScene&) {
        EXPECT_TRUE(pane.parentInPlace());
        pane.setShowLights(false);
        pane.setShowWarpFields(false);
        pane.setShowHidden(true);
        pane.setParentInPlace(false);
        pane.sortDescending();
        KyPaneSettings saved;
        pane.saveSettings(saved);
        QStringList keys;
        for (int i = 0; i < saved.getNumValues(); ++i)
            keys << saved.getKey(i) + QLatin1Char('=') + saved.getValue(i);
        EXPECT_EQ(keys, QStringList({QStringLiteral("ShowFigures=yes"), QStringLiteral("ShowObjects=yes"),
                                     QStringLiteral("ShowLights=no"), QStringLiteral("ShowCameras=yes"),
                                     QStringLiteral("ParentInPlace=no"), QStringLiteral("Sorting=Descending")}));

        KyHierarchyPane fresh;
        QStringList seen;
        QObject::connect(&fresh, &KyHierarchyPane::showingLightsChanged, &fresh, [&](bool on) { seen << QStringLiteral("lights %1").arg(on); });
        QObject::connect(&fresh, &KyHierarchyPane::parentInPlaceChanged, &fresh, [&](bool on) { seen << QStringLiteral("in place %1").arg(on); });
        QObject::connect(&fresh, &KyHierarchyPane::sortingChanged, &fresh, [&](KyHierarchyPane::SortType t) { seen << QStringLiteral("sort %1").arg(t); });
        fresh.restoreSettings(saved);
        EXPECT_EQ(seen, QStringList({QStringLiteral("lights 0"), QStringLiteral("in place 0"), QStringLiteral("sort 2")}));
        EXPECT_FALSE(fresh.showingLights());
        EXPECT_TRUE(fresh.showingWarpFields());
        EXPECT_FALSE(fresh.showingHidden());
        EXPECT_EQ(fresh.sortType(), KyHierarchyPane::SortDescending);

        // Unknown sorting text turns sorting off; empty settings bring the defaults.
        KyPaneSettings bogus;
        bogus.setStringValue(QStringLiteral("Sorting"), QStringLiteral("Bogus"));
        fresh.restoreSettings(bogus);
        EXPECT_EQ(fresh.sortType(), KyHierarchyPane::SortNone);
        EXPECT_TRUE(fresh.showingLights());
        KyHierarchyPane empty;
        empty.restoreSettings(KyPaneSettings());
        EXPECT_TRUE(empty.showingFigures() && empty.showingObjects() && empty.showingLights() && empty.showingCameras());
        EXPECT_FALSE(empty.parentInPlace());
    });
}

TEST(KyHierarchyPane, IsTheManagersSceneTabWithItsOptionsMenuAndLayout)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        auto* pane = qobject_cast<KyHierarchyPane*>(core->getInterface()->getPaneMgr()->findPane("KyHierarchyPane"));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->objectName(), QStringLiteral("Scene"));
        EXPECT_EQ(pane->getView()->objectName(), QStringLiteral("SceneHierarchy"));
        EXPECT_EQ(pane->getView()->parentWidget(), pane);
        EXPECT_EQ(pane->getOptionsMenuVersion(), 2);
        EXPECT_EQ(pane->minimumSize(), QSize(100, 250));

        KyActionMenu menu;
        pane->buildOptionsMenu(&menu);
        QStringList items;
        for (int i = 0; i < menu.getNumItems(); ++i) {
            KyActionMenuItem* item = menu.getItem(i);
            QString text = item->getSubMenu() ? item->getSubMenuLabel() + QLatin1Char(':') : item->getAction();
            if (KyActionMenu* sub = item->getSubMenu()) {
                for (int j = 0; j < sub->getNumItems(); ++j)
                    text += QLatin1Char(' ') + (sub->getItem(j)->getAction().isEmpty() ? QStringLiteral("-")
                                                                                       : sub->getItem(j)->getAction());
            }
            items << (text.isEmpty() ? QStringLiteral("-") : text);
        }
        EXPECT_EQ(items.join(QLatin1Char('|')),
                  QStringLiteral("Show: KyHPShowFiguresAction KyHPShowObjectsAction KyHPShowLightsAction "
                                 "KyHPShowCamerasAction KyHPShowWarpFieldsAction - KyHPShowHiddenAction|"
                                 "Select: KyHPSelectAllAction KyHPSelectFiguresAction KyHPSelectObjectsAction "
                                 "KyHPSelectLightsAction KyHPSelectCamerasAction KyHPSelectWarpFieldsAction|"
                                 "-|KyHPNoSortAction|KyHPSortAscendAction|KyHPSortDescendAction|"
                                 "-|KyHPExpandAllAction|KyHPCloseAllAction|-|KyHPExpandSelectedAction|"
                                 "KyHPCloseSelectedAction|-|KyHPInvertSelectionAction|-|KyHPTogglePIPAction"));

        // The view fills the pane but for the margin.
        KyHierarchyPane own;
        own.resize(320, 400);
        own.show();
        QCoreApplication::processEvents();
        const int m = KyStyle::metric(KyStyle::GeneralMargin, &own);
        EXPECT_EQ(own.getView()->geometry(), QRect(m, m, 320 - 2 * m, 400 - 2 * m));
        // The narrow columns keep their 20 pixels; the first takes the rest of the visible width,
        // or what its longest row needs when that is more.
        KyHierarchyView* view = own.getView();
        EXPECT_TRUE(view->isHeaderHidden());
        EXPECT_EQ(view->columnWidth(1), 20);
        EXPECT_EQ(view->columnWidth(2), 20);
        EXPECT_EQ(view->columnWidth(0), view->viewport()->width() - 40);
        auto* longName = new KyNode;
        longName->setLabel(QString(200, QLatin1Char('W')));
        kyScene->addNode(longName);
        view->refresh();
        EXPECT_EQ(view->columnWidth(0), view->fontMetrics().horizontalAdvance(longName->getLabel()) + 20);
    }));
    EXPECT_TRUE(ran);
}
