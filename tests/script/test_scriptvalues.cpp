// Sliders, the colour swatch and the value and container widgets as scripts see them.
#include "kyscripttest.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTimeEdit>

// Runs short scripts that create wrapped input and container widgets, then compares what the
// scripts read back, mostly joined into one string, with literal expectations. The fixture adds
// nothing to KyScriptUiTest; it only gives these tests their own suite name. Table cases make a
// fresh object in each script, so they don't depend on each other. Where an object must outlive
// one script, share puts it under a name that later scripts use, and those steps only work in the
// order written. The tab, date and splitter tests also reach the Qt widget under the wrapper, so a
// wrapper that merely remembered what was written would fail.
class KyScriptValueTest : public KyScriptUiTest
{
};

TEST_F(KyScriptValueTest, AFloatSliderKeepsSinglePrecision)
{
    struct Case
    {
        const char* write;
        const char* read;
        const char* expected;
    };
    const Case cases[] = {
        {"s.value = 0.1", "s.value", "0.10000000149011612"},
        {"s.value = 1.7", "s.value", "1.7000000476837158"},
        {"s.max = 2.3", "s.max", "2.299999952316284"},
        {"s.min = -0.1", "s.min", "-0.10000000149011612"},
        {"s.sensitivity = 0.3", "s.sensitivity", "0.30000001192092896"},
        {"s.value = 0.5", "s.text", "0.50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(QStringLiteral("var s = new FloatSlider(top); %1; return String(%2);").arg(QLatin1String(c.write), QLatin1String(c.read)))
                      .toStdString(),
                  c.expected)
            << c.write;
    }
    // 0.25 is exact as a float, so it is heard without extra digits. The second write changes
    // nothing and must not be told, which leaves one entry.
    EXPECT_EQ(text(QStringLiteral("var s = new FloatSlider(top); var heard = [];"
                                  "s.valueChanged.connect(function(v) { heard.push(v); }); s.value = 0.25; s.value = 0.25;"
                                  "return heard.join();")),
              QStringLiteral("0.25"));
}

// A write that would leave the minimum equal to or above the maximum is dropped and the old range
// stays. Scripts therefore have to move the far end first.
TEST_F(KyScriptValueTest, AnIntegerSliderTakesOnlyARangeInOrder)
{
    struct Case
    {
        const char* writes;
        const char* expected;
    };
    // A new slider runs from 0 to 1. Writing min 10 first is refused against max 1, so only max 20
    // lands and the result is 0,20; with max first both land. The last case shows that an empty
    // range, 1 to 1, is refused too.
    const Case cases[] = {
        {"s.min = 10; s.max = 20;", "0,20"},
        {"s.max = 20; s.min = 10;", "10,20"},
        {"s.max = -4;", "0,1"},
        {"s.min = 1;", "0,1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(QStringLiteral("var s = new IntSlider(top); %1 return [s.min, s.max].join();").arg(QLatin1String(c.writes)))
                      .toStdString(),
                  c.expected)
            << c.writes;
    }
}

TEST_F(KyScriptValueTest, AClampedSliderKeepsItsValueInTheRangeAndTellsIt)
{
    // The range and the clamping are set before the listener connects, so only the value writes
    // can be heard. 150 is stored and told as 100; the second 150 clamps to the same 100 and stays
    // silent.
    EXPECT_EQ(text(QStringLiteral("var s = new IntSlider(top); s.max = 100; s.clamped = true; var heard = [];"
                                  "s.valueChanged.connect(function(v) { heard.push(v); }); s.value = 150; s.value = 150;"
                                  "return [s.value, s.clamped, heard.join('|')].join();")),
              QStringLiteral("100,true,100"));
    // The indeterminate state is a flag beside the value: 7 can still be read while it is on and
    // after it goes off.
    EXPECT_EQ(text(QStringLiteral("var s = new IntSlider(top); s.max = 10; s.value = 7; var a = [s.indeterminate];"
                                  "s.indeterminate = true; a.push(s.indeterminate, s.value); s.indeterminate = false;"
                                  "return a.concat([s.indeterminate, s.value]).join();")),
              QStringLiteral("false,true,7,false,7"));
    // The properties are written together and read back only afterwards, so a setter that
    // disturbed another one would show.
    EXPECT_EQ(text(QStringLiteral("var s = new IntSlider(top); s.label = 'Size'; s.labelVisible = true; s.textVisible = false;"
                                  "s.textEditable = false; s.displayAsPercent = true; s.sensitivity = 3;"
                                  "return [s.label, s.labelVisible, s.textVisible, s.textEditable, s.displayAsPercent, s.sensitivity].join();")),
              QStringLiteral("Size,true,false,false,true,3"));
}

