// Settings lists: typed entries, conversions and the XML forms, read back by xmllint.
#include "base/kyfileiosettings.h"
#include "base/kypropertysettings.h"
#include "base/kysettings.h"

#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtXml/QDomDocument>

namespace {

// xmllint's answer to an XPath expression over the text, as a string.
QString kySettingsXPath(const QString& xml, const QString& expression)
{
    const QString path = KyTestHome::path() + QStringLiteral("/settings.xml");
    KyTestHome::writeFile(path, xml.toUtf8());
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, path});
    if (!xmllint.waitForFinished(20000) || xmllint.exitCode() != 0)
        return QStringLiteral("<xmllint failed: %1>").arg(QString::fromUtf8(xmllint.readAllStandardError()));
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(KySettings, ValuesReadAsOtherTypes)
{
    KySettings list;
    list.setIntValue(QStringLiteral("Count"), 3);
    EXPECT_EQ(list.getStringValue(QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_TRUE(list.getBoolValue(QStringLiteral("Count")));
    EXPECT_EQ(list.getFloatValue(QStringLiteral("Count")), 3.0);
    list.setBoolValue(QStringLiteral("Count"), false);
    EXPECT_EQ(list.getNumValues(), 1) << "one key, one entry";
    EXPECT_EQ(list.getValueType(0), KySettings::BoolValue);
    EXPECT_EQ(list.getValue(0), QStringLiteral("no"));
    EXPECT_EQ(list.getIntValue(QStringLiteral("Count"), 7), 0);

    struct
    {
        const char* text;
        bool asBool;
        int asInt;
        double asFloat;
    } const strings[] = {{"Yes", false, 0, 0.0},
                         {"yes", true, 0, 0.0},
                         {"42", false, 42, 42.0},
                         {"2.5", false, 0, 2.5},
                         {"junk", false, 0, 0.0}};
    for (const auto& s : strings) {
        list.setStringValue(QStringLiteral("Text"), QString::fromLatin1(s.text));
        EXPECT_EQ(list.getBoolValue(QStringLiteral("Text"), true), s.asBool) << s.text;
        EXPECT_EQ(list.getIntValue(QStringLiteral("Text"), 5), s.asInt) << s.text;
        EXPECT_EQ(list.getFloatValue(QStringLiteral("Text"), 5), s.asFloat) << s.text;
    }

    struct
    {
        double value;
        const char* text;
        int asInt;
    } const floats[] = {{0.1, "0.1", 0}, {1234567.0, "1.23457e+06", 1234567}, {-2.75, "-2.75", -2},
                        {0.0, "0", 0}};
    for (const auto& f : floats) {
        KySettings one;
        one.setFloatValue(QStringLiteral("F"), f.value);
        EXPECT_EQ(one.getValue(0), QString::fromLatin1(f.text));
        EXPECT_EQ(one.getIntValue(QStringLiteral("F")), f.asInt);
        EXPECT_EQ(one.getBoolValue(QStringLiteral("F"), true), f.value != 0.0);
        EXPECT_EQ(one.getFloatValue(QStringLiteral("F")), double(float(f.value)));
    }

    EXPECT_EQ(list.getStringValue(QStringLiteral("Absent"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(list.getIntValue(QStringLiteral("Absent"), -9), -9);
}

TEST(KySettings, FloatPrecisionOfNewAndExistingEntries)
{
    KySettings list;
    list.setFloatValue(QStringLiteral("F"), 0.1);
    EXPECT_EQ(list.getStringValue(QStringLiteral("F")), QStringLiteral("0.1"));
    list.setFloatValue(QStringLiteral("F"), 0.1);
    // An existing entry holds the single-precision value: 0.100000001490116...
    EXPECT_EQ(list.getValue(0), QStringLiteral("0.1"));
    list.setFloatValue(QStringLiteral("F"), 1.0 / 3.0);
    EXPECT_EQ(list.getFloatValue(QStringLiteral("F")), double(float(1.0 / 3.0)));
}

TEST(KySettings, IndexOutOfRangeWarnsWithTheGetKeyText)
{
    KySettings list;
    list.setIntValue(QStringLiteral("A"), 1);
    list.setIntValue(QStringLiteral("B"), 2);
    KyMessageCatcher catcher;
    EXPECT_TRUE(list.getValue(5).isNull());
    EXPECT_TRUE(list.getKey(-1).isNull());
    EXPECT_EQ(list.getValueType(2), KySettings::StringValue);
    EXPECT_EQ(catcher.warnings(), QStringList({"Index out of range in KySettings::getKey()",
                                               "Index out of range in KySettings::getKey()",
                                               "Index out of range in KySettings::getKey()"}));
    EXPECT_EQ(list.getKey(1), QStringLiteral("B"));
}

TEST(KySettings, TextFormAsXmllintSeesIt)
{
    KySettings list;
    list.setIntValue(QStringLiteral("Quality"), 2);
    list.setStringValue(QStringLiteral("Name"), QStringLiteral("hero"));
    const QString text = list.toString();
    EXPECT_FALSE(text.startsWith(QStringLiteral("<?xml"))) << "no declaration";
    EXPECT_EQ(kySettingsXPath(text, QStringLiteral("string(/Settings/Setting[@Key='Quality' and @Type='Int'])")),
              QStringLiteral("2"));
    EXPECT_EQ(kySettingsXPath(text, QStringLiteral("string(/Settings/Setting[@Key='Name']/@Type)")),
              QStringLiteral("String"));
    EXPECT_EQ(kySettingsXPath(text, QStringLiteral("string(/Settings/Setting[@Key='Name'])")),
              QStringLiteral("hero"));
    EXPECT_EQ(kySettingsXPath(text, QStringLiteral("count(/Settings/Setting)")), QStringLiteral("2"));

    KyFileIOSettings back;
    ASSERT_TRUE(back.fromString(text));
    ASSERT_EQ(back.getNumValues(), 2);
    EXPECT_EQ(back.getKey(0), QStringLiteral("Quality"));
    EXPECT_EQ(back.getValueType(0), KySettings::IntValue);
    EXPECT_EQ(back.getIntValue(QStringLiteral("Quality")), 2);
    EXPECT_EQ(back.getValueType(1), KySettings::StringValue);
    EXPECT_EQ(back.getStringValue(QStringLiteral("Name")), QStringLiteral("hero"));
}

TEST(KySettings, ReadingTheTextFormMergesAndFallsBack)
{
    KySettings source;
    source.setFloatValue(QStringLiteral("Big"), 1234567.0);
    source.setBoolValue(QStringLiteral("On"), true);
    KyPropertySettings target;
    target.setIntValue(QStringLiteral("On"), 9);
    target.setIntValue(QStringLiteral("Kept"), 4);
    ASSERT_TRUE(target.fromString(source.toString()));
    EXPECT_EQ(target.getNumValues(), 3);
    EXPECT_EQ(target.getFloatValue(QStringLiteral("Big")), 1234570.0) << "the six digits of the text";
    EXPECT_EQ(target.getValueType(0), KySettings::BoolValue) << "replaced in place";
    EXPECT_TRUE(target.getBoolValue(QStringLiteral("On")));
    EXPECT_EQ(target.getIntValue(QStringLiteral("Kept")), 4);

    const QString mixed = QStringLiteral(
        "<Settings><!-- note --><Other Key=\"x\">1</Other>"
        "<Setting Key=\"Odd\" Type=\"Colour\">red</Setting>"
        "<Setting Key=\"N\" Type=\"Int\">twelve</Setting>"
        "<Setting Key=\"F\" Type=\"Float\">x1</Setting>"
        "<Setting Key=\"B\" Type=\"Bool\">Yes</Setting>"
        "<Setting Type=\"Int\">5</Setting></Settings>");
    KySettings read;
    ASSERT_TRUE(read.fromString(mixed));
    ASSERT_EQ(read.getNumValues(), 5);
    EXPECT_EQ(read.getValueType(0), KySettings::StringValue) << "an unknown type is a string";
    EXPECT_EQ(read.getValue(0), QStringLiteral("red"));
    EXPECT_EQ(read.getValueType(1), KySettings::IntValue);
    EXPECT_EQ(read.getIntValue(QStringLiteral("N"), 3), 0) << "an unparsable number is 0";
    EXPECT_EQ(read.getFloatValue(QStringLiteral("F"), 3), 0.0);
    EXPECT_FALSE(read.getBoolValue(QStringLiteral("B"), true));
    EXPECT_TRUE(read.getKey(4).isEmpty());
    EXPECT_EQ(read.getIntValue(QString()), 5);
}

TEST(KySettings, TextThatIsNotASettingsDocumentLeavesTheList)
{
    const char* texts[] = {"<Options><Setting Key=\"A\" Type=\"Int\">1</Setting></Options>",
                           "not xml at all", "<Settings><Setting Key=", ""};
    for (const char* text : texts) {
        KySettings list;
        list.setStringValue(QStringLiteral("A"), QStringLiteral("before"));
        EXPECT_FALSE(list.fromString(QString::fromLatin1(text))) << text;
        ASSERT_EQ(list.getNumValues(), 1) << text;
        EXPECT_EQ(list.getStringValue(QStringLiteral("A")), QStringLiteral("before"));
    }
}

TEST(KySettings, DomFormInsideAnotherDocument)
{
    KySettings list;
    list.setBoolValue(QStringLiteral("Docked"), true);
    list.setFloatValue(QStringLiteral("Width"), 0.25);
    QDomDocument doc;
    QDomElement pane = doc.createElement(QStringLiteral("Pane"));
    doc.appendChild(pane);
    list.toDOM(doc, pane);
    const QDomElement first = pane.firstChildElement(QStringLiteral("Setting"));
    EXPECT_EQ(first.attribute(QStringLiteral("Key")), QStringLiteral("Docked"));
    EXPECT_EQ(first.attribute(QStringLiteral("Type")), QStringLiteral("Bool"));
    EXPECT_EQ(first.text(), QStringLiteral("yes"));
    EXPECT_EQ(first.nextSiblingElement().attribute(QStringLiteral("Type")), QStringLiteral("Float"));
    KySettings back;
    EXPECT_TRUE(back.fromDOM(pane));
    EXPECT_TRUE(back.getBoolValue(QStringLiteral("Docked")));
    EXPECT_EQ(back.getFloatValue(QStringLiteral("Width")), 0.25);
}
