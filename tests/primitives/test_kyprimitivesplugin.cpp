// The primitive dialog, its action and the plug-in library as a core loads it.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kyprimitiveaction.h"
#include "kyprimitivedlg.h"
#include "kyprimitivepane.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyplugin.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtQml/QJSEngine>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Exercises the primitive dialog directly, then the built plug-in library and the action it
// contributes. Dialog tests pick a type by setting the combo box and emitting its signal, close
// the dialog with an answer queued in KyMessageService, and read the outcome from the scene and
// the stored type. Plug-in tests first copy the library into the test home's plugins folder with
// this helper, which has to happen before a core starts, because the core loads what it finds
// there.
void kyPrimitivesInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PRIMITIVES_PLUGIN), folder + QStringLiteral("/kyprimitives.so")));
}

// Gives -1 when no type is stored; 0 would not do, since that is the cube's index.
int kyPrimitiveTypeStored()
{
    return kyApp->getAppSettingsMgr()->getIntValue(QStringLiteral("PrimitiveType"), -1);
}

// The panes shown in the dialog, by object name.
QStringList kyVisiblePanes(const KyPrimitiveDlg& dialog)
{
    QStringList out;
    for (KyPrimitivePane* pane : dialog.findChildren<KyPrimitivePane*>()) {
        // Asks whether the pane would show if the dialog did. Most tests never show the dialog,
        // and plain isVisible() would then be false for every pane.
        if (pane->isVisibleTo(&dialog))
            out << pane->objectName();
    }
    return out;
}

} // namespace

// Gives each dialog test an initialised core and a parent widget, and leaves building the dialog
// to the test, because several need settings or a style in place first or build a second one.
class KyPrimitiveDlgCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // Answers are queued statically, so one left over from another test would close the next
        // dialog with the wrong result.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }

    // Declared before the parent widget, so the widget is destroyed while the core still exists.
    KyAppTestCore core;
    QWidget parent;
};


TEST_F(KyPrimitiveDlgCase, WithoutAStoredTypeItOpensOnTheCube)
{
    KyPrimitiveDlg dialog(&parent);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Primitives"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Primitive"));
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("PrimitiveType"));
    ASSERT_NE(type, nullptr);
    QStringList items;
    for (int i = 0; i < type->count(); ++i)
        items << type->itemText(i);
    // The order is fixed because types are selected and stored by index: the other tests use 3 for
    // the sphere, 4 for the torus and 5 for the plane.
    EXPECT_EQ(items, (QStringList{"Cube", "Cylinder", "Cone", "Sphere", "Torus", "Plane"}));
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_EQ(kyVisiblePanes(dialog), QStringList{QStringLiteral("PrimitiveCube")});
}

TEST_F(KyPrimitiveDlgCase, SwitchingTheTypeShowsOnlyItsPaneAndRefitsTheHeight)
{
    KyPrimitiveDlg dialog(&parent);
    dialog.show();
    // Taken while the cube is showing, as the reference for the width, which must not change, and
    // for the height the dialog has to return to.
    const QSize first = dialog.size();
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("PrimitiveType"));
    const struct
    {
        int index;
        const char* pane;
    } cases[] = {{4, "PrimitiveTorus"}, {5, "PrimitivePlane"}, {3, "PrimitiveSphere"}, {0, "PrimitiveCube"}};
    int torusHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        type->setCurrentIndex(c.index);
        // Setting the index from code does not emit activated, which Qt reserves for a choice made
        // by the user, so the signal is sent by hand.
        emit type->activated(c.index);
        EXPECT_EQ(kyVisiblePanes(dialog), QStringList{QLatin1String(c.pane)});
        EXPECT_EQ(dialog.width(), first.width());
        // Equal limits mean the height is fixed; each switch therefore has to move both limits, or
        // the dialog could not take its new size.
        EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight());
        if (c.index == 4)
            torusHeight = dialog.height();
    }
    // Four rows against two: the torus pane is the taller, and the cube's height comes back.
    EXPECT_GT(torusHeight, first.height());
    EXPECT_EQ(dialog.height(), first.height());
}

TEST_F(KyPrimitiveDlgCase, AcceptingCreatesTheTypeAndTheNextRunOpensOnIt)
{
    {
        KyPrimitiveDlg dialog(&parent);
        auto* type = dialog.findChild<QComboBox*>(QStringLiteral("PrimitiveType"));
        type->setCurrentIndex(4);
        emit type->activated(4);
        // 1 is QDialog::Accepted. The answer must be queued before execDialog, which takes it
        // instead of waiting for a user.
        KyMessageService::queueAnswer(1);
        EXPECT_EQ(KyMessageService::execDialog(&dialog), int(QDialog::Accepted));
    }
    EXPECT_NE(kyScene->findNode(QStringLiteral("Torus")), nullptr);
    EXPECT_EQ(kyPrimitiveTypeStored(), 4);
    // The first dialog has gone out of scope, so the torus can only come from the stored type.
    KyPrimitiveDlg next(&parent);
    EXPECT_EQ(next.findChild<QComboBox*>(QStringLiteral("PrimitiveType"))->currentIndex(), 4);
    EXPECT_EQ(kyVisiblePanes(next), QStringList{QStringLiteral("PrimitiveTorus")});
}

