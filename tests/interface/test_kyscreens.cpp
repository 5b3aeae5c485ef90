// The built-in image table, the splash and about screens and a what's-this link in a running
// interface, on the suite's virtual X server.
#include "interface/kyaboutscreen.h"
#include "interface/kyembeddedimage.h"
#include "interface/kysplashscreen.h"
#include "interface/kywhatsthis.h"
#include "base/kyapp.h"
#include "base/kyauthor.h"

#include "kyapptestcore.h"

#include <QtCore/QPointer>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Sees the application's events of one type.
class KyEventWatch : public QObject
{
public:
    explicit KyEventWatch(int type)
        : m_type(type)
    {
    }
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen += event->type() == m_type;
        return false;
    }

private:
    int m_type;
};

TEST(KyImageTable, HoldsTheThreePicturesCompressedAndNothingElse)
{
    const struct {
        const char* name;
        int width;
        int height;
    } cases[] = {{"splashimage", 640, 480}, {"aboutimage", 640, 480}, {"kavlogo", 151, 55}};
    int entries = 0;
    for (const KyEmbeddedImage* entry = kyEmbeddedImageTable; entry->name; ++entry)
        ++entries;
    EXPECT_EQ(entries, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KyEmbeddedImage* entry = kyFindEmbeddedImageEntry(QString::fromLatin1(c.name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->width, c.width);
        EXPECT_EQ(entry->height, c.height);
        // Qt's compressed form: the length of the pixels, big-endian, then a zlib stream.
        ASSERT_GT(entry->length, 6u);
        EXPECT_EQ(qFromBigEndian<quint32>(entry->data), quint32(c.width * c.height * 4));
        EXPECT_EQ(entry->data[4], 0x78);
        EXPECT_EQ((entry->data[4] * 256 + entry->data[5]) % 31, 0);
        EXPECT_LT(entry->length, quint32(c.width * c.height * 4));
        const QImage image = kyFindEmbeddedImage(QString::fromLatin1(c.name));
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.hasAlphaChannel(), entry->alpha);
    }
    EXPECT_TRUE(kyFindEmbeddedImageEntry(QStringLiteral("kavlogo"))->alpha);
    EXPECT_TRUE(kyFindEmbeddedImage(QStringLiteral("KavLogo")).isNull());
    EXPECT_TRUE(kyFindEmbeddedImage(QStringLiteral("missing")).isNull());
}

TEST(KySplashScreen, ShowsTheSplashPictureCentredOnThePoint)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KySplashScreen splash(640, 512);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.geometry(), QRect(320, 272, 640, 480));
    EXPECT_EQ(splash.minimumSize(), QSize(640, 480));
    EXPECT_EQ(splash.maximumSize(), QSize(640, 480));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_RGB32),
              kyFindEmbeddedImage(QStringLiteral("splashimage")));
}

TEST(KySplashScreen, TheApplicationDeletesItsSplashAfterTheCloseNotInside)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    QPointer<KySplashScreen> splash;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<KySplashScreen*>(widget))
            splash = found;
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash->size(), QSize(640, 480));
    KyEventWatch closed(KySplashScreen::ClosedEventType);
    kyApp->installEventFilter(&closed);
    splash->finish(nullptr);
    EXPECT_FALSE(splash.isNull());
    EXPECT_FALSE(splash->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(closed.seen, 1);
    kyApp->removeEventFilter(&closed);
}

TEST(KyAboutScreen, DrawsTheVersionAndAuthorInWhiteOverThePicture)
{
    {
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
    const QImage picture = kyFindEmbeddedImage(QStringLiteral("aboutimage"));
    ASSERT_EQ(drawn.size(), picture.size());
    // The two lines, white, on their base lines; nothing else drawn over the picture.
    const auto whiteIn = [&](int top, int bottom) {
        int white = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                white += drawn.pixelColor(x, y) == QColor(Qt::white) && picture.pixelColor(x, y) != QColor(Qt::white);
        return white;
    };
    EXPECT_GT(whiteIn(28, 40), 20);
    EXPECT_GT(whiteIn(48, 60), 20);
    EXPECT_EQ(whiteIn(0, 24), 0);
    EXPECT_EQ(whiteIn(66, 479), 0);
    EXPECT_EQ(drawn.copy(0, 66, 640, 414), picture.copy(0, 66, 640, 414));
    for (int y = 28; y <= 60; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(drawn.pixelColor(x, y), picture.pixelColor(x, y)) << x << "," << y;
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(left));
    QWidget other;
    other.setGeometry(900, 700, 100, 80);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return left.isNull(); }, 5000));
}

TEST(KyWhatsThis, ALinkWithoutAHelpPaneKeepsTheWindowOpen)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    bool withWindow = true;
    bool emptyLink = false;
    ASSERT_TRUE(core.run([&]() {
        ASSERT_NE(kyApp->getInterface(), nullptr);
        QWidget widget;
        auto* whatsThis = new KyWhatsThis(&widget, QStringLiteral("See <a href=\"page.htm\">page</a>"));
        withWindow = whatsThis->clicked(QStringLiteral("page.htm"));
        emptyLink = whatsThis->clicked(QString());
    }));
    EXPECT_FALSE(withWindow);
    EXPECT_TRUE(emptyLink);
}

} // namespace
