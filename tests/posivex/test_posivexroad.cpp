// The shipped templates on the test content's biped: the box man imported from its Poser file
// finds the biped set by its name stem, its bones take the body template's points through the
// built-in patterns, and a drag on the chest's point bends the chest.
#include "kyapptestcore.h"
#include "kyboxman.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "cboneselector.h"
#include "posivex.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyimportmgr.h"
#include "properties/kyfloatproperty.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

TEST(KyPosivexRoad, TheBoxManTakesTheBipedBodyAndADownwardDragBendsItsChest)
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins + QStringLiteral("/Posivex"));
    ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kypz3importer.so"),
                                     plugins + QStringLiteral("/kypz3importer.so")));
    const QDir content(QString::fromUtf8(KY_POSIVEX_CONTENT));
    for (const QString& file : content.entryList(QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(content.filePath(file), plugins + QStringLiteral("/Posivex/") + file));
    const QString poser = KyTestHome::path() + QStringLiteral("/poser");
    const QString cr2 = KyTestHome::path() + QStringLiteral("/scene/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(poser, cr2));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The program's style, whose plain point pictures give the points their size.
    QApplication::setStyle(new KyStyle(QString(), nullptr));
    Posivex pane;
    kyApp->getContentMgr()->addPoserDirectory(poser);
    ASSERT_EQ(kyApp->getImportMgr()->readFile(cr2), 0u);
    auto* chest = qobject_cast<KyBone*>(kyScene->findNode(QStringLiteral("chest")));
    ASSERT_NE(chest, nullptr);
    KySkeleton* figure = chest->getSkeleton();
    ASSERT_NE(figure, nullptr);
    // The import selected the figure; from an empty selection the chest's selection brings the
    // figure's template with the chest's point chosen.
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(nullptr);
    kyScene->setPrimarySelection(chest);

    EXPECT_EQ(pane.getFigureNameStem(), QStringLiteral("boxman"));
    EXPECT_EQ(pane.getCurrentTemplateFile(), QStringLiteral("BipedBody.ksx"));
    EXPECT_EQ(pane.getCurrentStiffnessFile(), QStringLiteral("bipedDynamics.ksx"));
    auto* selector = pane.findChild<CBoneSelector*>();
    ASSERT_NE(selector, nullptr);
    QStringList assigned;
    QPoint chestPoint(-1, -1);
    for (const CSSelPointData& point : selector->getBonePoints()) {
        if (point.node)
            assigned << point.name + QLatin1Char('=') + point.node->getName();
        if (point.node == chest)
            chestPoint = QPoint(point.x, point.y);
    }
    EXPECT_TRUE(assigned.contains(QStringLiteral("Hip=hip"))) << assigned.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(assigned.contains(QStringLiteral("Chest=chest"))) << assigned.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(assigned.contains(QStringLiteral("Head=head"))) << assigned.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(assigned.contains(QStringLiteral("Figure=") + figure->getName())) << assigned.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(selector->getSelectedNode(), chest) << "the selected bone's point";
    ASSERT_NE(chestPoint, QPoint(-1, -1));

    // The chest bends about X, whose label is "Bend": the vertical drag drives it.
    ASSERT_EQ(chest->getXRotControl()->getLabel(), QStringLiteral("Bend"));
    const double before = chest->getXRotControl()->getValue();
    kyUndoStack->clearAll();
    const auto send = [&](QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(selector->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(selector, &event);
    };
    send(QEvent::MouseButtonPress, chestPoint, Qt::LeftButton);
    send(QEvent::MouseMove, chestPoint + QPoint(0, 10), Qt::LeftButton);
    send(QEvent::MouseMove, chestPoint + QPoint(0, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, chestPoint + QPoint(0, 20), Qt::NoButton);
    EXPECT_NEAR(chest->getXRotControl()->getValue(), before + 20.0, 1e-4);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
}
