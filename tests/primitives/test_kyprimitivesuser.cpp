// The primitive dialog as a user drives it: on an X server of its own, the real pointer clicks
// into the size field, the keyboard types a new size, and a click on Accept creates the cube.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "kyprimitivedlg.h"

#include "base/kyapp.h"
#include "base/kybox3.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

TEST(KyPrimitivesUser, TypingASizeAndClickingAcceptCreatesThatCube)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyMainWindow* window = kyApp->getInterface();
        // Shown as the action shows it, but without a nested loop, so the test can act on it.
        auto* dialog = new KyPrimitiveDlg(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->move(100, 100);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return dialog->isVisible() && QApplication::activeWindow() == dialog; },
                                       20000));
        QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));
        const QImage shot = dialog->grab().toImage();
        EXPECT_TRUE(shot.save(KyTestHome::path() + QStringLiteral("/screens/primitive-dialog.png")));
        EXPECT_EQ(shot.size(), dialog->size() * shot.devicePixelRatio());

        QWidget* cube = dialog->findChild<QWidget*>(QStringLiteral("PrimitiveCube"));
        ASSERT_NE(cube, nullptr);
        QLineEdit* size = cube->findChildren<QLineEdit*>().value(0);
        ASSERT_NE(size, nullptr);
        ASSERT_TRUE(kyClickAt(size->mapToGlobal(size->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return size->hasFocus(); }, 20000));
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
        ASSERT_TRUE(kyXdotool({QStringLiteral("type"), QStringLiteral("2.5")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return size->text() == QStringLiteral("2.5"); }, 20000))
            << size->text().toStdString();

        auto* accept = dialog->findChild<QPushButton*>(QStringLiteral("AcceptDialog"));
        ASSERT_NE(accept, nullptr);
        ASSERT_TRUE(kyClickAt(accept->mapToGlobal(accept->rect().center())));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->findNode(QStringLiteral("Cube")) != nullptr; }, 20000));
        KyNode* node = kyScene->findNode(QStringLiteral("Cube"));
        auto* shape = qobject_cast<KyPolyShape*>(node->getObject()->getShape(0));
        ASSERT_NE(shape, nullptr);
        EXPECT_FLOAT_EQ(shape->getPolyMesh()->getBoundingBox().getMax().y, 250.0f);
    });
}
