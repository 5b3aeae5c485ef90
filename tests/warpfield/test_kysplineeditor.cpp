// The falloff editor under the virtual X server: mouse presses, drags and releases on the real
// GL view, the undo buttons, the zone choice and the dialog's end when its zone goes.
#include "kyapptestcore.h"

#include "kysplinedialog.h"
#include "kysplineview.h"
#include "kywarpfieldpane.h"

#include "base/kynaturalspline.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using KyPoints = std::vector<std::pair<double, double>>;

class KySplineEditorCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        field = addField("Bend");
        // Replaces whatever points the new zone came with, so that the tests start from a known
        // curve: a peak of 1 at the middle and 0 at both ends.
        setPoints(field->getZone()->getSpline(), {{0, 0}, {0.5, 1}, {1, 0}});
        // Without a selection the editor falls back on the first zone, which here is the one of
        // "Bend". A node left selected could change the choice.
        kyScene->selectAllNodes(false);
    }

    // A field gets its own prop to act on. Both the prop and the field are in the scene before the
    // field is applied. Afterwards the zone and base can be fetched from the field, and the zone's
    // name is the field's with "_Field" added.
    static KyWarpField* addField(const char* name)
    {
        auto* node = new KyNode;
        node->setName((QByteArray(name) + "Prop").constData());
        node->setObject(new KyObject);
        kyScene->addNode(node);
        auto* made = new KyWarpField;
        made->setName(name);
        kyScene->addNode(made);
        made->applyToNode(node);
        return made;
    }

    // Clears first, so the result holds just the given points. This changes the spline behind the
    // editor's back, so a test that needs the view's range to follow must call setSpline
    // afterwards.
    static void setPoints(KyNaturalSpline* spline, const KyPoints& points)
    {
        spline->clear();
        for (const auto& [x, y] : points)
            spline->insertPoint(float(x), float(y));
    }

    // Copies the points out, so a snapshot is not touched by later edits. Floats widen to double
    // exactly, so two snapshots can be compared with ==. A literal matches only if float can hold
    // it exactly, as with 0, 0.5 and 1.
    static KyPoints points(const KyNaturalSpline* spline)
    {
        KyPoints out;
        for (int i = 0; i < spline->getNumPoints(); ++i)
            out.emplace_back(spline->getX(i), spline->getY(i));
        return out;
    }

    // Opens the editor as the pane does and waits until its view has drawn once.
    std::unique_ptr<KySplineDialog> open()
    {
        auto dialog = std::make_unique<KySplineDialog>();
        // The unique_ptr owns the dialog, so deletion on close has to be turned off or the dialog
        // would be deleted twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Grabbing the framebuffer forces a paint, so the view has really drawn before a test
        // sends it any mouse events.
        dialog->getView()->grabFramebuffer();
        return dialog;
    }

    // The widget pixel of a band position, through the same range the view draws.
    static QPoint pixel(const KySplineView* view, double x, double y)
    {
        // The drawn range is 0.01 wider than the curve at both ends, and y is turned over because
        // widget rows count downwards. For a range of 0 to 1 and a height of 102, y = 1 lands on
        // row 1 and y = 0 on row 101. The range follows the curve, so a pixel should be worked out
        // just before its use.
        const double low = view->getBottom() - 0.01;
        const double high = view->getTop() + 0.01;
        return QPoint(int(x * view->width() + 0.5), int((high - y) / (high - low) * view->height() + 0.5));
    }

    // The text must match in full, including the "&" of a shortcut. If no button matches, nothing
    // is clicked and no failure is reported here.
    static void choose(KySplineDialog* dialog, const char* radioText)
    {
        for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) {
            if (r->text() == QLatin1String(radioText))
                QTest::mouseClick(r, Qt::LeftButton);
        }
    }

    static void drag(KySplineView* view, double x, double fromY, double toY)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, pixel(view, x, fromY));
        // The move is built by hand so that it says the left button is held: NoButton is the
        // button that changed, LeftButton the state during the move. Without that state it would
        // be a plain hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, pixel(view, x, toY), view->mapToGlobal(pixel(view, x, toY)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, pixel(view, x, toY));
        // Redraws at once, so that the next drag or click meets a view that shows the edited
        // curve.
        view->grabFramebuffer();
    }

    // A core with an interface, so that the view draws on the X server's GL.
    KyAppTestCore core{{}, true, false};
    KyWarpField* field = nullptr;
};

} // namespace

