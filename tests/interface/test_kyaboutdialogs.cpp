// The hardware report and the installed plug-ins dialog in a core with an interface: the report
// of this machine's OpenGL and its verdict rules, and the list of loaded and failed libraries.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyurlrecorder.h"

#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "interface/kyabouthardwaredlg.h"
#include "interface/kyaboutpluginsdlg.h"
#include "interface/kyfailedpluginitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypluginitem.h"
#include "interface/kystaticbrowser.h"
#include "opengl/kyopengl.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QTranslator>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

// Starts a core with an interface, runs the body inside core.run and destroys the core on return,
// so files that the core should find at its start have to be in the home before this is called. An
// ASSERT in the body leaves only the body; the rest of the test goes on.
void kyRunInterface(const std::function<void(KyMainWindow*)>& body)
{
    // Without this flag, a run that never came to the lambda would leave the body's checks undone
    // and the test could still pass.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&] {
        ran = true;
        ASSERT_NE(core->getInterface(), nullptr);
        body(core->getInterface());
    }));
    EXPECT_TRUE(ran);
}

// The verdict a feature row of the report gives.
QString kyVerdictOf(const QString& report, const QString& label)
{
    // The label has to fill the whole text between two tags, so "Pixel Buffer" does not stop at
    // "Pixel Buffer Size", nor "Number of Texture Units" at the heading that ends with a colon.
    // The first such place in the report counts.
    const qsizetype at = report.indexOf(QLatin1Char('>') + label + QLatin1Char('<'));
    if (at < 0)
        return QStringLiteral("no row");
    // The value runs from the first td tag after the label to the next br tag, and 4 is the length
    // of the opening td tag. With the cell at 100 and the break at 113, mid(104, 9) gives the nine
    // letters of "Supported".
    const qsizetype cell = report.indexOf(QLatin1String("<td>"), at);
    const qsizetype end = report.indexOf(QLatin1String("<br>"), cell);
    QString value = report.mid(cell + 4, end - cell - 4);
    // Links and other tags inside the cell go, but entities are not decoded: an escaped ampersand
    // stays escaped.
    value.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return value;
}

} // namespace

// reportText works on a plain Features value, so these rules are tested without a core or an
// OpenGL context. The version text stays "1.3 Test" while the number changes: 1.2 gives no
// antialiasing, 1.3 and 2.1 give it, so the verdict follows versionNumber and 1.3 itself counts as
// supported.
TEST(KyAboutHardwareDlg, ReportRulesForVersionsPixelBufferAndLimits)
{
    KyAboutHardwareDlg::Features f;
    f.version = QStringLiteral("1.3 Test");
    f.maxTextureSize = 2048;
    f.pixelBufferSupported = true;
    f.pixelBufferWidth = 640;
    f.pixelBufferHeight = 480;
    const struct
    {
        float version;
        bool pixelBufferEnabled;
        const char* antialiasing;
        const char* size;
    } cases[] = {
        {1.3f, false, "Supported", "Not Enabled"},
        {1.2f, true, "Not Supported", "640 x 480"},
        {2.1f, true, "Supported", "640 x 480"},
    };
    for (const auto& c : cases) {
        f.versionNumber = c.version;
        f.pixelBufferEnabled = c.pixelBufferEnabled;
        const QString report = KyAboutHardwareDlg::reportText(f);
        EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Hardware Antialiasing")), QLatin1String(c.antialiasing)) << c.version;
        // The two rows depend on different flags: the buffer's verdict is Supported in all three
        // cases, while its size shows only when the buffer is enabled. In the first case 640 x 480
        // is set and the size row still says Not Enabled.
        EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Pixel Buffer")), QStringLiteral("Supported")) << c.version;
        EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Pixel Buffer Size")), QLatin1String(c.size)) << c.version;
        EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Maximum Texture Size")), QStringLiteral("2048 x 2048"));
        EXPECT_EQ(kyVerdictOf(report, QStringLiteral("MultiTexturing")), QStringLiteral("Not Supported"));
        // Both pixel buffer rows lead to the one explanation.
        EXPECT_EQ(report.count(QLatin1String("href=\"#pbuffers\"")), 2);
        EXPECT_EQ(report.count(QLatin1String("<a name=\"pbuffers\">")), 1);
    }
}

