// The scene hierarchy pane and its tree view, in a core with an interface: which nodes get rows,
// the deferred rebuild, selection both ways, renaming, the narrow columns, drag and drop, the
// context menu, and the pane's switches, sorting, options menu and settings.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "general/kyscriptengine.h"
#include "content/kynodelistdrag.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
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
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtQml/QJSEngine>
#include <QtGui/QDrag>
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
// point was accepted. The events come while a drag of the view's own is under way, as when a user
// drags rows; with ownDrag false they come without one, as from another program.
bool kyDrop(KyHierarchyView* view, const QPoint& at, QMimeData* data, bool ownDrag = true)
{
    bool accepted = false;
    const auto send = [&]() {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        accepted = move.isAccepted();
    };
    if (ownDrag) {
        auto* drag = new QDrag(view);
        drag->setMimeData(new QMimeData);
        QTimer::singleShot(0, view, [&]() {
            send();
            QDrag::cancel();
        });
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    } else {
        send();
    }
    QCoreApplication::processEvents();
    return accepted;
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

        // The warp fields have a switch of their own.
        auto* warp = new KyWarpField;
        warp->setLabel(QStringLiteral("Warp"));
        kyScene->addNode(warp);
        pane.setShowObjects(true);
        pane.setShowWarpFields(true);
        view->refresh();
        EXPECT_NE(kyRowOf(view, warp), nullptr);
        pane.setShowWarpFields(false);
        view->refresh();
        EXPECT_EQ(kyRowOf(view, warp), nullptr);
        EXPECT_NE(kyRowOf(view, scene.prop), nullptr);
        pane.setShowWarpFields(true);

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
        kyUndoStack->clearAll();
        int captions = 0;
        const QMetaObject::Connection counting = QObject::connect(
            kyUndoStack, &KyUndoStack::undoCaptionChanged, view, [&captions](const QString&) { ++captions; });
        emit static_cast<QTreeWidget*>(view)->itemClicked(kyRowOf(view, scene.prop), 1);
        emit static_cast<QTreeWidget*>(view)->itemClicked(kyRowOf(view, scene.prop), 2);
        EXPECT_FALSE(scene.prop->isVisible());
        EXPECT_FALSE(scene.prop->isSelectable());
        // No step of the view's own: the clicks open no hold.
        EXPECT_EQ(kyUndoStack->getOpenList(), nullptr);
        EXPECT_EQ(captions, 0);
        EXPECT_FALSE(kyUndoStack->canUndo());
        QObject::disconnect(counting);
        // A click on no row does nothing.
        emit static_cast<QTreeWidget*>(view)->itemClicked(nullptr, 1);
        EXPECT_FALSE(scene.prop->isVisible());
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
        // A selection change still posts while the load blocks the view.
        scene.cam->select(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        counter.count = 0;
        emit kyScene->sceneLoaded();
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        EXPECT_NE(kyRowOf(view, loaded), nullptr);

        // A thousand nodes in one turn: one rebuild, in the next turn.
        counter.count = 0;
        QList<KyNode*> many;
        for (int i = 0; i < 1000; ++i) {
            auto* node = new KyNode;
            node->setLabel(QStringLiteral("Many%1").arg(i));
            kyScene->addNode(node);
            many.append(node);
        }
        EXPECT_EQ(counter.count, 0);
        EXPECT_EQ(kyRowOf(view, many.last()), nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        EXPECT_NE(kyRowOf(view, many.first()), nullptr);
        EXPECT_NE(kyRowOf(view, many.last()), nullptr);
    });
}

