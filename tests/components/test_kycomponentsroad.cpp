// The user's main road through the Parameters pane, seen from outside: on an X server of the
// test's own, the main window of a core that loads kycomponents and the Poser importer from its
// plugins folder shows a small figure. The real pointer clicks on the chest where the screen shows
// it, the pane names the bone and lists its sliders, a drag on the "Bend" slider bends the figure
// on the screen in one undo step, and Undo puts it back. The screen is read from the X server.
#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyimportmgr.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kypropertylistview.h"
#include "interface/kywidgetgroup.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include "kyapptestcore.h"
#include "kyboxman.h"
#include "kyprivatexserver.h"
#include "kyscreenshot.h"
#include "kytesthome.h"
#include "kytreepaths.h"
#include "kyxdotool.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

double kyDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Where the screen shows the figure's three boxes.
struct KyFigureOnScreen
{
    QList<QPoint> chest;
    QPointF chestCentre, headCentre;
    // The hip's extent on the screen.
    QRect hip;

    explicit KyFigureOnScreen(const QImage& shot)
    {
        const QRect all = shot.rect();
        chest = KyBoxMan::screenPixels(shot, all, KyBoxMan::isChest);
        chestCentre = KyBoxMan::centroid(chest);
        headCentre = KyBoxMan::centroid(KyBoxMan::screenPixels(shot, all, KyBoxMan::isHead));
        for (const QPoint& p : KyBoxMan::screenPixels(shot, all, KyBoxMan::isHip))
            hip = hip.isNull() ? QRect(p, QSize(1, 1)) : hip.united(QRect(p, QSize(1, 1)));
    }
    // The hip where the other shows it, but for its top edge, which the chest's selection outline
    // or the chest bent over it may cover.
    bool hipAsIn(const KyFigureOnScreen& other) const
    {
        return std::abs(hip.bottom() - other.hip.bottom()) <= 1 && std::abs(hip.left() - other.hip.left()) <= 1 &&
               std::abs(hip.right() - other.hip.right()) <= 1;
    }
    bool whole() const { return chest.size() > 200 && headCentre.x() >= 0 && hip.width() > 10; }
    bool sameAs(const KyFigureOnScreen& other) const
    {
        return chest.size() == other.chest.size() && kyDistance(chestCentre, other.chestCentre) < 0.01 &&
               kyDistance(headCentre, other.headCentre) < 0.01 && hip == other.hip;
    }
};

// The figure once the screen has settled: two shots a moment apart that show all of it alike,
// and for which done holds; waited for up to 30 seconds.
bool kySteadyFigure(const QString& name, KyFigureOnScreen* figure,
                    const std::function<bool(const KyFigureOnScreen&)>& done = {})
{
    KyFigureOnScreen last{QImage()};
    return KyAppTest::waitFor(
        [&]() {
            KyAppTest::waitFor([]() { return false; }, 200);
            const KyFigureOnScreen now(kyScreen(name));
            const bool steady = now.whole() && now.sameAs(last) && (!done || done(now));
            last = now;
            *figure = now;
            return steady;
        },
        30000);
}

// The sub-group of that text among the groups; null when there is none.
KyWidgetGroup* kySubGroup(const QList<KyWidgetGroup*>& groups, const QString& text)
{
    for (KyWidgetGroup* group : groups)
        if (group->isActive() && group->text() == text)
            return group;
    return nullptr;
}

// The list's top-level groups, as its column lays them out.
QList<KyWidgetGroup*> kyTopGroups(const KyPropertyListView* list)
{
    QList<KyWidgetGroup*> groups;
    QLayout* column = list->widget() ? list->widget()->layout() : nullptr;
    for (int i = 0; column && i < column->count(); ++i)
        if (auto* group = qobject_cast<KyWidgetGroup*>(column->itemAt(i)->layout()))
            groups << group;
    return groups;
}

QList<KyWidgetGroup*> kySubGroups(const KyWidgetGroup* group)
{
    QList<KyWidgetGroup*> groups;
    for (QListIterator<KyWidgetGroup*> it = group->groupListIterator(); it.hasNext();)
        groups << it.next();
    return groups;
}

// The float editors of the list that are in use, whoever made them.
QList<KyFloatPropertyWgt*> kyFloatEditors(const KyPropertyListView* list)
{
    QList<KyFloatPropertyWgt*> used;
    for (KyFloatPropertyWgt* editor : list->findChildren<KyFloatPropertyWgt*>())
        if (editor->getNumProperties() > 0 && !editor->isHidden())
            used << editor;
    return used;
}