// Marks every text it is asked for, so that what passed through a translation shows.
class KyMarkingTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QStringLiteral("T:") + QLatin1String(source);
    }
    // A translator with no catalogue loaded counts as empty, and installTranslator returns false
    // for an empty one, so the assertion on it would fail without this override.
    bool isEmpty() const override { return false; }
};

TEST(KyAboutHardwareDlg, TheTextureUnitsLabelAndTheVerdictsAreNeverTranslated)
{
    int argc = 1;
    char name[] = "test_interface_help";
    char* argv[] = {name, nullptr};
    // QApplication goes on using argc and argv, so both are declared before it and outlive it. It
    // has to exist before a translator can be installed.
    QApplication app(argc, argv);
    KyMarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    KyAboutHardwareDlg::Features f;
    f.versionNumber = 2.0f;
    f.maxTextureUnits = 8;
    const QString report = KyAboutHardwareDlg::reportText(f);
    QCoreApplication::removeTranslator(&translator);
    // The same words occur twice: the table's label, without a colon, stays untranslated, while
    // the heading of the explanation, with one, is marked.
    EXPECT_TRUE(report.contains(QStringLiteral(">Number of Texture Units<")));
    EXPECT_TRUE(report.contains(QStringLiteral(">T:Maximum Texture Size<")));
    EXPECT_TRUE(report.contains(QStringLiteral(">T:Number of Texture Units:<")));
    // The rows are looked up under their marked labels and the values come back unmarked: the
    // labels went through the translator and the verdicts did not.
    EXPECT_EQ(kyVerdictOf(report, QStringLiteral("T:Hardware Antialiasing")), QStringLiteral("Supported"));
    EXPECT_EQ(kyVerdictOf(report, QStringLiteral("T:Shadow Map")), QStringLiteral("Not Supported"));
    EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Number of Texture Units")), QStringLiteral("8"));
}

TEST(KyAboutHardwareDlg, ReportsTheOpenGLOfTheViewports)
{
    kyRunInterface([](KyMainWindow* window) {
        QString version;
        int maxSize = 0;
        ASSERT_TRUE(KyOpenGL::withContext([&](QOpenGLFunctions* gl) {
            version = QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_VERSION)));
            gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        }));
        // Every string contains the empty one, so without this check the search for the version
        // below would succeed on nothing.
        ASSERT_FALSE(version.isEmpty());
        KyAboutHardwareDlg dialog(window);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Current Hardware Features"));
        EXPECT_GE(dialog.width(), 450);
        EXPECT_GE(dialog.height(), 520);
        auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("HardwareBrowser"));
        ASSERT_NE(browser, nullptr);
        const QString text = browser->toPlainText();
        EXPECT_TRUE(text.contains(version)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1 x %1").arg(maxSize))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Maximum Texture Size:")));
        // No Cancel: Accept, relabelled, is the only way out.
        QStringList shown;
        // The dialog is not shown in this test, so isVisible would be false for every button;
        // isHidden picks out those hidden on their own.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (!button->isHidden() && !button->text().isEmpty())
                shown << button->text();
        EXPECT_EQ(shown, QStringList{QStringLiteral("Ok")});
    });
}