TEST_F(KyScriptValueTest, AnEnumerationSliderNamesItsChoices)
{
    // Array elements are evaluated from left to right, so count is read after both addItem calls,
    // which return the new indexes 0 and 1. Indexes past either end give an empty string. The text
    // is A before any value is written, because the slider starts on its first choice.
    EXPECT_EQ(text(QStringLiteral("var s = new KyEnumSlider(top); var a = [s.addItem('A'), s.addItem('B'), s.count, s.getItem(1),"
                                  " s.getItem(5) === '', s.getItem(-1) === '', s.text];"
                                  "s.value = 1; a.push(s.text); s.clear(); return a.concat([s.count]).join();")),
              QStringLiteral("0,1,2,B,true,true,A,B,0"));
}

TEST_F(KyScriptValueTest, ANewSwatchIsWhiteAndTellsOnlyARealChange)
{
    // Writing white over the initial white leaves heard at length 0. Only the change to red is
    // told; turning indeterminate on neither adds a signal nor alters the colour.
    EXPECT_EQ(text(QStringLiteral("var s = new KyColorWgt(top); var heard = [];"
                                  "s.colorChanged.connect(function(c) { heard.push(String(c)); }); var a = [String(s.value)];"
                                  "s.value = Color(255, 255, 255); a.push(heard.length); s.value = Color(255, 0, 0);"
                                  "s.indeterminate = true; a.push(s.indeterminate);"
                                  "return a.concat([heard.join('|'), String(s.value)]).join();")),
              QStringLiteral("#ffffff,0,true,#ff0000,#ff0000"));
}

