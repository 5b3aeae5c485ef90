// The splash and about screens and a what's-this link in a running
// interface, on the suite's virtual X server.
#include "interface/kyaboutscreen.h"
#include "interface/kysplashscreen.h"
#include "opengl/kyembeddedimage.h"
#include "interface/kywhatsthis.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "base/kyapp.h"
#include "base/kyauthor.h"

#include "kyapptestcore.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Sees the application's events of one type.
class KyEventWatch : public QObject
{
public:
    // Takes the type as an int, so that an event number defined by a class of the program can be
    // watched like one of Qt's own.
    explicit KyEventWatch(int type)
        : m_type(type)
    {
    }
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a match and 0 otherwise. Returning false lets the event go on
        // to its receiver, so watching does not change what happens.
        seen += event->type() == m_type;
        return false;
    }

private:
    int m_type;
};

TEST(KySplashScreen, ShowsTheSplashPictureCentredOnThePoint)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KySplashScreen splash(640, 512);
    EXPECT_TRUE(splash.isVisible());
    // The point is the centre: 640 - 640 / 2 = 320 and 512 - 480 / 2 = 272 give the top left
    // corner.
    EXPECT_EQ(splash.geometry(), QRect(320, 272, 640, 480));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(splash.minimumSize(), QSize(640, 480));
    EXPECT_EQ(splash.maximumSize(), QSize(640, 480));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // Comparing two QImages takes their format into account, so the grabbed picture is converted
    // before its pixels are compared.
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_RGB32),
              kyFindEmbeddedImage("splashimage"));
}

TEST(KySplashScreen, AMissingPictureGivesAnEmptyWindow)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QWidget window(nullptr, Qt::FramelessWindowHint);
    // Without a picture the size is zero, so centring moves nothing and the window's corner lies
    // on the point itself.
    KySplashScreen::showPicture(&window, "nosuchimage", 300, 200);
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    EXPECT_EQ(window.maximumSize(), QSize(0, 0));
    EXPECT_EQ(window.pos(), QPoint(300, 200));
    // Showing the window and letting its events run proves that a window without size gets through
    // being painted as well.
    window.show();
    QApplication::processEvents();
}

TEST(KySplashScreen, TheApplicationDeletesItsSplashAfterTheCloseNotInside)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    // A QPointer turns null when its object is deleted, which lets the test see the moment of
    // deletion without touching a dead object.
    QPointer<KySplashScreen> splash;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<KySplashScreen*>(widget))
            splash = found;
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash->size(), QSize(640, 480));
    KyEventWatch closed(KySplashScreen::ClosedEventType);
    kyApp->installEventFilter(&closed);
    splash->finish(nullptr);
    // finish has hidden the splash but not deleted it, so code still running inside the splash
    // keeps a valid object. The deletion comes only when the events are processed below.
    EXPECT_FALSE(splash.isNull());
    EXPECT_FALSE(splash->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(splash.isNull());
    // One close must send exactly one event; the filter was installed before finish so as not to
    // miss it.
    EXPECT_EQ(closed.seen, 1);
    kyApp->removeEventFilter(&closed);
}

TEST(KyAboutScreen, DrawsTheVersionAndAuthorInWhiteOverThePicture)
{
    {
        // The first core stores the author and ends with this block, so that two applications do
        // not exist at once. The second one then finds the author at its start.
        KyAppTestCore first;
        ASSERT_TRUE(first.init());
        const KyAuthor author(QStringLiteral("Ada Example"), QStringLiteral("ada@example.org"), QString());
        ASSERT_TRUE(writeAuthorData(&author));
    }
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_NE(kyApp->getCurrentAuthor(), nullptr);
    auto* about = new KyAboutScreen(640, 512);
    EXPECT_EQ(about->geometry(), QRect(320, 272, 640, 480));
    const QImage drawn = about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = kyFindEmbeddedImage("aboutimage");
    ASSERT_EQ(drawn.size(), picture.size());
    // The two lines, white, on their base lines; nothing else drawn over the picture.
    const auto whiteIn = [&](int top, int bottom) {
        int white = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                white += drawn.pixelColor(x, y) == QColor(Qt::white) && picture.pixelColor(x, y) != QColor(Qt::white);
        return white;
    };
    // More than 20 new white pixels are enough to prove a line of text; an exact number would
    // depend on the font.
    EXPECT_GT(whiteIn(28, 40), 20);
    EXPECT_GT(whiteIn(48, 60), 20);
    EXPECT_EQ(whiteIn(0, 24), 0);
    EXPECT_EQ(whiteIn(66, 479), 0);
    // From row 66 down, 480 - 66 = 414 rows must equal the picture in every colour, not only in
    // white.
    EXPECT_EQ(drawn.copy(0, 66, 640, 414), picture.copy(0, 66, 640, 414));
    // The first 20 columns beside the two lines stay untouched, which means that the text starts
    // no further left than that.
    for (int y = 28; y <= 60; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(drawn.pixelColor(x, y), picture.pixelColor(x, y)) << x << "," << y;
    // Nothing has closed this screen, so it has not deleted itself and the test has to.
    delete about;
}

TEST(KyAboutScreen, AClickOrAnotherWindowClosesAndDeletesIt)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QPointer<KyAboutScreen> clicked(new KyAboutScreen(400, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clicked));
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return clicked.isNull(); }, 5000));

    QPointer<KyAboutScreen> left(new KyAboutScreen(400, 300));
    // Waits for the window to be active, not just exposed: it can only close on losing the
    // activation if it had it before.
    ASSERT_TRUE(QTest::qWaitForWindowActive(left));
    QWidget other;
    // The about screen centred on 400, 300 covers x 80 to 720 and y 60 to 540, so this window lies
    // clear of it.
    other.setGeometry(900, 700, 100, 80);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return left.isNull(); }, 5000));
}

TEST(KyWhatsThis, ALinkGoesToTheHelpPaneAndClosesTheWindow)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    // The results leave the run through these flags. A failed ASSERT inside the lambda only
    // returns from the lambda, and the flags, still false, then fail the checks at the end.
    bool withWindow = false;
    bool emptyLink = false;
    bool paneShown = false;
    ASSERT_TRUE(core.run([&]() {
        ASSERT_NE(kyApp->getInterface(), nullptr);
        KyPane* help = kyApp->getInterface()->getPaneMgr()->findPane("KyHelpPane");
        ASSERT_NE(help, nullptr);
        // The pane must start hidden, or its being visible later would say nothing about the link.
        ASSERT_FALSE(help->isVisible());
        QWidget widget;
        auto* whatsThis = new KyWhatsThis(&widget, QStringLiteral("See <a href=\"page.htm\">page</a>"));
        withWindow = whatsThis->clicked(QStringLiteral("page.htm"));
        // Read before the empty link is clicked, so that the pane's showing can only come from the
        // first link.
        paneShown = help->isVisible();
        emptyLink = whatsThis->clicked(QString());
    }));
    EXPECT_TRUE(withWindow);
    EXPECT_TRUE(paneShown);
    EXPECT_TRUE(emptyLink);
}

} // namespace