TEST(KyAboutPluginsDlg, ListsLoadedThenFailedLibrariesAndShowsTheChosenOne)
{
    // All three files are written before the core is made, because the counts of loaded and failed
    // libraries are read as soon as the body starts. The text file named broken.so is no library
    // and gives the one failure.
    const QString plugins = KyAppTest::home() + QStringLiteral("/plugins");
    for (const char* name : {"A.so", "b.so"})
        ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_PLUGIN_DIR) + QStringLiteral("/") + QLatin1String(name),
                                         plugins + QLatin1Char('/') + QLatin1String(name)));
    ASSERT_TRUE(KyTestHome::writeFile(plugins + QStringLiteral("/broken.so"), "no library\n"));
    kyRunInterface([&](KyMainWindow* window) {
        ASSERT_EQ(kyApp->getNumPlugins(), 2);
        ASSERT_EQ(kyApp->getNumFailedPlugins(), 1);
        KyAboutPluginsDlg dialog(window);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Installed Plugins"));
        EXPECT_GE(dialog.width(), 500);
        EXPECT_GE(dialog.height(), 500);
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("InstalledPluginsList"));
        auto* info = dialog.findChild<KyStaticBrowser*>(QStringLiteral("InstalledPluginsInfo"));
        ASSERT_TRUE(list && info);
        EXPECT_TRUE(info->getAutoFollowLinks());
        ASSERT_EQ(list->topLevelItemCount(), 3);
        QStringList rows;
        for (int i = 0; i < 3; ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // Joins state, file name and plug-in name with bars, so order and columns are compared
            // in one go. The failed library has no plug-in name and its row ends in a bar.
            rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
        }
        EXPECT_EQ(rows, QStringList({QStringLiteral("Loaded|A.so|A"), QStringLiteral("Loaded|b.so|b"),
                                     QStringLiteral("Failed|broken.so|")}));
        EXPECT_EQ(list->currentItem(), nullptr);
        EXPECT_TRUE(info->getText().isEmpty());

        list->setCurrentItem(list->topLevelItem(2));
        EXPECT_EQ(list->topLevelItem(2)->type(), KyFailedPluginItem::Type);
        const QString failed = info->getText();
        EXPECT_TRUE(failed.contains(QStringLiteral("Plugin failed to load!")));
        EXPECT_TRUE(failed.contains(QStringLiteral("<td width=\"95%\">%1</td>").arg(plugins + QStringLiteral("/broken.so"))));
        EXPECT_TRUE(failed.contains(QStringLiteral("<td width=\"95%\">%1</td>").arg(kyApp->getFailedPluginReason(0))));

        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_EQ(list->topLevelItem(0)->type(), KyPluginItem::Type);
        const KyPlugin* a = kyApp->getPlugin(0);
        const QString loaded = info->getText();
        const QString row = QStringLiteral("<tr><td width=\"5%\"><B>%1</B></td><td width=\"95%\">%2</td></tr>");
        for (const auto& [label, value] : {std::pair{"Filename:", a->getFilename()}, std::pair{"Plugin:", a->getName()},
                                           std::pair{"Author:", a->getAuthor()},
                                           std::pair{"Version:", a->getVersionString()}}) {
            EXPECT_EQ(loaded.count(QLatin1String(label)), 1) << label;
            // Both values go in with one arg call, so a percent sign and digit in a file name or
            // author would not be taken for a marker.
            EXPECT_TRUE(loaded.contains(row.arg(QLatin1String(label), value))) << label;
        }
        EXPECT_TRUE(loaded.endsWith(QStringLiteral("<hr>%1</td></tr></table>").arg(a->getDescription())));
    });
}

namespace {

// A plug-in description whose texts look like markup.
class KyMarkupPlugin : public KyPlugin
{
public:
    // Name, author and description all hold characters that HTML would interpret, and the
    // description has one javascript and one https link. The version is packed one byte to a part:
    // 0x01, 0x03, 0x00 and 0x01 are expected on the page as 1.3.0.1.
    KyMarkupPlugin()
        : KyPlugin(QStringLiteral("<b>x</b>"), QStringLiteral("a&b"),
                   QStringLiteral("Made <i>here</i>: <a href=\"javascript:alert(1)\">bad</a> "
                                  "<a href=\"https://example.invalid/p\">good</a>"),
                   0x01030001)
    {
        setFileName(QStringLiteral("/plugins/<b>m&.so"));
    }
};

} // namespace

