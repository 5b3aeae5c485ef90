// A layer's canvas on the offscreen platform: where dots are drawn, zooming with the wheel, the
// grid at small zooms, clicks that select rather than add, the context menus without an action
// manager, and fitting the view to the dots.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypuppeteerscene.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"

#include "elements/kynode.h"
#include "style/kystyle.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/qdrawutil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace KyPuppeteerScene;

// Tests a layer's canvas on its own: the view is taken out of the pane, given a style and a fixed
// size of 200 by 160, and fed mouse and wheel events directly. The tests change poses, zoom,
// origin or mode through the layer, the view and the pane, then read the outcome from the view's
// numbers or from the pixels of shot(). At zoom 1 and origin 0 a pixel is one canvas unit, which
// most of the coordinates below build on. The last test compares whole pictures with
// kyPlainCanvas(), which draws the same state by separate code.
class KyPuppeteerViewCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        prop = addProp(QStringLiteral("Ball"));
        pane = std::make_unique<KyPuppeteerPane>();
        layer = pane->getLayerGroupByNode(prop)->getCurrentLayer();
        ASSERT_NE(layer, nullptr);
        view = layer->getView();
        style = std::make_unique<KyStyle>(QStringLiteral("Missing"), nullptr);
        // setStyle() does not take ownership, so the fixture keeps the style and must hold it for
        // as long as the view may use it.
        view->setStyle(style.get());
        // Without a parent no layout can change the size set next, on which the centre (100, 80)
        // and the pixel positions in the tests depend.
        view->setParent(nullptr);
        view->resize(200, 160);
    }

    void TearDown() override
    {
        // Reset by hand because members are destroyed in reverse order: style is declared after
        // pane and would otherwise go first, while the canvas still refers to it.
        pane.reset();
    }

    // grab() renders the widget into a pixmap even though it is not shown on the screen.
    QImage shot() { return view->grab().toImage(); }

    void click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The press lists its button among those held, and the release further down lists none.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->mapToGlobal(QPointF(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view->mapToGlobal(QPointF(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }

    KyAppTestCore core;
    KyNode* prop = nullptr;
    std::unique_ptr<KyPuppeteerPane> pane;
    std::unique_ptr<KyStyle> style;
    KyPuppeteerLayer* layer = nullptr;
    KyPuppeteerLayerView* view = nullptr;
};

TEST_F(KyPuppeteerViewCase, APoseIsDrawnAroundItsPixel)
{
    layer->addPose(10, 10);
    // A pose is selected when it is added, which would give it the highlight colour.
    layer->setSelectedPose(nullptr);
    const int extent = view->style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseDotExtent), nullptr, view);
    ASSERT_GT(extent, 2);
    const QImage image = shot();
    const QColor dot = view->palette().color(QPalette::WindowText);
    EXPECT_EQ(image.pixelColor(10, 10), dot);
    // The square starts half an extent before the pose and is one extent wide. An extent of 8, for
    // example, would cover the pixels 6 to 13, so 6 is in the dot and 18 is clear of it.
    EXPECT_EQ(image.pixelColor(10 - extent / 2, 10 - extent / 2), dot);
    EXPECT_NE(image.pixelColor(10 + extent, 10), dot);
    EXPECT_NE(image.pixelColor(60, 60), dot);

    layer->setSelectedPose(layer->getPose(0));
    EXPECT_EQ(shot().pixelColor(10, 10), view->palette().color(QPalette::Highlight)) << "the selected dot";
}