// Every float property of the node's tree that the list shows by default with a float slider.
QList<KyFloatProperty*> kyShownFloats(KyPropertyGroup* group)
{
    QList<KyFloatProperty*> found;
    for (QListIterator<KyProperty*> it = group->getProperties(); it.hasNext();) {
        auto* prop = qobject_cast<KyFloatProperty*>(it.next());
        if (prop && !prop->isHidden() && prop->getWidgetClass() == QLatin1String("KyFloatPropertyWgt"))
            found << prop;
    }
    for (KyPropertyGroup* child = group->getFirstChild(); child; child = child->getNextSibling())
        found += kyShownFloats(child);
    return found;
}

} // namespace

TEST(KyComponentsRoad, AClickSelectsTheChestItsBendSliderBendsTheFigureAndUndoPutsItBack)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_COMPONENTS_PLUGIN), plugins + QStringLiteral("/kycomponents.so")));
    ASSERT_TRUE(kyInstallPoserImporter());
    const QString poser = KyTestHome::path() + QStringLiteral("/poser");
    const QString cr2 = KyTestHome::path() + QStringLiteral("/scene/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(poser, cr2));
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));

    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        window->setGeometry(0, 0, 1280, 1000);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }, 20000));

        // The pane, shown as its action shows it.
        KyPane* pane = window->getPaneMgr()->findPane("KyPropertiesPane");
        ASSERT_NE(pane, nullptr);
        window->getPaneMgr()->showPane(pane);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return pane->isVisible(); }, 20000));
        auto* list = pane->findChild<KyPropertyListView*>(QStringLiteral("PropertiesList"));
        ASSERT_NE(list, nullptr);

        // The figure, imported from its file, looked at by the view's camera from above and aside.
        kyApp->getContentMgr()->addPoserDirectory(poser);
        ASSERT_EQ(kyApp->getImportMgr()->readFile(cr2), 0u);
        auto* chest = qobject_cast<KyBone*>(kyScene->findNode(QStringLiteral("chest")));
        ASSERT_NE(chest, nullptr);
        ASSERT_NE(chest->getSkeleton(), nullptr);
        KyFloatProperty* bend = chest->getXRotControl();
        ASSERT_EQ(bend->getLabel(), QStringLiteral("Bend"));
        Ky3DViewport* view = window->getViewportMgr()->getActiveViewport()->get3DViewport();
        KyCamera* camera = view->getCamera();
        camera->getXPosControl()->setValue(110);
        camera->getYPosControl()->setValue(185);
        camera->getZPosControl()->setValue(230);
        chest->select(true);
        view->aimCamera();
        kyScene->selectAllNodes(false);
        kyUndoStack->clearAll();

        // The chest, found by its colour once the view shows it; the real pointer clicks there.
        KyFigureOnScreen before{QImage()};
        ASSERT_TRUE(kySteadyFigure(QStringLiteral("road-start.png"), &before)) << before.chest.size();
        const QPoint onChest = before.chestCentre.toPoint();
        ASSERT_TRUE(kyMoveTo(onChest));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getPrimarySelection() == chest; }, 20000))
            << (kyScene->getPrimarySelection() ? kyScene->getPrimarySelection()->getLabel().toStdString() : "none");

        // The pane names the bone of its figure and lists a slider for each float it shows.
        QString caption, name;
        const auto readCaption = [&]() {
            const QList<QLabel*> labels = pane->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            caption = labels.value(0) ? labels.value(0)->text() : QString();
            name = labels.value(1) ? labels.value(1)->text() : QString();
        };
        // The figure file names the figure "boxman".
        const QString expectedName = QStringLiteral("boxman : chest");
        EXPECT_TRUE(KyAppTest::waitFor(
            [&]() {
                readCaption();
                return name == expectedName;
            },
            10000))
            << name.toStdString();
        EXPECT_EQ(caption, QStringLiteral("Selected Item:"));
        EXPECT_EQ(chest->getSkeleton()->getLabel(), QStringLiteral("boxman"));
        QList<KyFloatProperty*> floats;
        for (KyPropertyGroup* group = chest->getPropertyGroups()->getFirstChild(); group; group = group->getNextSibling())
            floats += kyShownFloats(group);
        ASSERT_FALSE(floats.isEmpty());
        QList<KyFloatProperty*> listed;
        KyFloatPropertyWgt* bendEditor = nullptr;
        for (KyFloatPropertyWgt* editor : kyFloatEditors(list)) {
            for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
                if (auto* prop = qobject_cast<KyFloatProperty*>(it.next()))
                    listed << prop;
            if (editor->getFirstProperty() == bend)
                bendEditor = editor;
        }
        for (KyFloatProperty* prop : floats)
            EXPECT_TRUE(listed.contains(prop)) << prop->getLabel().toStdString();
        EXPECT_EQ(listed.size(), floats.size());
        ASSERT_NE(bendEditor, nullptr);
        KyWidgetGroup* general = kySubGroup(kyTopGroups(list), QStringLiteral("General"));
        ASSERT_NE(general, nullptr);
        KyWidgetGroup* transforms = kySubGroup(kySubGroups(general), QStringLiteral("Transforms"));
        ASSERT_NE(transforms, nullptr);
        KyWidgetGroup* rotation = kySubGroup(kySubGroups(transforms), QStringLiteral("Rotation"));
        ASSERT_NE(rotation, nullptr);
        bool inRotation = false;
        for (QListIterator<KyPropertyWgt*> it = rotation->widgetListIterator(); it.hasNext();)
            inRotation = it.next() == bendEditor || inRotation;
        EXPECT_TRUE(inRotation);

        // The list scrolled with the wheel until the slider shows whole, then a drag on it.
        KyFloatPropertySlider* slider = bendEditor->getSlider();
        // Whole on the screen: nothing of the bar clipped by the list, the pane or its group.
        const auto sliderShows = [&]() {
            return slider->isVisible() && (QRegion(slider->getSliderRect()) - slider->visibleRegion()).isEmpty();
        };
        ASSERT_TRUE(kyMoveTo(list->viewport()->mapToGlobal(list->viewport()->rect().center())));
        // Each turn of the wheel waits for the list to move the slider, or to show it whole.
        for (int turn = 0; turn < 60 && !sliderShows(); ++turn) {
            const QPoint at = slider->mapToGlobal(QPoint());
            ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("5")}));
            KyAppTest::waitFor([&]() { return slider->mapToGlobal(QPoint()) != at || sliderShows(); }, 2000);
        }
        ASSERT_TRUE(sliderShows());
        const QPoint press = slider->mapToGlobal(slider->getSliderRect().center());
        // The screen the drag starts from, for the reader of a failed run.
        kyScreen(QStringLiteral("road-selected.png"));
        ASSERT_TRUE(kyDragWithPointer(press, press + QPoint(8, 0)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() > 0; }, 10000));
        EXPECT_GT(std::abs(bend->getValue()), 1.0f) << bend->getValue();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Bend"));

        // The head moves on the screen by several pixels, the hip stays.
        KyFigureOnScreen bent{QImage()};
        EXPECT_TRUE(kySteadyFigure(QStringLiteral("road-bent.png"), &bent, [&](const KyFigureOnScreen& now) {
            return kyDistance(now.headCentre, before.headCentre) > 4.0;
        })) << bent.headCentre.x() << "," << bent.headCentre.y() << " from " << before.headCentre.x() << ","
            << before.headCentre.y();
        EXPECT_TRUE(bent.hipAsIn(before));

        // Undo from the keyboard, as the Edit menu gives it: the Bend, the head and the slider go
        // back.
        window->activateWindow();
        KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }, 5000);
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), QString::number(window->winId()),
                               QStringLiteral("ctrl+z")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == 0; }, 10000));
        EXPECT_EQ(bend->getValue(), 0.0f);
        KyFigureOnScreen back{QImage()};
        EXPECT_TRUE(kySteadyFigure(QStringLiteral("road-undone.png"), &back, [&](const KyFigureOnScreen& now) {
            return kyDistance(now.headCentre, before.headCentre) < 1.0 && now.hipAsIn(before);
        })) << back.headCentre.x() << "," << back.headCentre.y() << " against " << before.headCentre.x() << ","
            << before.headCentre.y();
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return slider->getValue() == 0.0f; }, 10000)) << slider->getValue();
        EXPECT_EQ(slider->getText().toFloat(), 0.0f) << slider->getText().toStdString();
    }));
    EXPECT_TRUE(ran);
}
