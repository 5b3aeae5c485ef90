// What scripts can make with new through the interface factory, and what the restricted engine of
// content files cannot.
#include "kyscripttest.h"

#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "properties/kynumericexpressionengine.h"
#include "script/kydialog.h"
#include "script/kylayout.h"
#include "script/kywidget.h"

#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

namespace {

// A dialog with a plain widget, a list view and a layout in it, for the cases to make things in.
const char* const kyFactorySetup =
    "var top = new Dialog(); var w = new Widget(top); var lv = new ListView(w);"
    "var item = new ListViewItem(lv); var l = new VBoxLayout(new Widget(top));\n";

} // namespace

// Runs short scripts and compares what they hand back as text, so that a row of a table is one
// constructor call and its outcome. The setup string goes before the snippets of the first table
// and gives them a dialog, a widget, a list view, an item and a layout to pass as arguments. A
// script that throws comes back as text beginning with "error", which lets refusals stand in the
// same table as successes. Later cases take the wrapped objects out of the script value to look at
// the Qt widgets and layouts behind them, then try the restricted engine and a run with a main
// window.
class KyScriptFactoryTest : public KyScriptUiTest
{
};

// A refusal names the class as the script wrote it: Label(5) complains of Label, KyLabel(l) of
// KyLabel. Dialog is the lenient one here and is made even from 'anything' and 5.
TEST_F(KyScriptFactoryTest, EachNameMakesItsClassFromTheArgumentsThatFit)
{
    struct Case
    {
        // The end of a function body: it needs a return, and may use the variables of the setup.
        const char* code;
        const char* expected;
    };
    // The first number after the parent means different things. In ListViewItem(lv, 7) it is the
    // id, so id reads 7. In KyCheckListItem(lv, 1) it is the type, so type reads 1 and id stays at
    // -1; only a third argument, as in (lv, 1, 7), sets the id. Left out, the type reads 2.
    const Case cases[] = {
        {"return new Label(w).className();", "KyLabel"},
        {"return new KyLabel(w).className();", "KyLabel"},
        {"return new Label();", "error TypeError: Label could not be created"},
        {"return new Label(5);", "error TypeError: Label could not be created"},
        {"return new KyLabel(l);", "error TypeError: KyLabel could not be created"},
        {"return new Label(item);", "error TypeError: Label could not be created"},
        {"return new Dialog().className();", "KyDialog"},
        {"return new Dialog('anything', 5).className();", "KyDialog"},
        {"return new VBoxLayout(w).className();", "KyVBoxLayout"},
        {"return new VBoxLayout(l).className();", "KyVBoxLayout"},
        {"return new VBoxLayout(item);", "error TypeError: VBoxLayout could not be created"},
        {"return new VBoxLayout();", "error TypeError: VBoxLayout could not be created"},
        // A widget takes one top layout.
        {"new GridLayout(w); return new HBoxLayout(w);", "error TypeError: HBoxLayout could not be created"},
        {"return new ListViewItem(lv).id;", "-1"},
        {"return new ListViewItem(lv, 7).id;", "7"},
        {"return new ListViewItem(item, 3).id;", "3"},
        {"return new ListViewItem(lv, 7, 8);", "error TypeError: ListViewItem could not be created"},
        {"return new ListViewItem(lv, 'seven');", "error TypeError: ListViewItem could not be created"},
        {"return new ListViewItem(5);", "error TypeError: ListViewItem could not be created"},
        {"return new ListViewItem(w);", "error TypeError: ListViewItem could not be created"},
        {"var c = new KyCheckListItem(lv); return [c.className(), c.type, c.id].join();", "KyCheckListItem,2,-1"},
        {"var c = new KyCheckListItem(lv, 1); return [c.type, c.id].join();", "1,-1"},
        {"var c = new KyCheckListItem(lv, 1, 7); return [c.type, c.id].join();", "1,7"},
        {"var c = new KyCheckListItem(new KyCheckListItem(lv), 0, 4); return [c.type, c.id, c.depth()].join();", "0,4,1"},
        {"var c = new KyCheckListItem(item, 3, 2); return [c.type, c.id, c.parent() === item].join();", "3,2,true"},
        {"return new KyCheckListItem(lv, 1, 'x');", "error TypeError: KyCheckListItem could not be created"},
        {"return new KyCheckListItem(lv, 1, 7, 9);", "error TypeError: KyCheckListItem could not be created"},
        {"return new KyCheckListItem(w);", "error TypeError: KyCheckListItem could not be created"},
        {"var g = new HButtonGroup(w); return [g.className(), g.columns, g.orientation].join();", "KSHButtonGroup,1,1"},
        {"var g = new VButtonGroup(w); return [g.className(), g.columns, g.orientation].join();", "KSVButtonGroup,1,0"},
        {"var g = new ButtonGroup(w); return [g.className(), g.columns, g.inherits('KyGroupBox')].join();",
         "KyButtonGroup,0,true"},
        {"return new KyHButtonGroup(w).className();", "KSHButtonGroup"},
        {"return new FloatSlider(w).className();", "KsFloatSlider"},
        {"return new KyEnumSlider(w).className();", "KsEnumSlider"},
        {"return new KyColorWgt(w).className();", "KsColorWgt"},
        {"return new MessageBox();", "error TypeError: Type error"},
        {"return new Geometry();", "error TypeError: Type error"},
        // A name the factory does not register never reaches it.
        {"return new KyMessageBox(w);", "error ReferenceError: KyMessageBox is not defined"},
        {"return MessageBox.information('Done', 'Probe', 'A');", "0"},
        {"return typeof Geometry.convertToSubD;", "function"},
        {"return LCDNumber.HEX + ' ' + KyLCDNumber.Hex + ' ' + KyButton.NoChange + ' ' + new LCDNumber(w).Oct;", "0 0 1 2"},
    };
    // The setup runs anew for each row, so the GridLayout that one row puts on w cannot make the
    // next row's layout fail. The result becomes a std::string because comparing it with expected
    // then compares characters, not pointers.
    for (const Case& c : cases)
        EXPECT_EQ(text(QString::fromLatin1(kyFactorySetup) + QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
}

// In script, typeof on an undeclared name gives "undefined" and does not throw, so one expression
// can test for both presence and absence.
TEST_F(KyScriptFactoryTest, TheShortNamesStandForTheClassesAndFourClassesHaveNone)
{
    const char* const shortNames[] = {"Widget", "Label", "LineEdit", "ComboBox", "ScrollView", "ListBox", "ListView",
                                      "ListViewItem", "GroupBox", "HGroupBox", "VGroupBox", "DateEdit", "TimeEdit",
                                      "Dial", "LCDNumber", "TabWidget", "Splitter", "FloatSlider", "IntSlider",
                                      "Dialog", "TextEdit", "TextBrowser", "Button", "PushButton", "CheckBox",
                                      "RadioButton", "ButtonGroup", "HButtonGroup", "VButtonGroup", "HBoxLayout",
                                      "VBoxLayout", "GridLayout"};
    for (const char* name : shortNames) {
        // The argument fills both places of %1: Label gives "return typeof Label + ' ' + typeof
        // KyLabel;". Losing either form turns its half of the answer into "undefined".
        EXPECT_EQ(text(QStringLiteral("return typeof %1 + ' ' + typeof Ky%1;").arg(QLatin1String(name))),
                  QStringLiteral("function function"))
            << name;
    }
    // These are reached by their long names only. A short name added for one of them has to move
    // from this list to the one above.
    for (const char* name : {"CheckListItem", "DateTimeEdit", "EnumSlider", "ColorWgt"}) {
        EXPECT_EQ(text(QStringLiteral("return typeof %1 + ' ' + typeof Ky%1;").arg(QLatin1String(name))),
                  QStringLiteral("undefined function"))
            << name;
    }
    // These four are plain objects that carry functions, hence "object" and not "function". That
    // fits the first table, where new MessageBox() and new Geometry() end in a type error.
    EXPECT_EQ(text(QStringLiteral("return [typeof MessageBox, typeof FileDialog, typeof ColorDialog, typeof Geometry].join();")),
              QStringLiteral("object,object,object,object"));
}

TEST_F(KyScriptFactoryTest, LayoutsGoOnTheWidgetOrInsideTheLayoutTheyAreMadeWith)
{
    // The three wrappers come back in one array. The value made keeps that array, and with it the
    // wrappers, from being collected while the raw pointers below are in use.
    const QJSValue made = value(QStringLiteral(
        "var top = new Dialog(); var w = new Widget(top); var outer = new VBoxLayout(w); var inner = new HBoxLayout(outer);"
        "return [w, outer, inner];"));
    auto* w = qobject_cast<KyWidget*>(made.property(0).toQObject());
    auto* outer = qobject_cast<KyLayout*>(made.property(1).toQObject());
    auto* inner = qobject_cast<KyLayout*>(made.property(2).toQObject());
    // The casts give null when a value is not the expected wrapper, so the test stops here before
    // using one.
    ASSERT_TRUE(w && outer && inner);
    EXPECT_EQ(w->getWidget()->layout(), outer->getLayout());
    // This has to hold before the next line, since itemAt(0) is null in an empty layout.
    ASSERT_EQ(outer->getLayout()->count(), 1);
    // An item answers layout() only when it holds a layout, so this also shows that inner was not
    // wrapped in a widget.
    EXPECT_EQ(outer->getLayout()->itemAt(0)->layout(), inner->getLayout());
}

TEST_F(KyScriptFactoryTest, TheRestrictedEngineOfContentFilesKnowsNoneOfTheNames)
{
    const std::shared_ptr<KyNumericExpressionEngine> engine = KyNumericExpressionEngine::acquire();
    // Windows may be open already, so the check at the end compares with this list and does not
    // expect an empty one.
    const QWidgetList before = QApplication::topLevelWidgets();
    for (const char* code : {"new Dialog().exec();", "MessageBox.information('Hi', 'Content', 'OK');",
                             "new KyLabel(null);", "FileDialog.doFileDialog(true);", "ColorDialog.getColor();",
                             "Geometry.convertToSubD(null);"}) {
        QString error;
        EXPECT_FALSE(engine->runScript(QString::fromLatin1(code), nullptr, error)) << code;
        // The kind of error matters: a ReferenceError means the name itself was not found, so no
        // constructor or function behind it was reached. A TypeError would mean the name is known.
        EXPECT_TRUE(error.contains(QLatin1String("ReferenceError"))) << code << " " << error.toStdString();
    }
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    // Holds only if no request was recorded before this case began.
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}

// Uses no fixture, because the helper supplies the main window; value() is static and can be
// called by its class name.
TEST(KyScriptFactoryWindow, ADialogsWindowLiesOverTheMainWindow)
{
    // The ASSERT macros return from this lambda only, which is why it returns nothing and why no
    // checks that depend on them follow the call.
    kyScriptWithMainWindow([](KyMainWindow* window) {
        // With no arguments or with the main window named outright, the parent comes out the same.
        for (const char* code : {"return new Dialog();", "return new Dialog(MainWindow, 3);"}) {
            auto* dialog = qobject_cast<KyDialog*>(KyScriptUiTest::value(QString::fromLatin1(code)).toQObject());
            ASSERT_NE(dialog, nullptr) << code;
            ASSERT_NE(dialog->getWidget(), nullptr);
            EXPECT_EQ(dialog->getWidget()->parentWidget(), window) << code;
            // A child widget is normally drawn inside its parent. Having a parent and still being
            // a window is what keeps the dialog separate yet above the main window.
            EXPECT_TRUE(dialog->getWidget()->isWindow());
            EXPECT_EQ(dialog->getWidget()->objectName(), QStringLiteral("ScriptDialog"));
        }
    });
}
