// The key grabber seen from outside: real key events from xdotool into a waiting grabber, the
// wait costing no processor time, and the captures that end at once with nothing. Each case runs
// on a virtual X server of its own, so that no other test's window takes the keys.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include "actions/kykeygrabber.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// The processor time of the whole process so far, in seconds.
double kyProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The X server's root window, as xwininfo names it; empty when it cannot tell.
QString kyRootWindow()
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    if (!info.waitForFinished(10000))
        return {};
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-fA-F]+)"))
                                              .match(QString::fromLatin1(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

class KyKeyGrabberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Key grabs and real keys need the X server's platform, whatever the suite runs on.
        savedDisplay = qgetenv("DISPLAY");
        savedPlatform = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "xcb");
        // With key repeat: a held key's repeats are what the grabber must see through.
        ASSERT_TRUE(display.start(true));
        core = std::make_unique<KyAppTestCore>();
        ASSERT_TRUE(core->init());
        window = std::make_unique<QWidget>();
        window->setGeometry(200, 150, 320, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        core.reset();
        qputenv("DISPLAY", savedDisplay);
        qputenv("QT_QPA_PLATFORM", savedPlatform);
    }

    // A capture in the window, with the xdotool commands given once the grabber waits. A capture
    // still waiting after some seconds is ended by a release of the test's own, so that a grabber
    // that misses the keys fails the case instead of hanging it.
    QKeySequence capture(const QStringList& keys, qint64* waited = nullptr)
    {
        KyKeyGrabber grabber(window.get());
        QTimer::singleShot(0, &grabber, [keys]() { EXPECT_TRUE(kyXdotool(keys)); });
        QTimer::singleShot(10000, &grabber, [&grabber]() {
            ADD_FAILURE() << "the grabber did not see the keys";
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&grabber, &release);
        });
        QElapsedTimer clock;
        clock.start();
        const QKeySequence result = grabber.grab();
        if (waited)
            *waited = clock.elapsed();
        return result;
    }

    QByteArray savedDisplay;
    QByteArray savedPlatform;
    KyPrivateXServer display;
    std::unique_ptr<KyAppTestCore> core;
    std::unique_ptr<QWidget> window;
};

TEST_F(KyKeyGrabberTest, RealKeysGiveTheLastKeyWithEveryModifierPressed)
{
    const struct {
        QStringList keys;
        QKeySequence expected;
    } cases[] = {
        {{"keydown", "ctrl", "key", "s", "keyup", "ctrl"}, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {{"keydown", "ctrl", "keydown", "shift", "key", "F5", "keyup", "shift", "keyup", "ctrl"},
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5)},
        {{"keydown", "a", "keydown", "b", "keyup", "b", "keyup", "a"}, QKeySequence(Qt::Key_B)},
        {{"key", "alt"}, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(0)))},
        {{"key", "F2"}, QKeySequence(Qt::Key_F2)},
        // Held past the server's repeat delay, A repeats as releases and presses: they end nothing.
        {{"keydown", "a", "sleep", "1.2", "keydown", "b", "keyup", "b", "keyup", "a"}, QKeySequence(Qt::Key_B)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.join(QLatin1Char(' ')).toStdString());
        const QKeySequence got = capture(c.keys);
        EXPECT_EQ(got, c.expected) << got.toString().toStdString();
        // What the capture did not take (the keys released after it ended) goes by before the
        // next one begins.
        QTest::qWait(100);
    }
}

TEST_F(KyKeyGrabberTest, AKeyThatIsAShortcutIsCapturedInsteadOfFiringItsAction)
{
    QAction save(window.get());
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window->addAction(&save);
    int fired = 0;
    QObject::connect(&save, &QAction::triggered, [&fired]() { ++fired; });

    EXPECT_EQ(capture({"keydown", "ctrl", "key", "s", "keyup", "ctrl"}), QKeySequence(Qt::CTRL | Qt::Key_S));
    QTest::qWait(100);
    EXPECT_EQ(fired, 0);

    // Outside a capture the same keys reach the action as usual.
    ASSERT_TRUE(kyXdotool({"keydown", "ctrl", "key", "s", "keyup", "ctrl"}));
    EXPECT_TRUE(KyAppTest::waitFor([&fired]() { return fired == 1; }, 5000));
}

TEST_F(KyKeyGrabberTest, WaitingUsesNoProcessorTime)
{
    KyKeyGrabber grabber(window.get());
    double started = 0;
    double stopped = 0;
    QElapsedTimer clock;
    // The two seconds are counted from the moment the grabber waits.
    QTimer::singleShot(0, &grabber, [&]() {
        clock.start();
        started = kyProcessSeconds();
        QTimer::singleShot(2000, Qt::PreciseTimer, &grabber, [&]() {
            stopped = kyProcessSeconds();
            EXPECT_GE(clock.elapsed(), 1990);
            EXPECT_TRUE(kyXdotool({"key", "F7"}));
        });
    });
    EXPECT_EQ(grabber.grab(), QKeySequence(Qt::Key_F7));
    // A loop that polls for events would take about the whole two seconds.
    std::printf("processor time over two seconds of waiting: %.3f s\n", stopped - started);
    EXPECT_LT(stopped - started, 0.2);
}

TEST_F(KyKeyGrabberTest, ACaptureThatCannotTakeTheKeyboardEndsAtOnceWithNothing)
{
    QWidget hiddenNative;
    hiddenNative.winId();
    QWidget neverShown;
    const struct {
        const char* name;
        QWidget* parent;
    } cases[] = {{"a window that has no native window", &neverShown},
                 {"a native window not on the screen", &hiddenNative},
                 {"no window at all", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grabber = new KyKeyGrabber(c.parent);
        // Keys pressed meanwhile would end a capture that wrongly waits; none come.
        QTimer::singleShot(3000, grabber, [grabber]() {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(grabber, &release);
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(grabber->grab().isEmpty());
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        if (!c.parent)
            delete grabber;
    }
}

TEST_F(KyKeyGrabberTest, ACaptureEndsWithNothingWhenTheApplicationLosesTheFocus)
{
    const QString root = kyRootWindow();
    ASSERT_FALSE(root.isEmpty());
    qint64 waited = 0;
    const QKeySequence got = capture({"sleep", "0.3", "windowfocus", root}, &waited);
    EXPECT_TRUE(got.isEmpty()) << got.toString().toStdString();
    EXPECT_LT(waited, 5000);
    EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(KyKeyGrabberTest, AGrabberDestroyedWhileItWaitsEndsTheWaitWithNothing)
{
    auto* grabber = new KyKeyGrabber(window.get());
    QTimer::singleShot(200, window.get(), [grabber]() { delete grabber; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(grabber->grab().isEmpty());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

} // namespace