TEST_F(KySplineEditorCase, DeleteModeKeepsTheEndsAndRemovesAnInnerPoint)
{
    auto dialog = open();
    KySplineView* view = dialog->getView();
    choose(dialog.get(), "Delete");
    EXPECT_EQ(view->getMode(), 2);
    const KyPoints start = points(view->getSpline());
    // The ends are clicked a little inside the edge, at 0.005 and 0.995, because x = 1 would map
    // to the column just past the widget's last pixel. The curve has to be unchanged after each
    // click.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}}) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel(view, x < 0.5 ? 0.005 : 0.995, y));
        EXPECT_EQ(points(view->getSpline()), start) << x;
    }
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel(view, 0.5, 1.0));
    EXPECT_EQ(points(view->getSpline()), (KyPoints{{0, 0}, {1, 0}}));
}

TEST_F(KySplineEditorCase, TheRangeAndTheGridFollowTheCurvesExtrema)
{
    // The grid's count of the two ranges the editor must tell apart.
    EXPECT_EQ(KySplineView::gridSteps(-0.2f, 1.4f), 15);
    EXPECT_EQ(KySplineView::gridSteps(0.0f, 1.0f), 9);
    auto dialog = open();
    KySplineView* view = dialog->getView();
    EXPECT_FLOAT_EQ(view->getBottom(), 0.0f);
    EXPECT_FLOAT_EQ(view->getTop(), 1.0f);
    EXPECT_EQ(view->getGridSteps(), 9);
    // Points close together make the curve overshoot the band on both sides.
    KyNaturalSpline* spline = field->getZone()->getSpline();
    setPoints(spline, {{0, 0}, {0.1, 1}, {0.2, 0}, {0.3, 1}, {1, 1}});
    // The points were changed directly on the spline, so it is handed to the view again to make it
    // take up the new range.
    view->setSpline(spline);
    float min = 0, max = 0;
    spline->getMinMax(min, max);
    // The overshoot is asserted first, since a curve that stayed inside the band would make the
    // checks below prove nothing.
    ASSERT_LT(min, 0.0f);
    ASSERT_GT(max, 1.0f);
    EXPECT_FLOAT_EQ(view->getBottom(), min);
    EXPECT_FLOAT_EQ(view->getTop(), max);
    EXPECT_EQ(view->getGridSteps(), KySplineView::gridSteps(min, max));
    EXPECT_GT(view->getGridSteps(), 9);
    EXPECT_FALSE(view->grabFramebuffer().isNull());
}

TEST_F(KySplineEditorCase, DragsStopAtTheBandInsertsAddPointsAndTheUndoButtonsRestore)
{
    // The middle point starts at 0.5, halfway up the band, which leaves room to drag it both ways.
    setPoints(field->getZone()->getSpline(), {{0, 0}, {0.5, 0.5}, {1, 0}});
    auto dialog = open();
    KySplineView* view = dialog->getView();
    const KyPoints chosen = points(view->getSpline());

    drag(view, 0.5, 0.5, 0.8);
    // A pixel row covers a small span of the band, so the dragged value is only compared to within
    // 0.01.
    EXPECT_NEAR(view->getSpline()->getY(1), 0.8, 0.01);
    const KyPoints afterFirst = points(view->getSpline());
    // Above the band: the point stays where it last was inside.
    drag(view, 0.5, 0.8, 1.2);
    EXPECT_NEAR(view->getSpline()->getY(1), 0.8, 0.01);
    drag(view, 0.5, 0.8, 0.3);
    EXPECT_NEAR(view->getSpline()->getY(1), 0.3, 0.01);

    // One undo takes back the drag to 0.3 and lands exactly on the state after the first drag. The
    // drag that stopped at the band has added nothing to that state.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("WarpFieldSplineUndo")), Qt::LeftButton);
    EXPECT_EQ(points(view->getSpline()), afterFirst);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("WarpFieldSplineUndoAll")), Qt::LeftButton);
    EXPECT_EQ(points(view->getSpline()), chosen);

    choose(dialog.get(), "&Insert");
    // x = 0.25 falls between the points at 0 and 0.5, so the new point gets index 1 and the count
    // goes from 3 to 4.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pixel(view, 0.25, 0.4));
    ASSERT_EQ(view->getSpline()->getNumPoints(), 4);
    EXPECT_NEAR(view->getSpline()->getX(1), 0.25, 0.01);
    EXPECT_NEAR(view->getSpline()->getY(1), 0.4, 0.01);

    // Cancel restores the chosen state; Accept keeps an edit.
    dialog->reject();
    // The points are read from the zone itself and not from the view, which shows that cancelling
    // also undoes the insertion in the scene.
    EXPECT_EQ(points(field->getZone()->getSpline()), chosen);
    auto again = open();
    drag(again->getView(), 0.5, 0.5, 0.7);
    // The slot is called by name through the meta object, which works whatever its access in the
    // dialog class.
    QMetaObject::invokeMethod(again.get(), "accept");
    EXPECT_NEAR(field->getZone()->getSpline()->getY(1), 0.7, 0.01);
}

