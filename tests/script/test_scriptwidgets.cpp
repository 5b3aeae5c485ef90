// The widget base, buttons, button groups and text widgets as scripts see them.
#include "kyscripttest.h"

#include "script/kylabel.h"
#include "script/kytextbrowser.h"
#include "script/kytextedit.h"
#include "script/kywidget.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>

// Drives wrapped widgets from scripts and checks each result from the script side, from the Qt
// widget below, or from both. The fixture adds nothing to KyScriptUiTest beyond a suite name.
// Objects used by several scripts are stored with share and fetched as Qt widgets with widget(),
// so later steps build on the state earlier ones left. Some tests send real mouse and key events,
// which is why their dialogs are shown first. Others concern lifetime: a wrapper and its widget
// can go separately, and the one that remains must still behave.
class KyScriptWidgetTest : public KyScriptUiTest
{
};

// The cases act on one shared widget and each expectation includes the writes before it, so their
// order matters. After width = 300 the next case changes only x and must still find 300.
TEST_F(KyScriptWidgetTest, PositionAndSizeChangeOnlyWhatIsWritten)
{
    share(QStringLiteral("w"), value(QStringLiteral("var w = new Widget(top); w.setGeometry(10, 20, 100, 40); return w;")));
    struct Case
    {
        const char* write;
        QRect expected;
    };
    const Case cases[] = {
        {"w.width = 300", QRect(10, 20, 300, 40)},
        {"w.x = 5", QRect(5, 20, 300, 40)},
        {"w.height = 70", QRect(5, 20, 300, 70)},
        {"w.y = -3", QRect(5, -3, 300, 70)},
        {"w.setGeometry(1, 2, 3, 4)", QRect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(QStringLiteral("%1; return [w.x, w.y, w.width, w.height].join();").arg(QLatin1String(c.write))),
                  QStringLiteral("%1,%2,%3,%4").arg(c.expected.x()).arg(c.expected.y()).arg(c.expected.width()).arg(c.expected.height()))
            << c.write;
        // The script could read back numbers the wrapper merely stored, so the widget's own
        // geometry is compared as well.
        EXPECT_EQ(widget(QStringLiteral("w"))->geometry(), c.expected) << c.write;
    }
}

// Qt keeps the minimum width and height in one size, as it does the maximum. Writing one half has
// to carry the other over, or it would be reset.
TEST_F(KyScriptWidgetTest, SizeLimitsAreTheHalvesOfOneSize)
{
    share(QStringLiteral("w"), value(QStringLiteral("return new Widget(top);")));
    // The width is written again after the height, so 12 has to survive a later write to the other
    // half.
    EXPECT_EQ(text(QStringLiteral("w.minWidth = 30; w.minHeight = 12; w.minWidth = 50; return [w.minWidth, w.minHeight].join();")),
              QStringLiteral("50,12"));
    EXPECT_EQ(widget(QStringLiteral("w"))->minimumSize(), QSize(50, 12));
    EXPECT_EQ(text(QStringLiteral("w.maxHeight = 90; w.maxWidth = 400; w.maxHeight = 80; return [w.maxWidth, w.maxHeight].join();")),
              QStringLiteral("400,80"));
    EXPECT_EQ(widget(QStringLiteral("w"))->maximumSize(), QSize(400, 80));
    // Fixing the width sets its minimum and maximum to 60 and leaves the minimum height at 12.
    EXPECT_EQ(text(QStringLiteral("w.setFixedWidth(60); return [w.minWidth, w.maxWidth, w.minHeight].join();")),
              QStringLiteral("60,60,12"));
}

TEST_F(KyScriptWidgetTest, HelpTextsReadEmptyUntilWritten)
{
    // The strict comparison requires an empty string; null or undefined would fail it.
    EXPECT_EQ(text(QStringLiteral("var w = new Label(top); var a = [w.whatsThis === '', w.toolTip === ''];"
                                  "w.whatsThis = 'Explains'; w.toolTip = 'Tip'; return a.concat([w.whatsThis, w.toolTip]).join();")),
              QStringLiteral("true,true,Explains,Tip"));
}