TEST_F(KyPuppeteerViewCase, TheStylesPoseNumbersDrawTheDotsAndAnswerTheirExtents)
{
    // The numbers another plug-in or a style definition uses: the primitives counted from the
    // toolkit's custom base, the extents as they are numbered everywhere.
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    for (unsigned int metric : {0xF0000041u, 0xF0000042u})
        EXPECT_EQ(style->pixelMetric(QStyle::PixelMetric(metric), nullptr, view), indicator) << std::hex << metric;
    const QPalette palette = view->palette();
    const struct {
        unsigned int primitive;
        QStyle::State state;
        QColor colour;
    } cases[] = {
        {0x0F00003Du, QStyle::State_Enabled, palette.color(QPalette::WindowText)},
        {0x0F00003Du, QStyle::State_Enabled | QStyle::State_Selected, palette.color(QPalette::Highlight)},
        {0x0F00003Du, QStyle::State_Enabled | QStyle::State_Active, palette.color(QPalette::Dark)},
        {0x0F00003Eu, QStyle::State_None, palette.color(QPalette::WindowText)},
    };
    // Each case paints into an empty transparent image, so any pixel with alpha was drawn by the
    // style. The square of 8 from (2, 2) ends at pixel 9, which makes (10, 10) the first one
    // outside.
    for (const auto& c : cases) {
        QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOption option;
        option.initFrom(view);
        // Set after initFrom(), which fills in the state from the widget and would overwrite it.
        option.state = c.state;
        option.rect = QRect(2, 2, 8, 8);
        style->drawPrimitive(QStyle::PrimitiveElement(c.primitive), &option, &painter, view);
        painter.end();
        EXPECT_EQ(image.pixel(2, 2), c.colour.rgba()) << std::hex << c.primitive << " " << int(c.state);
        EXPECT_EQ(image.pixel(9, 9), c.colour.rgba());
        EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0) << "only the square";
    }
}