// Before the program runs and once it closes, the scene's signals post nothing: the view would
// rebuild for a scene still being set up or already going away. A refresh catches up.
TEST(KyHierarchyView, NothingIsPostedWhileTheProgramIsNotRunning)
{
    KyAppTestCore core({}, true, false);
    std::unique_ptr<KyHierarchyPane> pane;
    KyRefreshCounter counter;
    KyNode* early = nullptr;
    bool started = false;
    bool closed = false;
    QObject::connect(&core.app(), &KyApp::starting, &core.app(), [&]() {
        started = true;
        ASSERT_FALSE(kyApp->isRunning());
        pane = std::make_unique<KyHierarchyPane>();
        pane->resize(300, 500);
        pane->show();
        QCoreApplication::processEvents();
        pane->getView()->installEventFilter(&counter);
        early = new KyNode;
        early->setLabel(QStringLiteral("Early"));
        kyScene->addNode(early);
        early->setLabel(QStringLiteral("Earlier"));
        early->select(true);
        pane->setShowLights(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 0);
        EXPECT_EQ(kyRowOf(pane->getView(), early), nullptr);
    });
    QObject::connect(&core.app(), &KyApp::closing, &core.app(), [&]() {
        closed = true;
        ASSERT_TRUE(pane);
        ASSERT_FALSE(kyApp->isRunning());
        counter.count = 0;
        auto* late = new KyNode;
        late->setLabel(QStringLiteral("Late"));
        kyScene->addNode(late);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 0);
        EXPECT_EQ(kyRowOf(pane->getView(), late), nullptr);
        pane.reset();
    });
    EXPECT_TRUE(core.run([&]() {
        ASSERT_TRUE(pane);
        KyHierarchyView* view = pane->getView();
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 0);
        EXPECT_EQ(kyRowOf(view, early), nullptr);
        // The next refresh catches up with everything the signals marked.
        view->refresh();
        ASSERT_NE(kyRowOf(view, early), nullptr);
        EXPECT_EQ(kyRowOf(view, early)->text(0), QStringLiteral("Earlier"));
        EXPECT_TRUE(kyRowOf(view, early)->isSelected());
        // Running, a signal posts again.
        early->setLabel(QStringLiteral("Running"));
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(kyRowOf(view, early)->text(0), QStringLiteral("Running"));
    }));
    EXPECT_TRUE(started);
    EXPECT_TRUE(closed);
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

namespace {

// Counts the select calls that reach it from outside: the scene's own call back into the node,
// while it makes the node its primary selection, is part of the first.
class KyRecordingNode : public KyNode
{
public:
    int selects = 0;
    void select(bool onOff) override
    {
        if (m_depth == 0)
            ++selects;
        ++m_depth;
        KyNode::select(onOff);
        --m_depth;
    }

private:
    int m_depth = 0;
};

} // namespace

TEST(KyHierarchyView, AScriptsSelectionShowsItsRowAndNeverEchoesBack)
{
    kyRunHierarchy([](KyHierarchyPane&, KyHierarchyView* view, KyHierarchyScene&) {
        // Made first, so its row ends below the others, out of sight.
        auto* recording = new KyRecordingNode;
        recording->setLabel(QStringLiteral("Recording"));
        kyScene->addNode(recording);
        for (int i = 0; i < 60; ++i) {
            auto* filler = new KyNode;
            filler->setLabel(QStringLiteral("Filler%1").arg(i));
            kyScene->addNode(filler);
        }
        view->refresh();
        ASSERT_FALSE(view->viewport()->rect().intersects(view->visualItemRect(kyRowOf(view, recording))));
        recording->selects = 0;
        const QJSValue result =
            kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("Scene.findNodeByLabel('Recording').select(true)"));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        QCoreApplication::processEvents();
        view->refresh();
        EXPECT_EQ(recording->selects, 1);
        EXPECT_TRUE(kyRowOf(view, recording)->isSelected());
        EXPECT_TRUE(view->viewport()->rect().intersects(view->visualItemRect(kyRowOf(view, recording))));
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

        // The text is stripped before the lookup, and the node itself never counts as taken.
        struct Case
        {
            const char* text;
            const char* label; // the prop's label after the rename
            bool box;          // whether the "Error" box shows
        };
        const Case cases[] = {
            {"Hat", "Hat", false},      // unchanged, confirmed again
            {"  Hat  ", "Hat", false},  // unchanged but for white space
            {"  Cam ", "Hat", true},    // another node's label behind white space
            {"", "Hat", false},         // emptied
            {"   ", "Hat", false},      // only white space
            {"  Bar ", "Bar", false},   // free
        };
        for (const Case& c : cases) {
            kyUndoStack->clearAll();
            KyMessageService::clearRequests();
            rename(scene.prop, QLatin1String(c.text));
            EXPECT_EQ(scene.prop->getLabel(), QLatin1String(c.label)) << c.text;
            EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QLatin1String(c.label)) << c.text;
            EXPECT_EQ(KyMessageService::requests().size(), c.box ? 1 : 0) << c.text;
            EXPECT_FALSE(kyUndoStack->canUndo()) << c.text;
        }
        EXPECT_EQ(scene.cam->getLabel(), QStringLiteral("Cam"));
    });
}