TEST_F(KyScriptWidgetTest, PaletteFontAndEnabledStateActOnTheWidget)
{
    share(QStringLiteral("w"), value(QStringLiteral("return new Label(top);")));
    // The colours are read after the label is disabled. They join as hex text: 10, 20, 30 gives
    // #0a141e and 200, 100, 0 gives #c86400.
    EXPECT_EQ(text(QStringLiteral("w.paletteForegroundColor = Color(10, 20, 30); w.paletteBackgroundColor = Color(200, 100, 0);"
                                  "w.enabled = false; return [w.paletteForegroundColor, w.paletteBackgroundColor, w.enabled].join();")),
              QStringLiteral("#0a141e,#c86400,false"));
    QWidget* label = widget(QStringLiteral("w"));
    // QWidget::palette() switches to the disabled colour group for a disabled widget, so the
    // colours must have been set for that group too.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(200, 100, 0));
    EXPECT_FALSE(label->isEnabled());
}

// Each new call must create its own child, even when the parent already has one of the same class.
TEST_F(KyScriptWidgetTest, TwoWrappersOnOneParentMakeTwoSiblings)
{
    const QJSValue made = value(QStringLiteral("var p = new Widget(top); return [p, new Label(p), new Label(p)];"));
    QWidget* parent = qobject_cast<KyWidget*>(made.property(0).toQObject())->getWidget();
    QWidget* a = qobject_cast<KyWidget*>(made.property(1).toQObject())->getWidget();
    QWidget* b = qobject_cast<KyWidget*>(made.property(2).toQObject())->getWidget();
    ASSERT_TRUE(parent && a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parentWidget(), parent);
    EXPECT_EQ(b->parentWidget(), parent);
    // The count also rules out an extra label created on the side.
    EXPECT_EQ(parent->findChildren<QLabel*>().size(), 2);
}

TEST_F(KyScriptWidgetTest, ACollectedWrapperLeavesItsWidgetOnScreenAndWorking)
{
    // QPointer becomes null when its object is destroyed, which is how the test notices the
    // collection.
    QPointer<QObject> wrapper;
    {
        // This value holds the array and through it both wrappers. Leaving the block drops that
        // hold; the dialog stays reachable through its shared name, the line edit's wrapper
        // doesn't.
        const QJSValue made = value(QStringLiteral(
            "var d = new Dialog(); var e = new LineEdit(d); new VBoxLayout(d).addWidget(e); d.show(); return [d, e];"));
        share(QStringLiteral("d"), made.property(0));
        wrapper = made.property(1).toQObject();
    }
    ASSERT_FALSE(wrapper.isNull());
    // The widget is fetched while its wrapper still exists, since getWidget needs a live wrapper.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(static_cast<KyWidget*>(wrapper.data())->getWidget());
    ASSERT_FALSE(edit.isNull());
    // Nothing holds the line edit's wrapper any more.
    for (int i = 0; i < 3 && wrapper; ++i)
        collect();
    EXPECT_TRUE(wrapper.isNull());
    ASSERT_FALSE(edit.isNull());
    EXPECT_TRUE(edit->isVisible());
    // Being visible isn't enough: typed keys must still reach the line edit and change its text.
    QTest::keyClicks(edit, QStringLiteral("typed"));
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    // The widget goes with its parent.
    delete widget(QStringLiteral("d"));
    EXPECT_TRUE(edit.isNull());
}