TEST_F(KyPrimitiveDlgCase, TheTypeIsStoredEvenWhenThePaneRefusedItsValues)
{
    KyPrimitiveDlg dialog(&parent);
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("PrimitiveType"));
    type->setCurrentIndex(3);
    emit type->activated(3);
    KyPrimitivePane* sphere = dialog.findChild<KyPrimitivePane*>(QStringLiteral("PrimitiveSphere"));
    // Field 1 of the sphere needs at least 3, so the pane refuses this value and adds no node.
    sphere->findChildren<QLineEdit*>()[1]->setText(QStringLiteral("2"));
    const int nodes = kyScene->getNumNodes();
    KyMessageService::queueAnswer(1);
    KyMessageService::execDialog(&dialog);
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    // The type is kept apart from the pane's values: refusing the sphere's fields does not stop 3
    // from being stored.
    EXPECT_EQ(kyPrimitiveTypeStored(), 3);
}

TEST_F(KyPrimitiveDlgCase, CancellingCreatesAndStoresNothing)
{
    const int nodes = kyScene->getNumNodes();
    {
        KyPrimitiveDlg dialog(&parent);
        // Nothing queued: the dialog is rejected, as the Cancel button does.
        EXPECT_EQ(KyMessageService::execDialog(&dialog), int(QDialog::Rejected));
    }
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    // Still the fallback, so the key was never written.
    EXPECT_EQ(kyPrimitiveTypeStored(), -1);
}

// Under the shipped Default definition each type's entry shows its own picture: the outline of
// the image drawn for that type, at the size it was drawn, coloured by the style.
TEST_F(KyPrimitiveDlgCase, UnderTheShippedDefaultEachEntryCarriesThePictureOfItsType)
{
    const QString styles = KyTestHome::path() + QStringLiteral("/resources/style");
    QDir().mkpath(styles);
    // QFile::copy does not overwrite and fails when the target exists, so an older copy has to go
    // first.
    QFile::remove(styles + QStringLiteral("/Default.style"));
    ASSERT_TRUE(QFile::copy(KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style"),
                            styles + QStringLiteral("/Default.style")));
    // The style reads the core's settings: the one the program had comes back before the core goes.
    struct Restore
    {
        // Read when the object is created, which must come before the style definition is set, or
        // the new style's name would be saved.
        QString name = QApplication::style()->name();
        // Runs at the end of the test body, while the fixture's core is still alive.
        ~Restore() { QApplication::setStyle(name); }
    } restore;
    ASSERT_TRUE(kyApp->setStyleDefinition(QStringLiteral("Default")));
    ASSERT_TRUE(qobject_cast<KyStyle*>(QApplication::style()));

    KyPrimitiveDlg dialog(&parent);
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("PrimitiveType"));
    ASSERT_NE(type, nullptr);
    // Has to stop the test on failure, because the count bounds the index into the six file names
    // below.
    ASSERT_EQ(type->count(), 6);
    const char* const files[] = {"cube", "cylinder", "cone", "sphere", "torus", "plane"};
    QList<QImage> shown;
    for (int i = 0; i < type->count(); ++i) {
        SCOPED_TRACE(files[i]);
        const QIcon icon = type->itemIcon(i);
        ASSERT_FALSE(icon.isNull());
        ASSERT_FALSE(icon.availableSizes().isEmpty());
        const QImage drawn(QStringLiteral("%1/primitive_%2.png")
                               .arg(QString::fromUtf8(KY_DEFAULT_STYLE_FOLDER), QLatin1String(files[i])));
        ASSERT_FALSE(drawn.isNull());
        // Converted to ARGB32, like the drawn image, so that both are read pixel by pixel in one
        // format.
        const QImage image = icon.pixmap(drawn.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon may return a pixmap smaller than the size asked for; the pixel loops need both
        // images to match.
        ASSERT_EQ(image.size(), drawn.size());
        const QImage outline = drawn.convertToFormat(QImage::Format_ARGB32);
        int covered = 0;
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                covered += qAlpha(image.pixel(x, y)) > 0;
                // Only the alpha is compared, since the style chooses the colour. A difference of
                // up to 2 out of 255 is let through as rounding.
                differing += qAbs(qAlpha(image.pixel(x, y)) - qAlpha(outline.pixel(x, y))) > 2;
            }
        }
        // Without this a blank icon would pass against a blank drawing, as no pixel would differ.
        EXPECT_GT(covered, 20);
        EXPECT_EQ(differing, 0);
        shown << image;
    }
    // No two entries share a picture.
    for (int i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once, 15 pairs for six pictures.
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_NE(shown[i], shown[j]) << files[i] << " " << files[j];
    }
}