TEST_F(KyPuppeteerViewCase, TheWheelZoomsAboutTheCentre)
{
    // An origin other than 0 makes sure that the centre is held by calculation and not because
    // everything is zero.
    view->setOrigin(-30.0f, 12.0f);
    const QPointF centre = view->viewToWorld(100.0f, 80.0f);
    // The pointer is at (20, 20), far from the centre, so a zoom about the pointer would move the
    // canvas point at (100, 80) and fail below.
    QWheelEvent wheel(QPointF(20, 20), view->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    // One notch of 120 gives a factor of 2 to the power of -0.18, about 0.88: a positive delta
    // zooms out.
    EXPECT_NEAR(view->getZoom(), std::pow(2.0, -0.18), 1e-6);
    const QPointF after = view->viewToWorld(100.0f, 80.0f);
    EXPECT_NEAR(after.x(), centre.x(), 1e-3);
    EXPECT_NEAR(after.y(), centre.y(), 1e-3);
}

TEST_F(KyPuppeteerViewCase, BelowAZoomOf005TheGridIsDrawnAtOnePixel)
{
    const QRgb grid = view->palette().color(QPalette::Window).darker(130).rgb();
    // Grid lines are 20 units apart, which is 0.8 pixels at this zoom. The spacing is held at one
    // pixel, so all pixels have the grid colour. The limit is reached at 1 / 20 = 0.05.
    view->setZoom(0.04f, 0, 0);
    const QImage dense = shot();
    for (const QPoint& p : {QPoint(50, 50), QPoint(51, 77), QPoint(120, 33)})
        EXPECT_EQ(dense.pixel(p), grid) << p.x() << "," << p.y();
    view->setZoom(1.0f, 0, 0);
    // Set after the zoom, so that the lines fall on multiples of 20 whatever setZoom() did to the
    // origin.
    view->setOrigin(0.0f, 0.0f);
    const QImage normal = shot();
    EXPECT_EQ(normal.pixel(40, 50), grid) << "a line every 20 pixels";
    EXPECT_NE(normal.pixel(50, 50), grid);
}

TEST_F(KyPuppeteerViewCase, AClickWithinEightCanvasUnitsSelectsTheDot)
{
    view->setZoom(4.0f, 0, 0);
    layer->addPose(10, 10);
    layer->setSelectedPose(nullptr);
    struct Case {
        int px;
        int poses;
        bool selectsFirst;
    };
    // The dot is at pixel 40; 8 units are 32 pixels at zoom 4.
    const Case cases[] = {{40 + 31, 1, true}, {40 - 32, 1, true}, {40 + 36, 2, false}};
    // 31 pixels are 7.75 units and 32 are exactly 8, which still counts as a hit. 36 pixels are 9
    // units, so that click adds a second pose, which takes the selection. It comes last because
    // the pose it adds stays.
    for (const Case& c : cases) {
        click(QPoint(c.px, 40));
        EXPECT_EQ(layer->getNumPoses(), c.poses) << c.px;
        EXPECT_EQ(layer->getSelectedPose() == layer->getPose(0), c.selectsFirst) << c.px;
    }
}

TEST_F(KyPuppeteerViewCase, ARightClickOnADotWithoutAChoiceRestoresTheSelection)
{
    KyPuppeteerPose* first = layer->addPose(10, 10);
    KyPuppeteerPose* second = layer->addPose(100, 100);
    ASSERT_EQ(layer->getSelectedPose(), second);
    KyMessageCatcher catcher;
    // The click hits the first dot while the second is selected. With no action manager there is
    // no menu and so no choice, and the selection has to end up where it was.
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(layer->getSelectedPose(), second);
    EXPECT_NE(layer->getSelectedPose(), first);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No Action Manager found in KyPuppeteerLayerView::doContextMenu()")));
}

TEST_F(KyPuppeteerViewCase, ContextMenusWithoutAnActionManagerWarnAndShowNothing)
{
    for (int kind : {0, 1, 2, 7}) {
        // A new catcher for each kind, so that a warning from an earlier call cannot stand in for
        // a missing one.
        KyMessageCatcher catcher;
        EXPECT_EQ(view->doContextMenu(0, 0, kind), -1);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No Action Manager found in KyPuppeteerLayerView::doContextMenu()")));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(KyPuppeteerViewCase, ZoomOutToFitNeverZoomsInAndAlwaysCentres)
{
    layer->addPose(0, 0);
    layer->addPose(100, 40);
    layer->zoomToFit();
    const float fit = view->getZoom();
    // The dots span 100 by 40 units, and the fit adds 32 to both lengths. That allows 200 / 132 =
    // 1.52 across and 160 / 72 = 2.22 down, and the smaller one is used so that both directions
    // fit.
    EXPECT_NEAR(fit, std::min(200.0f / 132.0f, 160.0f / 72.0f), 1e-5);

    // 0.1 is already smaller than the fit of 1.52, so the zoom must stay. The far origin makes the
    // centring visible, as it has to bring the view back to (50, 20).
    view->setZoom(0.1f, 0, 0);
    view->setOrigin(500.0f, 500.0f);
    layer->zoomOutToFit();
    EXPECT_FLOAT_EQ(view->getZoom(), 0.1f);
    // Centred: the middle of the dots' box at the middle of the widget.
    const QPointF middle = view->viewToWorld(100.0f, 80.0f);
    EXPECT_NEAR(middle.x(), 50.0, 1e-3);
    EXPECT_NEAR(middle.y(), 20.0, 1e-3);

    view->setZoom(5.0f, 0, 0);
    layer->zoomOutToFit();
    EXPECT_NEAR(view->getZoom(), fit, 1e-5) << "zoomed in further than the fit, it fits";
    layer->resetView();
    EXPECT_EQ(view->getZoom(), 1.0f);
    EXPECT_EQ(view->getOrigin(), QPointF(0, 0));
}

TEST_F(KyPuppeteerViewCase, WithoutANodeAPressDoesNothingAndTheWheelStillZooms)
{
    // The pane keeps a layer group for no node at all, found under a null pointer.
    KyPuppeteerLayer* loose = pane->getLayerGroupByNode(nullptr)->getCurrentLayer();
    ASSERT_NE(loose, nullptr);
    KyPuppeteerLayerView* nodeless = loose->getView();
    nodeless->setParent(nullptr);
    nodeless->resize(200, 160);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        KyMessageCatcher catcher;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), nodeless->mapToGlobal(QPointF(50, 50)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(nodeless, &press);
        EXPECT_EQ(loose->getNumPoses(), 0);
        // A request for a context menu would warn about the action manager, as the case above
        // shows, so silence means that no menu was requested.
        EXPECT_TRUE(catcher.isEmpty()) << "no menu was asked for";
    }
    QWheelEvent wheel(QPointF(20, 20), nodeless->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(nodeless, &wheel);
    // The delta is negative this time, so the zoom grows, to about 1.13.
    EXPECT_NEAR(nodeless->getZoom(), std::pow(2.0, 0.18), 1e-6);
}

namespace {

// The canvas as plain QPainter calls draw it: the lightened window colour, the grid in its dark
// shade every 20 canvas units (at least every pixel), the dots and the drag point as squares in
// the style's colours, and the two-pixel box of the frame on top.
QImage kyPlainCanvas(const KyPuppeteerLayerView* view, const KyPuppeteerLayer* layer, bool active)
{
    // Read from the view at each call, so that a palette changed by a step is expected in the very
    // next picture.
    const QPalette palette = view->palette();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.color(QPalette::Window).lighter(120));
    QPainter painter(&image);
    painter.setPen(palette.color(QPalette::Window).darker(130));
    // The lower bound of one pixel keeps the loops below finite in practice: at zoom 0.03 the
    // lines would be 0.6 pixels apart.
    const float spacing = std::max(1.0f, view->getZoom() * 20.0f);
    const QPoint zero = view->worldToView(0.0f, 0.0f);
    // Stepped from the canvas's zero line to the last line at or before the edge, in float, so
    // that fractional spacings land on the same pixels.
    const auto firstLine = [spacing](float at) {
        // The result is at most 0 and more than one spacing above minus infinity's side of it, so
        // drawing starts at or just before the edge. With a spacing of 20, -30 goes up to 10 and
        // back to -10, while 13 goes straight to -7.
        while (at < 0.0f)
            at += spacing;
        while (at > 0.0f)
            at -= spacing;
        return at;
    };
    const float startX = firstLine(float(zero.x()));
    const float startY = firstLine(float(zero.y()));
    // int() cuts towards zero, so a line at -0.5 is drawn in row 0 and one at 19.9 in row 19.
    // Rounding would put lines with fractional spacings on other pixels.
    for (float y = startY; y < float(image.height()); y += spacing)
        painter.drawLine(0, int(y), image.width(), int(y));
    for (float x = startX; x < float(image.width()); x += spacing)
        painter.drawLine(int(x), 0, int(x), image.height());
    const int dot = view->style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseDotExtent), nullptr, view);
    for (const KyPuppeteerPose* pose : layer->getPoses()) {
        const QPoint at = view->worldToView(pose->getX(), pose->getY());
        // The mode is looked at before the selection: while previewing, the selected dot is as
        // dark as the others.
        const QColor colour = active ? palette.color(QPalette::Dark)
                            : pose == layer->getSelectedPose() ? palette.color(QPalette::Highlight)
                                                               : palette.color(QPalette::WindowText);
        painter.fillRect(at.x() - dot / 2, at.y() - dot / 2, dot, dot, colour);
    }
    if (active) {
        const int control = view->style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseControlPointExtent), nullptr, view);
        QRect square(0, 0, control, control);
        // The centre of a QRect with an even size is rounded down, and the shift by one pixel
        // makes up for it. A square of 8 around pixel 40 then covers 36 to 43, just as a dot of
        // that size does.
        square.moveCenter(view->worldToView(layer->getDragPoint()->getX(), layer->getDragPoint()->getY()) - QPoint(1, 1));
        painter.fillRect(square, palette.color(QPalette::WindowText));
    }
    // Drawn last, so that it covers dots reaching into the border. The width comes from the view
    // because one of the steps changes it.
    qDrawPlainRect(&painter, image.rect(), palette.color(QPalette::WindowText), view->lineWidth());
    return image;
}

} // namespace