TEST_F(KySplineEditorCase, TheZoneIsChosenFromTheSelection)
{
    KyWarpField* second = addField("Twist");
    // A field's zone, its base and the field itself must all lead to the same zone. With nothing
    // selected the first field's zone is taken, although a second one exists.
    const struct
    {
        KyNode* selected;
        const char* zone;
    } cases[] = {
        {second->getZone(), "Twist_Field"}, {second->getBase(), "Twist_Field"}, {second, "Twist_Field"},
        {field, "Bend_Field"}, {nullptr, "Bend_Field"},
    };
    for (const auto& c : cases) {
        // The rounds share one scene, so the selection of the round before is dropped first. The
        // dialog is opened only afterwards, since it is the selection at that time that counts.
        kyScene->selectAllNodes(false);
        if (c.selected)
            c.selected->select(true);
        auto dialog = open();
        ASSERT_NE(dialog->getCurrentZone(), nullptr);
        EXPECT_EQ(dialog->getCurrentZone()->objectName(), QLatin1String(c.zone));
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("WarpFieldSplineSelectZone"))->currentText(),
                  QLatin1String(c.zone));
        EXPECT_EQ(dialog->getView()->getSpline(), dialog->getCurrentZone()->getSpline());
    }
}

TEST_F(KySplineEditorCase, TheDialogGoesWithItsZoneAndRefillsForOthers)
{
    // This dialog is not held by a unique_ptr and keeps its own close behaviour, so it deletes
    // itself. The QPointer turns null when that happens.
    auto* dialog = new KySplineDialog;
    QPointer<KySplineDialog> watch(dialog);
    dialog->show();
    auto* zones = dialog->findChild<QComboBox*>(QStringLiteral("WarpFieldSplineSelectZone"));
    EXPECT_EQ(zones->count(), 1);
    KyWarpField* other = addField("Other");
    EXPECT_EQ(zones->count(), 2);
    // Removing a zone that is not being edited only shortens the list. Removing the edited one,
    // the last left, closes the dialog.
    kyScene->removeNode(other->getZone());
    EXPECT_EQ(zones->count(), 1);
    EXPECT_TRUE(dialog->isVisible());
    kyScene->removeNode(field->getZone());
    // Deferred deletions wait for an event loop, which the test does not run, so they are carried
    // out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()) << "a closed dialog is deleted";

    field = addField("Again");
    auto* cleared = new KySplineDialog;
    QPointer<KySplineDialog> watchCleared(cleared);
    cleared->show();
    // Clearing the whole scene must end the dialog just as removing its single zone did.
    kyScene->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchCleared.isNull());
}

TEST_F(KySplineEditorCase, PasteNeedsACopyAndAZone)
{
    auto dialog = open();
    KyNaturalSpline* spline = dialog->getView()->getSpline();
    const KyPoints start = points(spline);
    dialog->onPaste();
    EXPECT_EQ(points(spline), start) << "nothing copied yet";
    dialog->onCopy();
    // The curve is flattened so that the paste has something to change back. Otherwise it could do
    // nothing and still pass.
    setPoints(spline, {{0, 1}, {1, 1}});
    dialog->onPaste();
    EXPECT_EQ(points(spline), start);
    // A click outside the view's pixels picks nothing.
    choose(dialog.get(), "Delete");
    // Delete mode makes a wrong pick visible, since it would remove a point. The selected point is
    // -1 when there is none.
    QTest::mouseClick(dialog->getView(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_EQ(points(spline), start);
    EXPECT_EQ(dialog->getView()->getSelectedPoint(), -1);
}

TEST_F(KySplineEditorCase, ThePanesEditButtonOpensAnEditorThatGoesWhenClosed)
{
    KyWarpFieldPane pane;
    pane.show();
    QTest::mouseClick(pane.findChild<QPushButton*>(QStringLiteral("WarpFieldEditSpline")), Qt::LeftButton);
    // The dialog is found among the pane's children, so the pane is its parent. After closing,
    // both the QPointer and a new search must come up empty, or each click would leave another
    // dialog behind.
    QPointer<KySplineDialog> dialog = pane.findChild<KySplineDialog*>();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Warpfield Spline Editor"));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pane.findChild<KySplineDialog*>(), nullptr);
}