TEST(KyPrimitivesPlugin, TheLibraryExportsItsTwoEntryPointsAndDescribesItself)
{
    // The list has to match exactly, so any further function exported by the library fails the
    // test.
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_PRIMITIVES_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyPrimitivesInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Shapewell"));
    // The number packs the four version parts one byte each: 1 * 16777216 + 3 * 65536 + 0 * 256 +
    // 1 = 16973825, which is 1.3.0.1.
    EXPECT_EQ(plugin->getVersion(), 16973825ul);
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.3.0.1"));
    EXPECT_FALSE(plugin->getAuthor().isEmpty());
    // Without a web site set the product page is plain text; the read-me is in the documentation.
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("Product Page<br><a href=\"%1/ShapewellREADME.htm\">Product ReadMe</a><br><br>This plugin "
                             "provides the ability to create new primitive objects. The creatable types include "
                             "cubes, cylinders, cones, spheres, torus and planes.")
                  .arg(kyApp->getDocumentationPath().toHtmlEscaped()));
    // The plug-in list shows the description as rich text: its read-me is a link, its product
    // page plain text while no web site is set.
    const QString listing = KyAppTest::pluginListing(QStringLiteral("Shapewell"));
    EXPECT_TRUE(listing.contains(QStringLiteral("1.3.0.1"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Product Page\nProduct ReadMe\n\nThis plugin provides the ability to create "
                                                "new primitive objects.")))
        << listing.toStdString();
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 1);
    const KyClassFactory* factory = factories.at(0);
    EXPECT_STREQ(factory->className(), "KyPrimitiveAction");
    // The class ID is fixed; a changed one would no longer match anything that refers to the class
    // by it.
    EXPECT_EQ(factory->classID(), KyGUID::fromString(QStringLiteral("3DF66B38-05EF-42d4-B660-3ADD905ACD4F")));
    EXPECT_TRUE(factory->inherits("KyCreateItemAction"));
    // The factory makes an action only through the call without arguments. An argument list gives
    // null, even an empty one, as the next line checks.
    EXPECT_EQ(factory->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    EXPECT_EQ(factory->createInstance(QJSValueList()), nullptr);
    // The caller owns the new object, so the unique_ptr deletes it.
    std::unique_ptr<QObject> made(factory->createInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->metaObject()->className(), "KyPrimitiveAction");
}

TEST(KyPrimitivesPlugin, TheActionStandsAmongTheCreateActionsAndNamesItsKey)
{
    kyPrimitivesInstallPlugin();
    // Set inside the callback and checked at the end, so the test cannot pass without the callback
    // having run. An ASSERT that fails in there leaves only the callback.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        KyAction* action = window->getActionMgr()->findAction(QStringLiteral("KyPrimitiveAction"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("New Primitive..."));
        EXPECT_EQ(action->getDescription(), QStringLiteral("Create a new Primitive"));
        EXPECT_EQ(action->getActionGroup(), QStringLiteral("Create"));
        EXPECT_EQ(action->getDefaultMenuPath(), QStringLiteral("&Create"));

        // The key is handed out by the manager, as a script asks for it.
        QJSEngine* js = kyScriptEngine->getInterpreter();
        const QJSValue result = js->evaluate(
            QStringLiteral("MainWindow.getActionMgr().setAccel('KyPrimitiveAction', 'Ctrl+Alt+P')"));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        // The native spelling of a key differs between platforms, so the expected text comes from
        // the same conversion instead of being written out.
        const QString key = QKeySequence(QStringLiteral("Ctrl+Alt+P")).toString(QKeySequence::NativeText);
        EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral(" (%1)").arg(key))) << action->toolTip().toStdString();
        EXPECT_FALSE(action->toolTip().startsWith(QStringLiteral(" (")));
        // Kept while the key is set, to compare with the tool tip after the key is removed.
        const QString tip = action->toolTip();
        // An empty key takes the shortcut away again.
        js->evaluate(QStringLiteral("MainWindow.getActionMgr().setAccel('KyPrimitiveAction', '')"));
        EXPECT_FALSE(action->toolTip().contains(QStringLiteral(" (%1)").arg(key))) << action->toolTip().toStdString();
        // The shorter tip must be the start of the earlier one, which shows that the key was
        // appended and that removing it left the rest unchanged.
        EXPECT_TRUE(tip.startsWith(action->toolTip()));

        // Triggered, it runs the dialog, which a queued acceptance closes with a new cube.
        KyMessageService::queueAnswer(1);
        // Runs the whole dialog before it returns, so the answer must already be queued and the
        // results can be checked straight after.
        action->trigger();
        EXPECT_NE(kyScene->findNode(QStringLiteral("Cube")), nullptr);
        // Nothing was stored before, so the dialog opened on the cube, and accepting it wrote
        // index 0.
        EXPECT_EQ(kyPrimitiveTypeStored(), 0);
    }));
    EXPECT_TRUE(ran);
}