// The wrappers stay in a shared array while their widgets are destroyed, then nearly every member
// is used. The sweep swallows script exceptions, so what it guards against is a crash on a widget
// that is gone. More than 500 completed accesses are required, or it could pass with hardly
// anything run. deleteLater is skipped because it would schedule the wrapper itself for deletion.
TEST_F(KyScriptWidgetTest, WrappersOfWidgetsThatWentAnswerEmptyValuesAndDoNothing)
{
    // One of every widget class in a dialog that is then released.
    share(QStringLiteral("all"), value(QStringLiteral(
        "var d = new Dialog(); var bg = new ButtonGroup(d); var lv = new ListView(d);"
        "return [d, new Widget(d), new Label(d), new LineEdit(d), new ComboBox(d), new Button(d), new ScrollView(d),"
        " new ListBox(d), lv, new TextEdit(d), new TextBrowser(d), new GroupBox(d), new HGroupBox(d), new VGroupBox(d),"
        " new DateEdit(d), new TimeEdit(d), new KyDateTimeEdit(d), new Dial(d), new LCDNumber(d), new TabWidget(d),"
        " new Splitter(d), new IntSlider(d), new KyEnumSlider(d), new FloatSlider(d), new KyColorWgt(d),"
        " new PushButton(bg), new CheckBox(bg), new RadioButton(bg), bg, new HButtonGroup(d), new VButtonGroup(d),"
        " new VBoxLayout(new Widget(d)), new HBoxLayout(new Widget(d)), new GridLayout(new Widget(d)),"
        " new ListViewItem(lv, 1), new KyCheckListItem(lv, 1, 2)];")));
    QPointer<QWidget> dialog = qobject_cast<KyWidget*>(value(QStringLiteral("return all[0];")).toQObject())->getWidget();
    ASSERT_FALSE(dialog.isNull());
    // The checks at the end pick wrappers by index, so a class added to the list belongs at its
    // end, with this count raised.
    ASSERT_EQ(text(QStringLiteral("return all.length;")), QStringLiteral("36"));
    // Qt deletes children with their parent, so this one delete takes the widgets inside the
    // dialog along.
    delete dialog.data();
    // Every member that takes no argument is called, every property read and written back.
    EXPECT_EQ(text(QStringLiteral(
                  "var skip = {deleteLater: 1, destroyed: 1, objectNameChanged: 1};"
                  "var calls = 0;"
                  "for (var i = 0; i < all.length; ++i) {"
                  "  var o = all[i];"
                  "  for (var k in o) {"
                  "    if (skip[k]) continue;"
                  "    try { var v = o[k]; if (typeof v === 'function') v.call(o); else o[k] = v; ++calls; } catch (e) {}"
                  "  }"
                  "}"
                  "return calls > 500;")),
              QStringLiteral("true"));
    // Text reads empty, counts and width 0, and exec returns false at once. firstChild() gives
    // null, which join writes as nothing, hence the two commas in a row. Index 34 is the list view
    // item and 35 the check list item; inserting button 25 into group 28 answers -1.
    EXPECT_EQ(text(QStringLiteral("return [all[2].text === '', all[3].text === '', all[4].count, all[7].count, all[0].exec(),"
                                  " all[2].width, all[8].firstChild(), all[34].text(0) === '', all[35].on, all[28].insert(all[25])].join();")),
              QStringLiteral("true,true,0,0,false,0,,true,false,-1"));
}