// Renaming with the real pointer and keys: a click selects the row, a second click on the selected
// row opens its editor, and Return confirms what was typed.
TEST(KyHierarchyView, RealClicksAndKeysRenameARowInPlace)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        pane.move(420, 60);
        pane.raise();
        pane.activateWindow();
        view->refresh();
        // The prop's row lies three branches down.
        pane.expandAll();
        KyAppTest::waitFor([]() { return false; }, 300);
        const auto editor = [&]() { return view->viewport()->findChild<QLineEdit*>(); };
        // Opens the prop row's editor with two clicks apart, types the text over the label and
        // confirms it; true when the editor opened and went away again.
        const auto renameWithKeys = [&](const QString& text) {
            const QPoint at = view->viewport()->mapToGlobal(view->visualItemRect(kyRowOf(view, scene.prop)).center());
            if (!kyMoveTo(at) || !kyXdotool({QStringLiteral("click"), QStringLiteral("1")}))
                return false;
            KyAppTest::waitFor([&]() { return kyRowOf(view, scene.prop)->isSelected(); }, 5000);
            // Apart by more than a double click, so the second click is the edit trigger.
            KyAppTest::waitFor([]() { return false; }, QApplication::doubleClickInterval() + 200);
            if (!kyXdotool({QStringLiteral("click"), QStringLiteral("1")}) ||
                !KyAppTest::waitFor([&]() { return editor() && editor()->hasFocus(); }, 5000))
                return false;
            if (!kyXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}) ||
                (!text.isEmpty() && !kyXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text})))
                return false;
            KyAppTest::waitFor([&]() { return editor() && editor()->text() == text; }, 5000);
            if (!kyXdotool({QStringLiteral("key"), QStringLiteral("Return")}))
                return false;
            const bool closed = KyAppTest::waitFor([&]() { return !editor() || !editor()->isVisible(); }, 5000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed;
        };

        // The unchanged label confirmed again: no box, no change, no undo step.
        kyUndoStack->clearAll();
        KyMessageService::clearRequests();
        ASSERT_TRUE(renameWithKeys(QStringLiteral("Prop")));
        EXPECT_EQ(scene.prop->getLabel(), QStringLiteral("Prop"));
        EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QStringLiteral("Prop"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        EXPECT_FALSE(kyUndoStack->canUndo());

        // Another node's label: refused with the "Error" box, and the old label stays.
        KyMessageService::clearRequests();
        ASSERT_TRUE(renameWithKeys(QStringLiteral("Cam")));
        EXPECT_EQ(scene.prop->getLabel(), QStringLiteral("Prop"));
        EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QStringLiteral("Prop"));
        EXPECT_EQ(scene.cam->getLabel(), QStringLiteral("Cam"));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Error"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("An item with the name you chose already exists, please choose another name."));
        EXPECT_FALSE(kyUndoStack->canUndo());

        // A free label typed for real is taken.
        KyMessageService::clearRequests();
        ASSERT_TRUE(renameWithKeys(QStringLiteral("Hat")));
        EXPECT_EQ(scene.prop->getLabel(), QStringLiteral("Hat"));
        EXPECT_EQ(kyRowOf(view, scene.prop)->text(0), QStringLiteral("Hat"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        EXPECT_FALSE(kyUndoStack->canUndo());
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

        // Onto its own parent: it goes to the end of that parent's children, in one step.
        auto* second = new KyNode;
        second->setLabel(QStringLiteral("Second"));
        kyScene->addNode(second);
        scene.hand->addNodeChild(second);
        view->refresh();
        pane.expandAll();
        ASSERT_EQ(scene.hand->getNodeChild(0), scene.prop);
        kyUndoStack->clearAll();
        EXPECT_TRUE(kyDrop(view, at(scene.hand), new KyNodeListDrag({scene.prop})));
        ASSERT_EQ(scene.hand->getNumNodeChildren(), 2);
        EXPECT_EQ(scene.hand->getNodeChild(0), second);
        EXPECT_EQ(scene.hand->getNodeChild(1), scene.prop);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Parent Change"));
        kyUndoStack->undo();
        EXPECT_EQ(scene.prop->getNodeParent(), scene.hand);
        EXPECT_FALSE(kyUndoStack->canUndo());
        kyScene->removeNode(second);
        kyUndoStack->clearAll();
        view->refresh();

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

        // The view's own payload, but the events come without a drag of this process: refused.
        kyUndoStack->clearAll();
        EXPECT_FALSE(kyDrop(view, empty, new KyNodeListDrag({scene.prop}), false));
        EXPECT_EQ(scene.prop->getNodeParent(), scene.hand);
        EXPECT_FALSE(kyUndoStack->canUndo());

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
        // Nodes are named by handle: the list may change since the drag began, the node taken out
        // of the scene resolves the drag to nothing.
        const std::unique_ptr<QMimeData> stale(new KyNodeListDrag({scene.hiddenLamp}));
        EXPECT_TRUE(KyNodeListDrag::decodeNodeList(stale.get(), decoded));
        kyScene->removeNode(scene.lamp);
        EXPECT_TRUE(KyNodeListDrag::decodeNodeList(stale.get(), decoded));
        EXPECT_EQ(decoded, QList<KyNode*>{scene.hiddenLamp});
        kyScene->removeNode(scene.hiddenLamp);
        EXPECT_FALSE(KyNodeListDrag::decodeNodeList(stale.get(), decoded));
    });
}