TEST(KyAboutPluginsDlg, PluginTextsShowLiterallyAndOnlyTheDescriptionIsRichText)
{
    kyRunInterface([&](KyMainWindow* window) {
        // Declared before the dialog, the recorder and the plug-in outlive it: the item below is
        // given the plug-in's address, and the dialog goes first when the body ends.
        KyUrlRecorder recorder;
        KyMarkupPlugin plugin;
        KyAboutPluginsDlg dialog(window);
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("InstalledPluginsList"));
        auto* info = dialog.findChild<KyStaticBrowser*>(QStringLiteral("InstalledPluginsInfo"));
        ASSERT_TRUE(list && info);
        auto* item = new KyPluginItem(list, &plugin);
        EXPECT_EQ(item->text(1), QStringLiteral("<b>m&.so"));
        EXPECT_EQ(item->text(2), QStringLiteral("<b>x</b>"));
        list->setCurrentItem(item);
        // Plain text is what remains after the page has been read as HTML. Had the name not been
        // escaped, its b tags would be gone and only x would be left, so finding them here proves
        // that they were shown as text.
        const QString shown = info->toPlainText();
        for (const char* literal : {"<b>x</b>", "a&b", "/plugins/<b>m&.so", "1.3.0.1"})
            EXPECT_TRUE(shown.contains(QLatin1String(literal))) << literal << "\n" << shown.toStdString();
        // The description's markup is read as markup.
        EXPECT_TRUE(shown.contains(QStringLiteral("Made here: bad good"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("<i>here</i>")));
        // Emitted by hand in place of clicks on the two links. The recorder also handles the
        // javascript scheme, so if that address were passed to the desktop it would turn up in the
        // list; only the https one may.
        emit info->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        emit info->anchorClicked(QUrl(QStringLiteral("https://example.invalid/p")));
        EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("https://example.invalid/p")});

        // A failed library's name and reason are shown as they are.
        auto* failed = new KyFailedPluginItem(list, QStringLiteral("/plugins/<b>f</b>.so"), QStringLiteral("x < y & z"));
        list->setCurrentItem(failed);
        EXPECT_TRUE(info->toPlainText().contains(QStringLiteral("/plugins/<b>f</b>.so")));
        EXPECT_TRUE(info->toPlainText().contains(QStringLiteral("x < y & z")));
        // Deleting an item takes it out of its tree, so the list does not delete it a second time
        // with the dialog.
        delete item;
        delete failed;
    });
}

TEST(KyAboutHardwareDlg, OpenGLStringsAreShownAsTheyCome)
{
    KyAboutHardwareDlg::Features f;
    f.version = QStringLiteral("4.5 <b>Mesa</b>");
    f.vendor = QStringLiteral("A&B");
    const QString report = KyAboutHardwareDlg::reportText(f);
    EXPECT_TRUE(report.contains(QStringLiteral("4.5 &lt;b&gt;Mesa&lt;/b&gt;")));
    EXPECT_TRUE(report.contains(QStringLiteral(">A&amp;B<")));
    EXPECT_FALSE(report.contains(QStringLiteral("<b>Mesa")));
}

namespace {

// The value a text row or a limit row of the report shows, without its markup.
QString kyReportValue(const QString& report, const QString& label)
{
    return kyVerdictOf(report, label).trimmed();
}

} // namespace

