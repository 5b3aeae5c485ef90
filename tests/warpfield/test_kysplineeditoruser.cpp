// The falloff editor as the user sees and works it: on a display of its own, a screenshot of the
// editor shows the curve and its points, and real clicks choose Delete and remove the middle point.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "kysplinedialog.h"
#include "kysplineview.h"

#include "base/kyapp.h"
#include "base/kynaturalspline.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldzone.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

// The whole session runs inside one lambda on the private display: build a deformer with a
// three-point curve, open the dialog, sample pixels of a screenshot, then click as a user would.
// Each stage waits for the state it depends on, because real clicks reach the widgets only through
// the event loop.
TEST(KySplineEditorUser, TheCurveShowsAndAClickInDeleteModeRemovesTheMiddlePoint)
{
    // An ASSERT inside the lambda leaves only the lambda, so this flag, checked after the call,
    // shows that the body was entered at all.
    bool ran = false;
    EXPECT_TRUE(KyAppTest::runOnPrivateDisplay([&]() {
        ran = true;
        auto* prop = new KyNode;
        prop->setName("Prop");
        prop->setObject(new KyObject);
        kyScene->addNode(prop);
        auto* field = new KyWarpField;
        field->setName("Bend");
        kyScene->addNode(field);
        field->applyToNode(prop);
        // The zone comes into being when the field is applied to a node, so it is fetched after
        // applyToNode.
        KyNaturalSpline* spline = field->getZone()->getSpline();
        // Starting from an empty curve makes the count exact: three points before the click, two
        // after it.
        spline->clear();
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, 1.0f}, std::pair{1.0f, 0.0f}})
            spline->insertPoint(x, y);

        auto* dialog = new KySplineDialog(kyApp->getInterface());
        dialog->move(100, 100);
        dialog->show();
        dialog->activateWindow();
        // The clicks go to screen positions, so the dialog has to be shown and active before
        // anything is aimed at it.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return dialog->isVisible() && QApplication::activeWindow() == dialog; },
                                       20000));
        KySplineView* view = dialog->getView();
        // Maps curve coordinates to a widget pixel and has to match the way the view paints. Rows
        // count downwards, hence high - y, and the 0.01 margin keeps points at the edges inside.
        // With bottom 0, top 1 and a height of 400, y = 1 gives 0.01 / 1.02 * 400 + 0.5, so row 4.
        const auto pixel = [view](double x, double y) {
            const double low = view->getBottom() - 0.01;
            const double high = view->getTop() + 0.01;
            return QPoint(int(x * view->width() + 0.5), int((high - y) / (high - low) * view->height() + 0.5));
        };
        QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));
        const QImage shot = view->grabFramebuffer();
        EXPECT_TRUE(shot.save(KyTestHome::path() + QStringLiteral("/screens/spline-editor.png")));
        // The middle point is a blue square; the white frame lies between curve and corner.
        const QColor middle = shot.pixelColor(pixel(0.5, 1.0));
        EXPECT_GT(middle.blue(), 200) << middle.name().toStdString();
        EXPECT_LT(middle.red(), 80) << middle.name().toStdString();
        const QColor open = shot.pixelColor(pixel(0.05, 0.9));
        EXPECT_GT(open.red(), 200) << open.name().toStdString();

        QRadioButton* remove = nullptr;
        for (QRadioButton* r : dialog->findChildren<QRadioButton*>())
            remove = r->text() == QStringLiteral("Delete") ? r : remove;
        // With no button labelled Delete the pointer is still null, and the test stops here before
        // using it.
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(kyClickAt(remove->mapToGlobal(remove->rect().center())));
        // The view must report mode 2 before the curve is clicked, or the click would act in the
        // mode that was set before.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->getMode() == 2; }, 20000));
        ASSERT_TRUE(kyClickAt(view->mapToGlobal(pixel(0.5, 1.0))));
        // This is the zone's own spline, so the count shows that the edit reached the deformer's
        // data and not just the picture.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return spline->getNumPoints() == 2; }, 20000)) << spline->getNumPoints();
        dialog->close();
    }));
    EXPECT_TRUE(ran);
}