TEST_F(KyScriptWidgetTest, AButtonGroupNumbersItsButtons)
{
    // The cases share this group and leave buttons behind in it, so those that look at count
    // compare it with a reading taken just before.
    share(QStringLiteral("bg"), value(QStringLiteral("return new ButtonGroup(top);")));
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // A button whose parent is a Widget inside the group doesn't join by itself, so its id is -1
    // until insert. insert returns the id it used: the given 7, or a free one when none is given.
    // For null or undefined it answers -1, even with an id of 3. Removing a button sets its id
    // back to -1.
    const Case cases[] = {
        {"var b = new PushButton(new Widget(bg)); return [bg.insert(b, 7), bg.id(b)].join();", "7,7"},
        {"var b = new PushButton(new Widget(bg)); return bg.id(b);", "-1"},
        {"var b = new PushButton(new Widget(bg)); var n = bg.count; var id = bg.insert(b);"
         " return [id === bg.id(b), id !== -1, bg.count - n].join();",
         "true,true,1"},
        {"return [bg.insert(null), bg.insert(undefined), bg.id(null), bg.insert(null, 3)].join();", "-1,-1,-1,-1"},
        {"var n = bg.count; bg.remove(null); return bg.count - n;", "0"},
        // A button made in the group joins it.
        {"var n = bg.count; var b = new CheckBox(bg); return [bg.count - n, bg.id(b) !== -1].join();", "1,true"},
        {"var b = new CheckBox(bg); var n = bg.count; bg.remove(b); return [n - bg.count, bg.id(b)].join();", "1,-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
}

TEST_F(KyScriptWidgetTest, ATristateCheckBoxInItsMiddleStateReadsChecked)
{
    share(QStringLiteral("cb"), value(QStringLiteral("var d = top; var cb = new CheckBox(d); cb.tristate = true; d.show(); return cb;")));
    auto* box = qobject_cast<QCheckBox*>(widget(QStringLiteral("cb")));
    ASSERT_NE(box, nullptr);
    box->resize(80, 20);
    // The click lands near the left edge at half of the height of 20, where the indicator is
    // drawn. One click takes a tristate box from unchecked to its middle state.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    // The middle state counts as checked for a script. Only toggleState, 1 here, tells it from a
    // full check, and toggleType 2 marks the tristate kind.
    EXPECT_EQ(text(QStringLiteral("return [cb.checked, cb.on, cb.toggleState, cb.toggleType, cb.toggleButton].join();")),
              QStringLiteral("true,true,1,2,true"));
    // Writing false from the middle state goes straight to unchecked, state 0.
    EXPECT_EQ(text(QStringLiteral("cb.checked = false; return [cb.checked, cb.on, cb.toggleState].join();")),
              QStringLiteral("false,false,0"));
}

TEST_F(KyScriptWidgetTest, APushButtonBecomesAToggleButton)
{
    // The type goes from 0 to 1 when the button becomes a toggle button. After toggle() its state
    // is 2, since 1 stands for the middle state of a tristate check box.
    EXPECT_EQ(text(QStringLiteral("var b = new PushButton(top); var a = [b.toggleButton, b.toggleType];"
                                  "b.setToggleButton(true); a.push(b.toggleButton, b.toggleType); b.toggle();"
                                  "return a.concat([b.on, b.toggleState]).join();")),
              QStringLiteral("false,0,true,1,true,2"));
}

TEST_F(KyScriptWidgetTest, ACheckableGroupBoxTellsEachChangeOfItsTitleCheckBoxOnce)
{
    share(QStringLiteral("g"), value(QStringLiteral(
        "var d = top; var g = new GroupBox(d); g.title = 'Options'; g.checkable = true; d.show(); return g;")));
    // The listener connects after checkable was set, so only the clicks below can add to the list.
    share(QStringLiteral("heard"), value(QStringLiteral("var h = []; g.toggled.connect(function(on) { h.push(on); }); return h;")));
    auto* box = qobject_cast<QGroupBox*>(widget(QStringLiteral("g")));
    ASSERT_NE(box, nullptr);
    box->resize(200, 100);
    // Where the check box sits depends on the style, so the box is described in an option and the
    // style is asked. The title and the label are part of it because they affect the layout.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.features = QStyleOptionFrame::None;
    option.text = box->title();
    option.lineWidth = 1;
    const QRect check = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    // Without a valid rectangle the clicks would miss and the failure below would be misleading.
    ASSERT_TRUE(check.isValid());
    QTest::mouseClick(box, Qt::LeftButton, {}, check.center());
    QTest::mouseClick(box, Qt::LeftButton, {}, check.center());
    // A checkable group box starts checked, so the first click gives false and the second true. A
    // signal sent twice for one click would lengthen the list.
    EXPECT_EQ(text(QStringLiteral("return heard.join() + ' ' + g.checked;")), QStringLiteral("false,true true"));
}

TEST_F(KyScriptWidgetTest, RadioButtonsOfAnExclusiveGroupTurnEachOtherOff)
{
    struct Case
    {
        const char* setup;
        const char* expected;
    };
    // The checked state of the three buttons after the second is checked over the first, and
    // whether selected names the second.
    const Case cases[] = {
        {"bg.exclusive = true;", "false,true,false,true"},
        {"bg.exclusive = false;", "false,true,false,true"},
        {"bg.exclusive = false; bg.radioButtonExclusive = false;", "true,true,false,false"},
    };
    // Each setup runs on a new group before its buttons are made, so the buttons join under the
    // rule being tested.
    for (const Case& c : cases) {
        EXPECT_EQ(text(QStringLiteral("var bg = new ButtonGroup(top); %1"
                                      "var r = [new RadioButton(bg), new RadioButton(bg), new RadioButton(bg)];"
                                      "r[0].checked = true; r[1].checked = true;"
                                      "return [r[0].checked, r[1].checked, r[2].checked, bg.selected === bg.id(r[1])].join();")
                           .arg(QLatin1String(c.setup)))
                      .toStdString(),
                  c.expected)
            << c.setup;
    }
    // A click of the user's does the same, and selected turns a button on.
    share(QStringLiteral("bg"), value(QStringLiteral(
        "var d = top; var bg = new VButtonGroup(d); bg.exclusive = true; bg.a = new RadioButton(bg);"
        "bg.b = new RadioButton(bg); bg.a.text = 'A'; bg.b.text = 'B'; bg.insert(bg.a, 4); bg.insert(bg.b, 5); d.show();"
        "return bg;")));
    QWidget* group = widget(QStringLiteral("bg"));
    // Children are listed in the order they were made, so index 0 is button a with id 4 and index
    // 1 is button b with id 5.
    const QList<QAbstractButton*> buttons = group->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The click is aimed at the round indicator at the left edge, halfway down the button.
    QTest::mouseClick(buttons.at(1), Qt::LeftButton, {}, QPoint(6, buttons.at(1)->height() / 2));
    EXPECT_EQ(text(QStringLiteral("return bg.selected;")), QStringLiteral("5"));
    // Writing selected checks the button with that id, and the group then turns the other one off,
    // as the two checks below confirm on the Qt buttons.
    EXPECT_EQ(text(QStringLiteral("bg.selected = 4; return [bg.selected, bg.a.exclusiveToggle].join();")), QStringLiteral("4,true"));
    EXPECT_TRUE(buttons.at(0)->isChecked());
    EXPECT_FALSE(buttons.at(1)->isChecked());
}

TEST_F(KyScriptWidgetTest, ALabelGivesBackTheBuddyItWasGivenUntilItGoes)
{
    // The line edit is stored on the label as le, which keeps its wrapper reachable for the
    // identity check in the next script.
    share(QStringLiteral("l"), value(QStringLiteral("var d = top; var l = new Label(d); l.text = '&Name'; l.le = new LineEdit(d); return l;")));
    // setBuddy() without an argument removes the buddy. join writes null as nothing, so the result
    // reads as empty, true, empty.
    EXPECT_EQ(text(QStringLiteral("var a = [l.buddy()]; l.setBuddy(l.le); a.push(l.buddy() === l.le); l.setBuddy();"
                                  "a.push(l.buddy()); return a.join();")),
              QStringLiteral(",true,"));
    auto* label = qobject_cast<QLabel*>(widget(QStringLiteral("l")));
    EXPECT_EQ(label->buddy(), nullptr);
    // A buddy the script let go of is not handed out again; the widget stays the label's buddy.
    EXPECT_EQ(text(QStringLiteral("l.setBuddy(new LineEdit(l)); return l.buddy() !== null;")), QStringLiteral("true"));
    // The new line edit was stored under no name, so a label that held its buddy's wrapper would
    // keep it alive through these collections.
    for (int i = 0; i < 3; ++i)
        collect();
    EXPECT_EQ(text(QStringLiteral("return l.buddy();")), QStringLiteral("null"));
    EXPECT_NE(label->buddy(), nullptr);
    EXPECT_EQ(text(QStringLiteral("l.clear(); return l.text === '' && l.text.length === 0;")), QStringLiteral("true"));
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(KyScriptWidgetTest, TextWidgetsForwardToTheirWidgets)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // Selecting by word from the start of hello world takes the space too, and two more characters
    // give hello wo. Text set by code leaves modified false, and text past maxLength is cut.
    // Removing combo item 0 keeps two current, while removing item 9 does nothing. Without a
    // selection the text edit answers -1 for each position. Its length counts the break between
    // paragraphs, so ab and cd make 5.
    const Case cases[] = {
        {"var e = new LineEdit(p); e.text = 'hello'; e.cursorPosition = 0; e.cursorForward(true);"
         "return [e.selectionStart(), e.selectedText(), e.hasSelectedText()].join();",
         "0,h,true"},
        {"var e = new LineEdit(p); e.text = 'hello'; return [e.selectionStart(), e.modified].join();", "-1,false"},
        {"var e = new LineEdit(p); e.text = 'hello world'; e.home(false); e.cursorWordForward(true);"
         "e.cursorForward(true, 2); return e.selectedText();",
         "hello wo"},
        {"var e = new LineEdit(p); e.maxLength = 3; e.text = 'abcdef'; return e.text;", "abc"},
        {"var c = new ComboBox(p); c.insertItem('one'); c.insertItem('two'); c.insertItem('three');"
         "return [c.count, c.text(0), c.text(1), c.text(2), c.text(5) === ''].join();",
         "3,one,two,three,true"},
        {"var c = new ComboBox(p); c.insertItem('one'); c.insertItem('two'); c.currentText = 'two';"
         "var a = [c.currentItem]; c.removeItem(0); c.removeItem(9); return a.concat([c.count, c.currentText]).join();",
         "1,1,two"},
        {"var t = new TextEdit(p); t.text = 'first\\nsecond';"
         "return [t.selectionParaStart(), t.selectionIndexStart(), t.selectionParaEnd(), t.selectionIndexEnd(),"
         " t.hasSelectedText(), t.paragraphs, t.paragraphText(1), t.paragraphText(7) === ''].join();",
         "-1,-1,-1,-1,false,2,second,true"},
        {"var t = new TextEdit(p); t.text = 'ab'; t.append('cd'); return [t.paragraphs, t.length, t.text].join('|');",
         "2|5|ab\ncd"},
    };
    // The doubled backslash in a case reaches the script as an escape, because a raw line break
    // inside a quoted script string is a syntax error.
    for (const Case& c : cases)
        EXPECT_EQ(text(QStringLiteral("var p = top;\n") + QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
}

TEST_F(KyScriptWidgetTest, ATextBrowserAnswersEveryTextEditMemberAndItsOwn)
{
    QStringList names;
    // The names come from the meta object, so a public member later added to KyTextEdit is checked
    // here without touching the test. Starting at the offsets leaves out what its base classes
    // declare.
    const QMetaObject& edit = KyTextEdit::staticMetaObject;
    for (int i = edit.methodOffset(); i < edit.methodCount(); ++i) {
        if (edit.method(i).access() == QMetaMethod::Public)
            names << QString::fromLatin1(edit.method(i).name());
    }
    for (int i = edit.propertyOffset(); i < edit.propertyCount(); ++i)
        names << QString::fromLatin1(edit.property(i).name());
    names << QStringLiteral("backward") << QStringLiteral("forward") << QStringLiteral("home") << QStringLiteral("reload")
          << QStringLiteral("source") << QStringLiteral("linkClicked");
    // Overloads and methods with default arguments appear several times under one name in the meta
    // object.
    names.removeDuplicates();
    // A list that came out nearly empty would let the loop pass without checking much.
    ASSERT_GT(names.size(), 20);
    share(QStringLiteral("pair"), value(QStringLiteral("return [new TextEdit(top), new TextBrowser(top)];")));
    for (const QString& name : std::as_const(names)) {
        // The browser must have each name. Where the text edit has it too, both must be of the
        // same script type; names that belong to the browser alone are undefined on the text edit
        // and pass by the first half.
        EXPECT_EQ(text(QStringLiteral("var b = pair[1]; return typeof b['%1'] !== 'undefined'"
                                      " && (typeof pair[0]['%1'] === 'undefined' || typeof pair[0]['%1'] === typeof b['%1']);")
                           .arg(name)),
                  QStringLiteral("true"))
            << name.toStdString();
    }
    // Having a member isn't the same as its working, so a few inherited ones are used on the
    // browser as well.
    EXPECT_EQ(text(QStringLiteral("var b = pair[1]; b.text = 'one\\ntwo'; b.bold = true;"
                                  "return [b.paragraphs, b.paragraphText(0), b.bold, b.source === ''].join();")),
              QStringLiteral("2,one,true,true"));
}