TEST(KyAboutHardwareDlg, TheReportAgreesWithGlxinfoOnTheCompatibilityProfile)
{
    QProcess glxinfo;
    glxinfo.start(QStringLiteral("glxinfo"), {QStringLiteral("-l")});
    ASSERT_TRUE(glxinfo.waitForFinished(60000));
    ASSERT_EQ(glxinfo.exitCode(), 0);
    // The lines of the compatibility profile: those without "core profile" in their name, and
    // the limits below "OpenGL limits:".
    QMap<QString, QString> expected;
    bool limits = false;
    for (const QString& line : QString::fromUtf8(glxinfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The match is tied to the start of the line, so "OpenGL core profile version string: " is
        // passed over. The whole prefix, colon and space included, is the map's key, and mid cuts
        // it off the value.
        for (const char* key : {"OpenGL version string: ", "OpenGL vendor string: ", "OpenGL renderer string: "})
            if (line.startsWith(QLatin1String(key)))
                expected[QLatin1String(key)] = line.mid(int(qstrlen(key)));
        // Each heading that ends in "limits:" sets the flag anew: "OpenGL limits:" turns it on and
        // "OpenGL core profile limits:" turns it off, so only lines under the first are read.
        if (line.endsWith(QLatin1String("limits:")))
            limits = line == QStringLiteral("OpenGL limits:");
        // The equals sign belongs to the match so that a longer name with the same beginning is
        // not taken. A line "GL_MAX_LIGHTS = 8" gives "8": what follows the sign, trimmed.
        for (const char* key : {"GL_MAX_LIGHTS", "GL_MAX_TEXTURE_UNITS_ARB", "GL_MAX_TEXTURE_SIZE"})
            if (limits && line.trimmed().startsWith(QLatin1String(key) + QStringLiteral(" = ")))
                expected[QLatin1String(key)] = line.section(QLatin1Char('='), 1).trimmed();
    }
    // Three strings and three limits. Stopping here keeps a line that glxinfo did not print from
    // being compared as an empty value, and the message lists the keys that were found.
    ASSERT_EQ(expected.size(), 6) << QStringList(expected.keys()).join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(expected.value(QStringLiteral("OpenGL version string: ")).contains(QStringLiteral("Compatibility")));

    kyRunInterface([&](KyMainWindow*) {
        // Built at once, before any viewport has drawn.
        const QString report = KyAboutHardwareDlg::reportText(KyAboutHardwareDlg::currentFeatures());
        EXPECT_EQ(kyReportValue(report, QStringLiteral("Current OpenGL Version:")),
                  expected.value(QStringLiteral("OpenGL version string: ")));
        EXPECT_EQ(kyReportValue(report, QStringLiteral("OpenGL Provider:")),
                  expected.value(QStringLiteral("OpenGL vendor string: ")));
        EXPECT_EQ(kyReportValue(report, QStringLiteral("Hardware:")), expected.value(QStringLiteral("OpenGL renderer string: ")));
        EXPECT_EQ(kyReportValue(report, QStringLiteral("Maximum Number of Lights")), expected.value(QStringLiteral("GL_MAX_LIGHTS")));
        EXPECT_EQ(kyReportValue(report, QStringLiteral("Number of Texture Units")),
                  expected.value(QStringLiteral("GL_MAX_TEXTURE_UNITS_ARB")));
        const QString size = expected.value(QStringLiteral("GL_MAX_TEXTURE_SIZE"));
        EXPECT_EQ(kyReportValue(report, QStringLiteral("Maximum Texture Size")), size + QStringLiteral(" x ") + size);
    });
}

TEST(KyAboutHardwareDlg, ACatalogueMadeByLreleaseTranslatesTheLabelsButNotTheUnitsOrVerdicts)
{
    const QString folder = KyAppTest::home() + QStringLiteral("/translation");
    QDir().mkpath(folder);
    // The first entry shows that the catalogue is in use. The other three give translations for
    // texts that have to stay English, so their absence from the report means that they were not
    // looked up, not that no translation existed.
    const QString entries[][2] = {{QStringLiteral("Hardware:"), QStringLiteral("Grafikkarte:")},
                                  {QStringLiteral("Number of Texture Units"), QStringLiteral("Texturen")},
                                  {QStringLiteral("Supported"), QStringLiteral("Ja")},
                                  {QStringLiteral("Not Supported"), QStringLiteral("Nein")}};
    // The context has to carry the class's name, because tr looks a text up under it; with another
    // name no entry would be found.
    QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
                                "language=\"de_DE\">\n<context>\n    <name>KyAboutHardwareDlg</name>\n");
    for (const auto& e : entries)
        ts += QStringLiteral("    <message>\n        <source>%1</source>\n        <translation>%2</translation>\n    "
                             "</message>\n")
                  .arg(e[0], e[1]);
    ts += QStringLiteral("</context>\n</TS>\n");
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/hw_de.ts"), ts.toUtf8()));
    QProcess lrelease;
    lrelease.start(QStringLiteral("/usr/lib/qt6/bin/lrelease"),
                   {QStringLiteral("-silent"), folder + QStringLiteral("/hw_de.ts"), QStringLiteral("-qm"),
                    folder + QStringLiteral("/hw_de.qm")});
    ASSERT_TRUE(lrelease.waitForFinished(60000));
    ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();

    int argc = 1;
    char name[] = "test_interface_help";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTranslator translator;
    ASSERT_TRUE(translator.load(folder + QStringLiteral("/hw_de.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    KyAboutHardwareDlg::Features f;
    f.versionNumber = 2.0f;
    f.renderer = QStringLiteral("llvmpipe");
    f.maxTextureUnits = 8;
    const QString report = KyAboutHardwareDlg::reportText(f);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(report.contains(QStringLiteral("<b>Grafikkarte:</b>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<b>Hardware:</b>")));
    EXPECT_EQ(kyReportValue(report, QStringLiteral("Number of Texture Units")), QStringLiteral("8"));
    EXPECT_FALSE(report.contains(QStringLiteral("Texturen")));
    EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Hardware Antialiasing")), QStringLiteral("Supported"));
    EXPECT_EQ(kyVerdictOf(report, QStringLiteral("Shadow Map")), QStringLiteral("Not Supported"));
    EXPECT_FALSE(report.contains(QStringLiteral(">Ja<")));
    EXPECT_FALSE(report.contains(QStringLiteral(">Nein<")));
}

// The texts are compared to the last character and in this order, so a change of wording or order
// in the dialog has to be repeated here. Default features are enough, since the expected texts
// depend on no feature value.
TEST(KyAboutHardwareDlg, TheEightExplanationsFollowTheTableUnderTheirAnchors)
{
    const struct
    {
        const char* anchor;
        const char* heading;
        const char* text;
    } explained[] = {
        {"multitex", "MultiTexturing Support:",
         "MultiTexturing support is necessary for KAV Studio to display objects that have more than one image map "
         "applied in the 3D view. For example, if a material has a texture map applied and a transparency map "
         "applied, multitexturing is required to display the material correctly - if it is not available only one "
         "of the maps will be applied."},
        {"shadow", "Shadow Map Support:",
         "Shadow Map support is necessary for rendering and applying shadow maps in hardware renders. If this "
         "feature is not supported on your hardware, no shadows will be rendered in the hardware render."},
        {"antialias", "Hardware Antialiasing support:",
         "Hardware Antialiasing - also called MultiSampling - performs antialising on the graphics card. If enabled, "
         "both the interactive viewports and hardware renders will be antialiased by the hardware."},
        {"shading", "OpenGL Shading Language (GLSL) support:",
         "GLSL support is necessary for view and render styles that use OpenGL shaders. For example, the Cartoon "
         "display style, and the Default material harware render shader. These features will not be available if "
         "your hardware does not support GLSL."},
        {"pbuffers", "Pixel Buffer support:",
         "Pixel Buffer support allows off screen rendering to a buffer up to the maximum texture size on the video "
         "card. KAV Studio uses this feature for improved shadows in hardware renders, generating large hardware "
         "renders, etc. If your hardware supports this feature you will see improved performance in these areas."},
        {"maxlights", "Maximum Number of Lights:",
         "This number is the maximum number of lights that can be active in the OpenGL view at a given time. If you "
         "add more than this number of lights to the scene, they will not contribute to the lighting in the "
         "interactive view. They will however contribute to lighting in rendered images."},
        {"maxtexunits", "Number of Texture Units:",
         "The maximum number of texture units that can be active on the card. This is the maximum number of images "
         "that can be used when drawing a single material. For example, a texture map would require a unit, a "
         "transparency map would require a unit, a shadow map would require a unit, and a bump map would require a "
         "unit - totalling 4 texture units - if your card supports less than this number, than some of these maps "
         "will not be applied in the interactive view, or hardware renders."},
        {"maxtexsize", "Maximum Texture Size:",
         "This is the maximum size for texture images stored on the card. Maps that are larger than this must be "
         "resampled down to be applied in the interactive view and hardware renders. A larger number means that "
         "texture, transparency, and shadow detail will be better in the interactive view and hardware renders."},
    };
    const QString report = KyAboutHardwareDlg::reportText(KyAboutHardwareDlg::Features());
    // After the table, each block in turn, and nothing after the last.
    qsizetype at = report.indexOf(QLatin1String("</table>"));
    ASSERT_GE(at, 0);
    // Eight is the length of the closing table tag: found at 1200, it makes the first block begin
    // at 1208.
    at += 8;
    for (const auto& e : explained) {
        const QString block = QStringLiteral("<br><br><a name=\"%1\"></a><b><u>%2</b></u><br>%3")
                                  .arg(QLatin1String(e.anchor), QLatin1String(e.heading), QLatin1String(e.text));
        // Compares at an exact position instead of searching, so extra text between two blocks
        // fails as well. The position moves on by the expected length even after a mismatch, so
        // one wrong length can make the following blocks fail too.
        EXPECT_EQ(report.mid(at, block.size()), block) << e.anchor;
        at += block.size();
    }
    EXPECT_EQ(at, report.size());
}

TEST(KyAboutHardwareDlg, BothPixelBufferLinksScrollToThePixelBufferExplanation)
{
    kyRunInterface([](KyMainWindow* window) {
        KyAboutHardwareDlg dialog(window);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("HardwareBrowser"));
        ASSERT_NE(browser, nullptr);
        QScrollBar* bar = browser->verticalScrollBar();
        // With the whole report in view nothing could scroll, and every link would leave the bar
        // at 0.
        ASSERT_GT(bar->maximum(), 0) << "the report is longer than its browser";
        // Where following the link of a feature's label leaves the report, clicked as a user does.
        const auto follow = [&](const QString& label) {
            bar->setValue(0);
            // The label's words may also stand in plain text, so the search goes on from each hit
            // until one is a link. charFormat describes the character before the cursor, which
            // after a find is the last one of the match. When no hit is left the cursor is null
            // and the loop ends.
            QTextCursor found = browser->document()->find(label);
            while (!found.isNull() && !found.charFormat().isAnchor())
                found = browser->document()->find(label, found);
            // The lambda returns a value, so ASSERT, which returns without one, cannot be used
            // here.
            EXPECT_FALSE(found.isNull()) << label.toStdString();
            // Drops the selection and puts the cursor one character into the link, so that the
            // rectangle's centre, where the click goes, lies on the link and not at its edge.
            found.setPosition(found.selectionStart() + 1);
            const QPoint point = browser->cursorRect(found).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            QCoreApplication::processEvents();
            return bar->value();
        };
        const QTextCursor heading = browser->document()->find(QStringLiteral("Pixel Buffer support:"));
        ASSERT_FALSE(heading.isNull());
        const int size = follow(QStringLiteral("Pixel Buffer Size"));
        // The explanation's heading is at the top of the browser, or the report at its end.
        const int top = browser->cursorRect(heading).top();
        if (size < bar->maximum())
            EXPECT_LE(std::abs(top), 30) << top;
        else
            EXPECT_GE(top, -30) << top;
        EXPECT_LT(top, browser->viewport()->height() / 2);
        const int buffer = follow(QStringLiteral("Pixel Buffer"));
        // Two links that did nothing would both leave 0 and pass as equal, so the value has to be
        // above 0.
        EXPECT_GT(size, 0);
        EXPECT_EQ(buffer, size);
        // Another link goes elsewhere.
        EXPECT_NE(follow(QStringLiteral("MultiTexturing")), size);
    });
}

TEST(KyAboutDialogs, ThePluginsDialogCanBeResizedAndTheHardwareReportCannot)
{
    kyRunInterface([](KyMainWindow* window) {
        KyAboutPluginsDlg plugins(window);
        KyAboutHardwareDlg hardware(window);
        const struct
        {
            QDialog* dialog;
            bool resizable;
        } cases[] = {{&plugins, true}, {&hardware, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.dialog->windowTitle().toStdString());
            c.dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.dialog));
            const QSize first = c.dialog->size();
            const QSize larger = first + QSize(150, 120);
            // A dialog of fixed size has equal minimum and maximum sizes, and resize keeps within
            // them, so its size stays as it was and the comparison below comes out false, as the
            // table expects.
            c.dialog->resize(larger);
            QCoreApplication::processEvents();
            EXPECT_EQ(c.dialog->size() == larger, c.resizable);
            EXPECT_EQ(c.dialog->minimumSize() != c.dialog->maximumSize(), c.resizable);
            if (c.resizable) {
                // Smaller again, down to the least size it was given.
                c.dialog->resize(500, 500);
                QCoreApplication::processEvents();
                // resize does not go below the layout's minimum, so each side is the larger of 500
                // and the hint: a hint of 520 x 300 would give 520 x 500.
                EXPECT_EQ(c.dialog->size(), QSize(500, 500).expandedTo(c.dialog->minimumSizeHint()));
            }
            c.dialog->hide();
        }
    });
}
