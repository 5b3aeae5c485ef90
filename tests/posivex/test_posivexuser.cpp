// The Posivex pane as a user drives it: on an X server of its own, the real pointer clicks the
// hip's point, which lights up on the screen, and drags it thirty pixels to the right, which
// turns the hip by thirty degrees in one undo step.
#include "kyapptestcore.h"
#include "kyposivextest.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "cboneselector.h"
#include "posivex.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

TEST(KyPosivexUser, ClickingAPointLightsItAndDraggingItTurnsTheBone)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyPosivexTest::writePicture(QStringLiteral("pose.png"), 160, 120);
        KyPosivexTest::write(QStringLiteral("Templates.ksx"),
                             "<s><default_set>B</default_set><default_label>Body</default_label><tplset><name>B</name>"
                             "<geometry><name>boxman</name></geometry><template><label>Body</label><file>pose.ksx</file>"
                             "</template></tplset></s>");
        KyPosivexTest::write(QStringLiteral("pose.ksx"),
                             "<t><bg_file>pose.png</bg_file>"
                             "<bone_data><xpos>40</xpos><ypos>40</ypos><bone_name>Hip</bone_name><prim_map>xrot</prim_map></bone_data>"
                             "<bone_data><xpos>100</xpos><ypos>40</ypos><bone_name>Chest</bone_name></bone_data></t>");
        KySkeleton* figure = KyPosivexTest::addFigure(QStringLiteral("boxman_1"), QStringLiteral("Boxman"),
                                                      {QStringLiteral("Hip"), QStringLiteral("Chest")});
        KyBone* hip = KyPosivexTest::bone(figure, QStringLiteral("Hip"));
        Posivex pane;
        pane.move(60, 60);
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == &pane; }, 20000));
        kyScene->setPrimarySelection(KyPosivexTest::bone(figure, QStringLiteral("Chest")));
        auto* selector = pane.findChild<CBoneSelector*>();
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->getFigure(), figure);
        kyUndoStack->clearAll();

        const QPoint hipOnScreen = selector->mapToGlobal(QPoint(40, 40));
        const QPoint chestOnScreen = selector->mapToGlobal(QPoint(100, 40));
        ASSERT_TRUE(kyClickAt(hipOnScreen));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getPrimarySelection() == hip; }, 20000));
        // What the screen shows: the hip's point in its lit form, the chest's in its normal one.
        const QPixmap lit = CBoneSelector::stylePixmap(0xF0000058, true);
        const QPixmap normal = CBoneSelector::stylePixmap(0xF0000058, false);
        ASSERT_FALSE(lit.isNull());
        const QRgb litCentre = lit.toImage().pixel(lit.width() / 2, lit.height() / 2);
        const QRgb normalCentre = normal.toImage().pixel(normal.width() / 2, normal.height() / 2);
        ASSERT_NE(litCentre, normalCentre);
        const auto screenAt = [](const QPoint& p) {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(p);
        };
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return screenAt(hipOnScreen) == litCentre; }, 20000))
            << std::hex << screenAt(hipOnScreen);
        EXPECT_EQ(screenAt(chestOnScreen), normalCentre);
        QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(KyTestHome::path() + QStringLiteral("/screens/posivex.png")));

        const float before = float(hip->getXRotControl()->getValue());
        ASSERT_TRUE(kyDragWithPointer(hipOnScreen, hipOnScreen + QPoint(30, 0)));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == 1; }, 20000));
        EXPECT_FLOAT_EQ(float(hip->getXRotControl()->getValue()), before + 30.0f);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
    });
}
