// Dialog sizes seen from outside: on a virtual X server of the case's own with openbox managing
// the windows, xwininfo measures the settings dialog, the layout and style choosers and the
// backdrop dialog, and xdotool tries to resize them.
#include "elements/kybackdrop.h"
#include "interface/kybackdropdlg.h"
#include "interface/kylayoutdlg.h"
#include "interface/kypropertydlg.h"
#include "interface/kystyledlg.h"
#include "properties/kyimageproperty.h"

#include "kyeditortest.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

namespace {

class KyPropertyDlgSizeTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start());
        manager.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(manager.waitForStarted(5000));
        QThread::msleep(1000);
        KyEditorTest::SetUp();
    }
    void TearDown() override
    {
        KyEditorTest::TearDown();
        manager.terminate();
        if (!manager.waitForFinished(5000))
            manager.kill();
    }
    // The window's width and height as xwininfo reads them; (-1, -1) when it cannot tell.
    static QSize measured(quintptr window)
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
        if (!info.waitForFinished(20000) || info.exitCode() != 0)
            return {-1, -1};
        const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
        const QRegularExpressionMatch width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
        const QRegularExpressionMatch height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(text);
        if (!width.hasMatch() || !height.hasMatch())
            return {-1, -1};
        return {width.captured(1).toInt(), height.captured(1).toInt()};
    }

    KyPrivateXServer display;
    QProcess manager;
};

// The common row is 120 + 60 + 60 pixels wide with two gaps of the general margin, inside the
// dialog's own margins of the same size: with a margin of 2 it needs 248 pixels and the floor of
// 250 decides, with 3 it needs 252 and the content does.
TEST_F(KyPropertyDlgSizeTest, ANarrowDialogIsAtLeast250PixelsWideAndGrowsOnlyInHeight)
{
    struct Case
    {
        int margin;
        int width;
    };
    for (const Case c : {Case{2, 250}, Case{3, 252}}) {
        SCOPED_TRACE(c.margin);
        style->setPixelMetric(KyStyle::GeneralMargin, c.margin);
        KyImageProperty image(QStringLiteral("map"), false);
        image.setLabel(QStringLiteral("M"));
        KyPropertyDlg dlg(nullptr, {&image}, KyPropertyDlg::PDT_Image);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const quintptr window = dlg.winId();
        QSize size;
        ASSERT_TRUE(KyAppTest::waitFor([&] { return (size = measured(window)).width() == c.width; }, 5000))
            << size.width() << " hint " << dlg.minimumSizeHint().width();
        const int height = size.height();
        // Wider and taller asked for: the window manager keeps the width and grants the height.
        ASSERT_TRUE(kyXdotool({QStringLiteral("windowsize"), QString::number(window), QStringLiteral("600"),
                               QString::number(height + 120)}));
        ASSERT_TRUE(KyAppTest::waitFor([&] { return (size = measured(window)).height() > height; }, 5000)) << size.height();
        EXPECT_EQ(size.width(), c.width);
        EXPECT_EQ(dlg.width(), c.width);
    }
}

TEST_F(KyPropertyDlgSizeTest, TheLayoutAndStyleChoosersStayAt500By420)
{
    KyLayoutDlg layouts(nullptr);
    KyStyleDlg styles(nullptr);
    for (QDialog* dlg : {static_cast<QDialog*>(&layouts), static_cast<QDialog*>(&styles)}) {
        SCOPED_TRACE(dlg->windowTitle().toStdString());
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        const quintptr window = dlg->winId();
        QSize size;
        ASSERT_TRUE(KyAppTest::waitFor([&] { return (size = measured(window)) == QSize(500, 420); }, 5000))
            << size.width() << "x" << size.height();
        kyXdotool({QStringLiteral("windowsize"), QString::number(window), QStringLiteral("700"), QStringLiteral("600")});
        QTest::qWait(500);
        EXPECT_EQ(measured(window), QSize(500, 420));
        dlg->hide();
    }
}

TEST_F(KyPropertyDlgSizeTest, TheBackdropDialogKeepsItsHeightWhenWidened)
{
    KyBackdrop backdrop;
    KyBackdropDlg dlg(nullptr, &backdrop);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const quintptr window = dlg.winId();
    QSize size;
    ASSERT_TRUE(KyAppTest::waitFor([&] { return (size = measured(window)).width() >= 300; }, 5000)) << size.width();
    EXPECT_GE(size.height(), 130);
    const int width = size.width();
    const int height = size.height();
    ASSERT_TRUE(kyXdotool({QStringLiteral("windowsize"), QString::number(window), QString::number(width + 150),
                           QString::number(height + 100)}));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return (size = measured(window)).width() > width; }, 5000)) << size.width();
    EXPECT_EQ(size.height(), height);
}

} // namespace