TEST_F(KyScriptValueTest, AnLCDNumberTakesOnlyItsModesAndStyles)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // A refused number leaves the former one in place: mode stays at its initial 1 after 4 and -1,
    // and segmentStyle stays at 1 after 3. The mode constants can be read from the object in more
    // than one spelling, with Hex 0, Oct 2 and BIN 3. intValue rounds, so 2.5 reads as 3.
    const Case cases[] = {
        {"n.mode = 4; n.mode = -1; return n.mode;", "1"},
        {"n.mode = 3; return n.mode;", "3"},
        {"n.mode = n.HEX; var a = n.mode; n.mode = n.Oct; return [a, n.mode, n.Hex, n.BIN].join();", "0,2,0,3"},
        {"n.segmentStyle = 1; n.segmentStyle = 3; return n.segmentStyle;", "1"},
        {"n.segmentStyle = KyLCDNumber.Flat; return n.segmentStyle;", "2"},
        {"n.display(255); n.numDigits = 6; return [n.intValue, n.value, n.numDigits].join();", "255,255,6"},
        {"n.value = 2.5; return [n.value, n.intValue].join();", "2.5,3"},
        {"n.display('12'); return n.intValue;", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(QStringLiteral("var n = new LCDNumber(top); ") + QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
}

TEST_F(KyScriptValueTest, ADialTakesOnlyStepsOfOneOrMore)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // Steps of 0 and -5 are dropped and the former step is kept. The page step is compared with
    // its own first reading, so the test doesn't depend on that default. A value of 80 is pulled
    // down to the maximum, 50.
    const Case cases[] = {
        {"var a = k.lineStep; k.lineStep = 0; k.lineStep = -5; return [a, k.lineStep].join();", "1,1"},
        {"k.lineStep = 5; return k.lineStep;", "5"},
        {"var a = k.pageStep; k.pageStep = 0; k.pageStep = -5; return a === k.pageStep;", "true"},
        {"k.pageStep = 5; return k.pageStep;", "5"},
        {"k.min = 0; k.max = 50; k.value = 80; return [k.value, k.min, k.max].join();", "50,0,50"},
        {"k.wrapping = true; k.notchesVisible = true; k.notchTarget = 7.5;"
         "return [k.wrapping, k.notchesVisible, k.notchTarget, k.tracking].join();",
         "true,true,7.5,true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(QStringLiteral("var k = new Dial(top); ") + QString::fromLatin1(c.code)).toStdString(), c.expected) << c.code;
}

TEST_F(KyScriptValueTest, ATabWidgetAddsThePagesGiven)
{
    share(QStringLiteral("t"), value(QStringLiteral(
        "var t = new TabWidget(top); t.addTab(new Widget(t), 'One'); t.addTab(new Widget(t), 'Two'); return t;")));
    // Without an index insertTab appends, so Three becomes page 2. A null or undefined page is
    // ignored, even with a valid index, and the current page stays 0.
    EXPECT_EQ(text(QStringLiteral("var p = new Label(t); t.insertTab(p, 'Three'); t.addTab(null, 'None');"
                                  "t.insertTab(undefined, 'None', 0); return [t.count, t.currentPage].join();")),
              QStringLiteral("3,0"));
    auto* tabs = qobject_cast<QTabWidget*>(widget(QStringLiteral("t")));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Three"));
    // Inserting at 0 moves the other pages up by one, which puts Three at index 3.
    EXPECT_EQ(text(QStringLiteral("t.insertTab(new Widget(t), 'Zero', 0); t.currentPage = 3; return [t.count, t.currentPage].join();")),
              QStringLiteral("4,3"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Zero"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Three"));
    // A widget cannot be a page of its own tab widget's child.
    EXPECT_EQ(text(QStringLiteral("var inner = new TabWidget(t); t.addTab(inner, 'Inner'); inner.addTab(t, 'Loop');"
                                  "return [t.count, inner.count].join();")),
              QStringLiteral("5,0"));
}

TEST_F(KyScriptValueTest, DateAndTimeEditsKeepTheirRangesAndSeparators)
{
    // The time is written first and read again after the date limits change, because setting the
    // date half of a limit must leave its time half alone. Script months count from 0, so month 4
    // is May.
    EXPECT_EQ(text(QStringLiteral("var e = new KyDateTimeEdit(top); e.timeMin = new Date(2000, 0, 1, 8, 30, 0);"
                                  "var before = e.timeMin.getHours() + ':' + e.timeMin.getMinutes();"
                                  "e.dateMin = new Date(2020, 4, 6); e.dateMax = new Date(2030, 0, 1);"
                                  "return [e.dateMin.getFullYear(), e.dateMin.getMonth(), e.dateMax.getFullYear(), before,"
                                  " e.timeMin.getHours() + ':' + e.timeMin.getMinutes()].join();")),
              QStringLiteral("2020,4,2030,8:30,8:30"));
    share(QStringLiteral("pair"), value(QStringLiteral("return [new DateEdit(top), new TimeEdit(top), new KyDateTimeEdit(top)];")));
    EXPECT_EQ(text(QStringLiteral("pair[0].separator = '-'; pair[1].separator = '.'; pair[2].dateSeparator = '_';"
                                  "pair[2].timeSeparator = ';';"
                                  "return [pair[0].separator, pair[1].separator, pair[2].dateSeparator, pair[2].timeSeparator].join(' ');")),
              QStringLiteral("- . _ ;"));
    // The shared value is an array, so each wrapper is fetched by a script and unwrapped here. The
    // casts also check that each wrapper made the expected Qt class.
    auto* date = qobject_cast<QDateEdit*>(qobject_cast<KyWidget*>(value(QStringLiteral("return pair[0];")).toQObject())->getWidget());
    auto* time = qobject_cast<QTimeEdit*>(qobject_cast<KyWidget*>(value(QStringLiteral("return pair[1];")).toQObject())->getWidget());
    auto* both = qobject_cast<QDateTimeEdit*>(qobject_cast<KyWidget*>(value(QStringLiteral("return pair[2];")).toQObject())->getWidget());
    ASSERT_TRUE(date && time && both);
    date->setDate(QDate(2021, 3, 4));
    time->setTime(QTime(13, 5));
    both->setDateTime(QDateTime(QDate(2021, 3, 4), QTime(13, 5)));
    // What the fields show.
    EXPECT_EQ(date->text().count(QLatin1Char('-')), 2) << date->text().toStdString();
    // The locale may choose a 24-hour or a 12-hour clock, and 13.05 doesn't contain 1.05, so both
    // forms are tried.
    EXPECT_TRUE(time->text().contains(QStringLiteral("13.05")) || time->text().contains(QStringLiteral("1.05"))) << time->text().toStdString();
    EXPECT_EQ(both->text().count(QLatin1Char('_')), 2) << both->text().toStdString();
    EXPECT_TRUE(both->text().contains(QLatin1Char(';'))) << both->text().toStdString();
    // Raising the minimum past the current date moves the date along with it, here from 3 to 10
    // February.
    EXPECT_EQ(text(QStringLiteral("var d = pair[0]; d.date = new Date(2022, 1, 3); d.min = new Date(2022, 1, 10);"
                                  "return [d.date.getDate(), d.min.getDate()].join();")),
              QStringLiteral("10,10"));
}

TEST_F(KyScriptValueTest, ASplitterTakesItsChildrenAsPanes)
{
    // Both children are only given the splitter as parent; no call adds them as panes.
    share(QStringLiteral("s"), value(QStringLiteral("var s = new Splitter(top); new Label(s); new TextEdit(s); return s;")));
    // Orientation takes 0 and 1. The 2 is refused and leaves 1 in place.
    EXPECT_EQ(text(QStringLiteral("var a = [s.orientation]; s.orientation = 1; s.orientation = 2; s.handleWidth = 9;"
                                  "s.childrenCollapsible = false; s.opaqueResize = false;"
                                  "return a.concat([s.orientation, s.handleWidth, s.childrenCollapsible, s.opaqueResize]).join();")),
              QStringLiteral("0,1,9,false,false"));
    auto* splitter = qobject_cast<QSplitter*>(widget(QStringLiteral("s")));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->count(), 2);
    // The script's 1 means vertical, while Qt's own value 1 is horizontal, so the number has to be
    // translated and not passed through.
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
}