TEST_F(KyPuppeteerViewCase, TheCanvasIsPaintedPixelForPixelAsPlainPaintingDrawsIt)
{
    // Three rows of four dots, at x 30, 47, 64 and 81 and y 30, 59 and 88. All of them are clear
    // of the frame at the start.
    for (int i = 0; i < 12; ++i)
        layer->addPose(17 * (i % 4) + 30, 29 * (i / 4) + 30);
    layer->setSelectedPose(layer->getPose(5));
    // Each step changes what the last paint drew from, so nothing of it may be reused; the frame
    // is drawn over the dots whether or not one of them reaches into it.
    const struct {
        // The name appears in the messages of a failing step. The two flags state what the change
        // must lead to, Preview or Edit and a dot or drag point on the frame or not, and are
        // checked before the pictures are compared.
        const char* what;
        std::function<void()> change;
        bool active;
        bool dotOnFrame;
    } steps[] = {
        {"the first paint", [] {}, false, false},
        {"painted again unchanged", [] {}, false, false},
        {"another dot selected", [&] { layer->setSelectedPose(layer->getPose(2)); }, false, false},
        {"a dot added", [&] { layer->addPose(150, 120); }, false, false},
        {"a thicker frame", [&] { view->setLineWidth(4); }, false, false},
        {"another window colour", [&] {
             // The window colour gives both the lightened background and the darkened grid, so
             // this step repaints nearly the whole canvas.
             QPalette palette = view->palette();
             palette.setColor(QPalette::Window, QColor(30, 90, 60));
             view->setPalette(palette);
         }, false, false},
        {"another text colour", [&] {
             // This role colours the unselected dots, the drag point and the frame.
             QPalette palette = view->palette();
             palette.setColor(QPalette::WindowText, QColor(200, 40, 90));
             view->setPalette(palette);
         }, false, false},
        {"previewing", [&] {
             // Preview shows the drag point and turns all dots dark, so the point is moved once
             // the mode is set.
             pane->setMode(1);
             layer->getDragPoint()->setPosition(40.0f, 25.0f);
         }, true, false},
        {"the drag point on the frame", [&] { layer->getDragPoint()->setPosition(100.0f, 158.0f); }, true, true},
        {"back in Edit", [&] { pane->setMode(0); }, false, false},
        {"a dot on the frame", [&] { layer->addPose(2, 80); }, false, true},
        {"zoomed in", [&] { view->setZoom(2.5f, 30, 40); }, false, true},
        {"moved", [&] { view->setOrigin(-13.5f, 7.25f); }, false, true},
        {"zoomed far out", [&] { view->setZoom(0.03f, 100, 80); }, false, false},
        {"a fractional zoom", [&] { view->setZoom(0.737f, 0, 0); view->setOrigin(3.3f, -41.0f); }, false, true},
        {"resized", [&] { view->resize(233, 101); }, false, true},
        {"all dots clear again", [&] { view->setZoom(1.0f, 0, 0); view->setOrigin(-20.0f, 0.0f); view->resize(200, 160); }, false, false},
    };
    // The steps build on each other: poses, palette, line width, zoom and origin carry over to the
    // next one. Moving or removing a step changes what the later flags must say.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(pane->mode() != 0, step.active);
        const int dot = view->style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseDotExtent), nullptr, view);
        bool onFrame = false;
        for (const KyPuppeteerPose* pose : layer->getPoses()) {
            const QPoint at = view->worldToView(pose->getX(), pose->getY());
            const QRect square(at.x() - dot / 2, at.y() - dot / 2, dot, dot);
            // A dot counts when part of it is within the widget but it does not fit wholly inside
            // the frame. The one at x 2 does, while dots outside the widget do not.
            onFrame = onFrame || (square.intersects(view->rect()) && !view->contentsRect().contains(square));
        }
        if (step.active) {
            // The point's centre is enough here. At (100, 158) with a line width of 4 it lies in
            // the frame's rows 156 to 159.
            const QPoint at = view->worldToView(layer->getDragPoint()->getX(), layer->getDragPoint()->getY());
            onFrame = onFrame || !view->contentsRect().contains(at);
        }
        ASSERT_EQ(onFrame, step.dotOnFrame) << "the step shows what it says";
        // Both pictures are brought to the same format, so that a difference is one of painting
        // and not of storage.
        const QImage painted = shot().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage plain = kyPlainCanvas(view, layer, step.active);
        // The loops read both images at the same coordinates, so a different size has to stop the
        // test here.
        ASSERT_EQ(painted.size(), plain.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                // The counter goes up for differing pixels alone, and its old value is compared,
                // so the position of the first difference is kept for the message.
                if (painted.pixel(x, y) != plain.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}