TEST(KyHierarchyView, RealDragsReparentRowsAndRefuseOtherProgramsNodes)
{
    // Real pointer drags, on a server of their own where no other test's window lies in the way.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    kyRunHierarchy([](KyHierarchyPane& pane, KyHierarchyView* view, KyHierarchyScene& scene) {
        auto* null = new KyNode;
        null->setLabel(QStringLiteral("Null"));
        kyScene->addNode(null);
        pane.move(420, 60);
        pane.raise();
        view->refresh();
        pane.expandAll();
        const auto centre = [&](KyNode* node) {
            return view->viewport()->mapToGlobal(view->visualItemRect(kyRowOf(view, node)).center());
        };
        ASSERT_TRUE(kyPointerOnto(view->viewport(), centre(scene.prop))) << "the pane is not where the drags go";

        // A row of this view onto another: re-parented, in one step.
        kyUndoStack->clearAll();
        EXPECT_TRUE(kyDragWithPointer(centre(scene.prop), centre(null)));
        EXPECT_EQ(scene.prop->getNodeParent(), null);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Parent Change"));
        kyUndoStack->undo();
        ASSERT_EQ(scene.prop->getNodeParent(), scene.hand);
        kyUndoStack->clearAll();
        view->refresh();
        pane.expandAll();

        // Another program offers the type: with bytes of its own, and with a payload that would
        // name the prop in this run. Both are refused, since the drag did not begin here.
        QByteArray named("\x01\x00\x00\x00", 4);
        named += KyDragRegistry::runToken();
        const quint32 handle = KyDragRegistry::handleFor(scene.prop);
        named += QByteArray(reinterpret_cast<const char*>(&handle), 4);
        const QByteArray offers[] = {QByteArray("\x01\x00\x00\x00\xde\xad\xbe\xef garbage", 16), named};
        for (const QByteArray& bytes : offers) {
            QProcess source;
            source.setProgram(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/kypanedragsource"));
            source.setArguments({QString::fromLatin1(bytes.toHex()), KyNodeListDrag::mimeType(), QStringLiteral("hex")});
            source.start();
            ASSERT_TRUE(source.waitForStarted(5000));
            ASSERT_TRUE(source.waitForReadyRead(20000));
            const QList<QByteArray> at = source.readLine().trimmed().split(' ');
            ASSERT_EQ(at.size(), 2);
            EXPECT_TRUE(kyDragWithPointer(QPoint(at.at(0).toInt(), at.at(1).toInt()), centre(null)));
            source.write("quit\n");
            ASSERT_TRUE(source.waitForFinished(10000));
            EXPECT_EQ(source.exitCode(), 0);
            const QByteArray report = source.readAll();
            EXPECT_TRUE(report.contains("ignored")) << report.toStdString();
            EXPECT_EQ(scene.prop->getNodeParent(), scene.hand);
            EXPECT_EQ(null->getNumNodeChildren(), 0);
            EXPECT_FALSE(kyUndoStack->canUndo());
        }
        EXPECT_TRUE(pane.isVisible());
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
        kyUndoStack->undo();
        ASSERT_EQ(scene.prop->getNodeParent(), scene.hand);
        view->refresh();
        pane.expandAll();

        // Two props with parents: both unparented in one step.
        auto* cap = new KyNode;
        cap->setLabel(QStringLiteral("Cap"));
        kyScene->addNode(cap);
        scene.cam->addNodeChild(cap);
        view->refresh();
        pane.expandAll();
        view->clearSelection();
        kyRowOf(view, scene.prop)->setSelected(true);
        kyRowOf(view, cap)->setSelected(true);
        kyUndoStack->clearAll();
        choose = QStringLiteral("Unparent Items");
        request(scene.prop);
        EXPECT_EQ(shown, QStringList({QStringLiteral("Unparent Items"), QStringLiteral("-"),
                                      QStringLiteral("Remove Items from Scene")}));
        EXPECT_TRUE(scene.prop->isRootNode());
        EXPECT_TRUE(cap->isRootNode());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Unparent"));
        kyUndoStack->undo();
        EXPECT_EQ(scene.prop->getNodeParent(), scene.hand);
        EXPECT_EQ(cap->getNodeParent(), scene.cam);
        EXPECT_FALSE(kyUndoStack->canUndo());
        view->refresh();
        pane.expandAll();

        // A prop together with its own child: each goes once, in one step.
        auto* feather = new KyNode;
        feather->setLabel(QStringLiteral("Feather"));
        kyScene->addNode(feather);
        cap->addNodeChild(feather);
        view->refresh();
        pane.expandAll();
        view->clearSelection();
        kyRowOf(view, cap)->setSelected(true);
        kyRowOf(view, feather)->setSelected(true);
        kyUndoStack->clearAll();
        choose = QStringLiteral("Remove Items from Scene");
        request(cap);
        EXPECT_EQ(kyScene->findNodeIndex(cap), -1);
        EXPECT_EQ(kyScene->findNodeIndex(feather), -1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        kyUndoStack->undo();
        EXPECT_NE(kyScene->findNodeIndex(cap), -1);
        EXPECT_NE(kyScene->findNodeIndex(feather), -1);
        EXPECT_EQ(feather->getNodeParent(), cap);
        EXPECT_FALSE(kyUndoStack->canUndo());
        QCoreApplication::processEvents();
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
        // The next rebuild measures the labels in the view's font of then, not the one before.
        QFont larger = view->font();
        if (larger.pixelSize() > 0)
            larger.setPixelSize(larger.pixelSize() * 2);
        else
            larger.setPointSizeF(larger.pointSizeF() * 2);
        view->setFont(larger);
        ASSERT_GT(view->fontMetrics().horizontalAdvance(longName->getLabel()),
                  QFontMetrics(own.font()).horizontalAdvance(longName->getLabel()));
        auto* another = new KyNode;
        another->setLabel(QStringLiteral("Another"));
        kyScene->addNode(another);
        view->refresh();
        EXPECT_EQ(view->columnWidth(0), QFontMetrics(larger).horizontalAdvance(longName->getLabel()) + 20);

        // A script reaches the manager's pane by its class and turns the cameras off; their rows
        // go at the next turn, not at once.
        auto* cam = new KyBasicCamera;
        cam->setLabel(QStringLiteral("ScriptCam"));
        kyScene->addNode(cam);
        pane->getView()->refresh();
        ASSERT_NE(kyRowOf(pane->getView(), cam), nullptr);
        const QJSValue result = kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getPaneMgr().findPane('KyHierarchyPane').setShowCameras(false);"
                           "MainWindow.getPaneMgr().findPane('KyHierarchyPane').showingCameras()"));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        EXPECT_FALSE(result.toBool());
        EXPECT_FALSE(pane->showingCameras());
        EXPECT_NE(kyRowOf(pane->getView(), cam), nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(kyRowOf(pane->getView(), cam), nullptr);
    }));
    EXPECT_TRUE(ran);
}
