// The interface file: what it holds, checked by readers outside the program, how it is read back,
// and what survives from one run to the next.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The key comes back as portable text such as "Ctrl+K", so comparisons with literals do not depend
// on the platform's key names. The class must be one that findAction knows, because the result is
// used unchecked. An action without a key gives an empty string.
QString kyKeyOf(const KyActionMgr* mgr, const char* className)
{
    return mgr->findAction(QLatin1String(className))->shortcut().toString(QKeySequence::PortableText);
}

// Reads the written file with python's ElementTree after dropping the one trailing zero byte,
// and answers what a reader outside the program finds there.
const char* const kyOutsideReader = R"PY(
import json, subprocess, sys, tempfile
import xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
out = {'zeroEnd': data.endswith(b'\0') and not data[:-1].endswith(b'\0')}
text = data[:-1]
tmp = tempfile.NamedTemporaryFile(suffix='.xml', delete=False)
tmp.write(text); tmp.close()
out['xmllint'] = subprocess.run(['xmllint', '--noout', tmp.name]).returncode
out['declaration'] = text.lstrip().startswith(b'<?xml')
lines = text.decode('utf-8').split('\n')
out['secondLine'] = lines[1]
out['thirdLine'] = lines[2]
root = ET.fromstring(text)
out['root'] = root.tag
out['version'] = root.get('Version')
out['sections'] = [c.tag for c in root]
main = root.find('MainMenu')
out['mainMenu'] = [main.get('Version'), main.get('Type')]
out['viewAccels'] = [[c.tag, c.get('Accel')] for c in root.find('ViewAccelerators')]
out['actions'] = [[a.get('Class'), a.get('Accel'), a.get('Icon')] for a in root.find('ActionList')]
out['customs'] = [sorted(c.attrib.keys()) for c in root.find('CustomActionList')]
out['customValues'] = [c.attrib for c in root.find('CustomActionList')]
out['toolBars'] = [[b.get('Name'), b.get('Enabled')] for b in root.find('ApplicationToolBars')]
out['paneMenus'] = [sorted(k for k in m.attrib) for m in root.find('PaneMenus')]
out['toolMenus'] = [sorted(k for k in m.attrib) for m in root.find('ViewToolMenus')]
print(json.dumps(out))
)PY";

} // namespace

// Sets up one example of each special case, saves, and lets a separate Python process parse the
// result. The answer returns as JSON and is compared partly with literals and partly with what the
// running window and manager report, so the program's own reader plays no part.
TEST(KyInterfaceFile, TheWrittenFileReadsAsTheFormatFromOutside)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        // Clearing the key of an action that has a default one must leave an empty "Accel" in the
        // file. A missing attribute would not tell a removed key from an untouched one.
        mgr->setAccel(QStringLiteral("KyNewAction"), QString());
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+Shift+O"));
        const QString icon = KyAppTest::home() + QStringLiteral("/icon.png");
        mgr->findAction(QStringLiteral("KyExitAction"))->setIcon(icon);
        // The true makes "a.ks" a file name, so this action is expected with a "File" attribute.
        // The false in the next call makes its text a script, expected under "Script".
        mgr->addCustomAction(QStringLiteral("Runs a file"), QStringLiteral("d1"), QStringLiteral("a.ks"), true,
                             QStringLiteral("Ctrl+Alt+1"), icon);
        // Non-ASCII text goes out as UTF-8, which the outside reader decodes.
        const QString description = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x95");
        mgr->addCustomAction(QStringLiteral("Runs text"), description, QStringLiteral("App.log(1);"), false);
        // One bar is closed and another shown on purpose, so that both values of "Enabled" turn up
        // in the file.
        KyToolBar* closed = window->getPaneMgr()->createToolBar(QStringLiteral("Closed"));
        closed->close();
        // Bars start hidden, and so closed, until a layout shows them.
        window->getPaneMgr()->findToolBar(QStringLiteral("Main"))->show();
        window->getViewportMgr()->setAccelerator(KyViewportMgr::OrbitCamera,
                                                 KyViewportMgr::getAccelerator(QStringLiteral("Ctrl+Alt+RightMB")));
        const QString path = KyAppTest::home() + QStringLiteral("/written.ksx");
        ASSERT_TRUE(mgr->saveInterfaceFile(path));

        // With -c, Python puts the path at sys.argv[1], where the script looks for it. A missing
        // section makes root.find answer None, and looping over that raises an exception. The exit
        // code is then not 0, and the traceback on standard error becomes the failure text.
        const KyProgramRun run = KyTestProgram::runProgram(
            QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kyOutsideReader), path}, {}, 30000);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QJsonObject out = QJsonDocument::fromJson(run.standardOutput.toUtf8()).object();
        // True for exactly one zero byte at the end. With two, the data without its last byte
        // would still end in zero, and the answer would be false.
        EXPECT_TRUE(out[QStringLiteral("zeroEnd")].toBool());
        // Code 0 means that xmllint parsed the text, a second opinion beside ElementTree. The zero
        // byte has been cut off before, since XML does not allow that character.
        EXPECT_EQ(out[QStringLiteral("xmllint")].toInt(), 0);
        EXPECT_FALSE(out[QStringLiteral("declaration")].toBool());
        // The indent is one space per level: none for the root, one for a section, two for an
        // entry. The closing angle bracket is left out of the comparison because attributes may
        // follow.
        EXPECT_TRUE(out[QStringLiteral("secondLine")].toString().startsWith(QStringLiteral(" <ActionList")));
        EXPECT_TRUE(out[QStringLiteral("thirdLine")].toString().startsWith(QStringLiteral("  <Action ")));
        EXPECT_EQ(out[QStringLiteral("root")].toString(), QStringLiteral("KavStudioActionMgr"));
        EXPECT_EQ(out[QStringLiteral("version")].toString(), QStringLiteral("1.2.0.0"));
        // Comparing whole lists checks the order of the sections as well as their names, and an
        // additional section would fail too.
        EXPECT_EQ(out[QStringLiteral("sections")].toVariant().toStringList(),
                  (QStringList{"ActionList", "CustomActionList", "MainMenu", "ApplicationToolBars", "PaneMenus",
                               "ViewToolMenus", "ViewAccelerators"}));
        EXPECT_EQ(out[QStringLiteral("mainMenu")].toVariant().toStringList(), (QStringList{"3", "Custom"}));

        const QJsonArray accels = out[QStringLiteral("viewAccels")].toArray();
        // The order matters: the tag at index i belongs to the view operation with the value i +
        // 1. Index 0, OrbitCameraAccel, is thus compared with operation 1, and a new operation
        // needs its tag at the matching place.
        const QStringList tags = {"OrbitCameraAccel", "RotateCameraAccel", "PanCameraAccel", "DollyCameraAccel",
                                  "BankCameraAccel",  "ZoomDCameraAccel",  "ZoomFCameraAccel"};
        ASSERT_EQ(accels.size(), tags.size());
        for (int i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(accels.at(i).toArray().at(0).toString(), tags.at(i));
            EXPECT_EQ(accels.at(i).toArray().at(1).toString(),
                      window->getViewportMgr()->getAcceleratorString(KyViewportMgr::ViewOperation(i + 1)));
        }
        // The loop compares the file with the manager's own text. This literal also ties both to
        // the accelerator set above, so a wrong text that the two share would still be noticed.
        EXPECT_EQ(accels.at(0).toArray().at(1).toString(), QStringLiteral("Ctrl+Alt+RightMB"));

        // Registered actions in the manager's order; "Accel" only with a key or a removed default.
        const QJsonArray actions = out[QStringLiteral("actions")].toArray();
        // Rows are matched to actions by index below, so the counts must agree before the loop
        // starts.
        ASSERT_EQ(actions.size(), mgr->getNumActions());
        for (int i = 0; i < mgr->getNumActions(); ++i) {
            const KyAction* action = mgr->getAction(i);
            const QJsonArray row = actions.at(i).toArray();
            SCOPED_TRACE(action->metaObject()->className());
            EXPECT_EQ(row.at(0).toString(), QLatin1String(action->metaObject()->className()));
            // An action with a default key but no current one still needs the attribute, written
            // empty. With neither key the attribute is left out, which Python reports as None and
            // JSON as null, so isNull tells absent from empty.
            const bool accel = !action->shortcut().isEmpty() || !action->getDefaultAccel().isEmpty();
            EXPECT_EQ(!row.at(1).isNull(), accel);
            EXPECT_EQ(!row.at(2).isNull(), !action->getIconFile().isEmpty());
        }
        // Finds a row by its class name. Without a match it answers an empty array, whose elements
        // read as undefined, so a missing action shows up as a failed comparison and not as a
        // crash.
        const auto rowOf = [&](const QString& name) {
            for (const QJsonValue& row : actions) {
                if (row.toArray().at(0).toString() == name)
                    return row.toArray();
            }
            return QJsonArray();
        };
        // The fallback "absent" is returned when the value is no string, that is, for a missing
        // attribute or a missing row. A plain toString() would give an empty text there too and
        // hide the difference.
        EXPECT_EQ(rowOf(QStringLiteral("KyNewAction")).at(1).toString(QStringLiteral("absent")), QString());
        EXPECT_EQ(rowOf(QStringLiteral("KyOpenAction")).at(1).toString(), QStringLiteral("Ctrl+Shift+O"));
        EXPECT_EQ(rowOf(QStringLiteral("KyExitAction")).at(2).toString(), icon);

        // The script sorts the attribute names, so their order in the file is not checked, but a
        // missing or additional one fails.
        EXPECT_EQ(out[QStringLiteral("customs")].toArray().at(0).toVariant().toStringList(),
                  (QStringList{"Accel", "Description", "File", "Icon", "Name", "Text"}));
        // This action was added without a key and without an icon, yet both attributes are
        // expected. Unlike registered actions, custom ones write them even when empty.
        EXPECT_EQ(out[QStringLiteral("customs")].toArray().at(1).toVariant().toStringList(),
                  (QStringList{"Accel", "Description", "Icon", "Name", "Script", "Text"}));
        const QJsonObject first = out[QStringLiteral("customValues")].toArray().at(0).toObject();
        // No name was passed to addCustomAction: the manager makes one up, and the first is
        // Custom0 as long as no custom action exists yet.
        EXPECT_EQ(first[QStringLiteral("Name")].toString(), QStringLiteral("Custom0"));
        EXPECT_EQ(first[QStringLiteral("Accel")].toString(), QStringLiteral("Ctrl+Alt+1"));
        EXPECT_EQ(first[QStringLiteral("Text")].toString(), QStringLiteral("Runs a file"));
        // json.dumps escapes what is not ASCII, so the text passes through the process output
        // unharmed whatever the encoding of the terminal. A difference here comes from the file.
        EXPECT_EQ(out[QStringLiteral("customValues")].toArray().at(1).toObject()[QStringLiteral("Description")].toString(),
                  description);

        QStringList bars;
        // Each bar becomes a text such as "Main=On", so that name and state are looked up as a
        // pair. Other bars may be present, hence contains and not a comparison of the whole list.
        for (const QJsonValue& bar : out[QStringLiteral("toolBars")].toArray())
            bars << bar.toArray().at(0).toString() + QLatin1Char('=') + bar.toArray().at(1).toString();
        EXPECT_TRUE(bars.contains(QStringLiteral("Main=On"))) << bars.join(' ').toStdString();
        EXPECT_TRUE(bars.contains(QStringLiteral("Closed=Off"))) << bars.join(' ').toStdString();
        // One menu is expected for each pane, and below one for each view tool, whether or not the
        // user changed it. The loops check just the attributes, not the entries inside the menus.
        EXPECT_EQ(out[QStringLiteral("paneMenus")].toArray().size(), window->getPaneMgr()->getNumPanes());
        for (const QJsonValue& menu : out[QStringLiteral("paneMenus")].toArray())
            EXPECT_EQ(menu.toVariant().toStringList(), (QStringList{"Class", "Type", "Version"}));
        EXPECT_EQ(out[QStringLiteral("toolMenus")].toArray().size(), window->getViewportMgr()->getNumTools());
        for (const QJsonValue& menu : out[QStringLiteral("toolMenus")].toArray())
            EXPECT_EQ(menu.toVariant().toStringList(), (QStringList{"Class", "Type", "Version"}));
        mgr->removeAllCustomActions();
    });
}

namespace {

// One row of the table below: the bytes to load, the result and messages expected from the load,
// and a look at the interface afterwards.
struct KyReadCase
{
    const char* what;
    // Bytes and not a QString, so that a case can end in the zero byte the program writes.
    QByteArray file;
    bool loads;
    // Compared as a whole and in order. An empty list therefore demands that the load prints no
    // debug message at all.
    QStringList debugs;
    std::function<void(KyMainWindow*, KyActionMgr*)> check;
};

const QByteArray kyRoot = "<KavStudioActionMgr Version=\"9\">";
const QByteArray kyEnd = "</KavStudioActionMgr>";

} // namespace

// Each case writes its file over the same path and loads it into an interface just reset to the
// defaults, so the cases do not build on each other and can be reordered.
TEST(KyInterfaceFile, FilesAreReadSectionBySection)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const QString path = KyAppTest::home() + QStringLiteral("/read.ksx");
        // Taken before the first load, as the picture of the default menu. It has to equal what
        // buildDefaultInterface gives, since that is what the loop restores before each case.
        const QString menuBefore = KyActionTest::menuText(mgr->getMenu());
        const auto unchanged = [menuBefore](KyMainWindow*, KyActionMgr* m) {
            EXPECT_EQ(KyActionTest::menuText(m->getMenu()), menuBefore);
            EXPECT_EQ(m->getNumCustomActions(), 0);
        };
        // One case ends its file with the zero byte and the others do not, so both forms must
        // load. The garbage case has the right root name but breaks off inside a tag, so it fails
        // in parsing and not on the name.
        const KyReadCase cases[] = {
            {"another root", "<Other><MainMenu Version=\"3\"/></Other>", false,
             {path + " not a valid Action Manager file."}, unchanged},
            {"garbage", "<KavStudioActionMgr><MainMenu Version=\"3\"", false,
             {path + " not a valid Action Manager file."}, unchanged},
            {"a main menu of an older version gives the default one, and toolbars after it replace the defaults",
             kyRoot + "<MainMenu Version=\"2\"><Action Class=\"KyNewAction\"/></MainMenu>"
                      "<ApplicationToolBars><ToolBar Name=\"Mine\" Enabled=\"On\"><Action Class=\"KyOpenAction\"/>"
                      "<Separator/></ToolBar><ToolBar Name=\"Shut\"/></ApplicationToolBars>" + kyEnd + QByteArray(1, '\0'),
             true, {},
             [menuBefore](KyMainWindow* w, KyActionMgr* m) {
                 // The stored menu holds a lone KyNewAction. Getting the full default text back
                 // shows that its entries were ignored because of version 2.
                 EXPECT_EQ(KyActionTest::menuText(m->getMenu()), menuBefore);
                 KyPaneMgr* panes = w->getPaneMgr();
                 // Exactly two: the default bars are gone, not merely joined by those of the file.
                 ASSERT_EQ(panes->getNumToolBars(), 2);
                 EXPECT_EQ(KyActionTest::toolBarText(panes->findToolBar(QStringLiteral("Mine"))), QStringLiteral("KyOpenAction,S"));
                 EXPECT_FALSE(panes->findToolBar(QStringLiteral("Mine"))->isHidden());
                 // This bar has no "Enabled" attribute, and that counts as closed.
                 EXPECT_TRUE(panes->findToolBar(QStringLiteral("Shut"))->isHidden());
             }},
            {"a main menu without a version counts as 0", kyRoot + "<MainMenu><Separator/></MainMenu>" + kyEnd, true, {},
             [menuBefore](KyMainWindow*, KyActionMgr* m) { EXPECT_EQ(KyActionTest::menuText(m->getMenu()), menuBefore); }},
            {"without an action list no action is placed by its defaults",
             kyRoot + "<MainMenu Version=\"3\"><Action Class=\"KyNewAction\"/></MainMenu>" + kyEnd, true, {},
             [](KyMainWindow*, KyActionMgr* m) { EXPECT_EQ(KyActionTest::menuText(m->getMenu()), QStringLiteral("A:KyNewAction")); }},
            {"an empty action list places none either",
             kyRoot + "<ActionList/><MainMenu Version=\"3\"><Action Class=\"KyNewAction\"/></MainMenu>" + kyEnd, true, {},
             [](KyMainWindow*, KyActionMgr* m) { EXPECT_EQ(KyActionTest::menuText(m->getMenu()), QStringLiteral("A:KyNewAction")); }},
            {"actions a non-empty list lacks are placed by their defaults",
             kyRoot + "<ActionList><Action Class=\"KyNewAction\"/></ActionList>"
                      "<MainMenu Version=\"3\"><Action Class=\"KyNewAction\"/></MainMenu>" + kyEnd, true, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 const QString menu = KyActionTest::menuText(m->getMenu());
                 // The file's own entry stays first, and submenus follow for actions that the list
                 // does not name. In the two cases before, the same menu stayed a lone
                 // "A:KyNewAction".
                 EXPECT_TRUE(menu.startsWith(QStringLiteral("A:KyNewAction,M:"))) << menu.toStdString();
                 EXPECT_TRUE(menu.contains(QStringLiteral("A:KyTestCreate"))) << menu.toStdString();
             }},
            {"the texts of bad entries",
             kyRoot + "<ActionList><Action/><Bogus/></ActionList><CustomActionList><CustomAction/><Other/>"
                      "<CustomAction Name=\"Custom7\" Text=\"T\"/></CustomActionList><Stray/>" + kyEnd, true,
             {"No class name specified for action in Action Manager file.",
              "Unknown element type Bogus found in ActionList section of Action Manager file.",
              "No name specified for custom action in Action Manager file.",
              "Unknown element type Other found in CustomActionList section of Action Manager file.",
              "No file or script specified for custom action Custom7 in Action Manager file.",
              "Unknown element type Stray found in Action Manager file."},
             [](KyMainWindow*, KyActionMgr* m) {
                 // Of the three entries in the custom section just the one with a name is kept.
                 // Having neither file nor script earns a message but does not drop it, and it
                 // keeps the name Custom7 instead of being numbered anew.
                 ASSERT_EQ(m->getNumCustomActions(), 1);
                 EXPECT_EQ(m->getCustomActionName(0), QStringLiteral("Custom7"));
                 EXPECT_EQ(m->getCustomActionText(0), QStringLiteral("T"));
                 EXPECT_TRUE(m->getCustomActionFile(0).isEmpty());
             }},
            {"an older pane menu leaves the pane's own; a current one replaces it",
             kyRoot + "<PaneMenus><PaneMenu Class=\"KyShaderPane\" Version=\"2\"><Separator/></PaneMenu>"
                      "<PaneMenu Class=\"KyHierarchyPane\" Version=\"99\"><Separator/></PaneMenu>"
                      "<PaneMenu Class=\"NoSuchPane\" Version=\"99\"/></PaneMenus>" + kyEnd, true, {},
             [](KyMainWindow* w, KyActionMgr*) {
                 // A lone separator reads as "S", which is what this pane would show had its
                 // version 2 menu been taken. Version 99 is accepted for the other pane, and the
                 // unknown pane class passes without a message.
                 EXPECT_NE(KyActionTest::menuText(w->getPaneMgr()->findPane("KyShaderPane")->getOptionsMenu()),
                           QStringLiteral("S"));
                 EXPECT_EQ(KyActionTest::menuText(w->getPaneMgr()->findPane("KyHierarchyPane")->getOptionsMenu()),
                           QStringLiteral("S"));
             }},
            {"two entries with one key leave it with the later; a custom action's key is taken from the rest",
             kyRoot + "<ActionList><Action Class=\"KyOpenAction\" Accel=\"Ctrl+K\"/><Action Class=\"KySaveAction\" Accel=\"Ctrl+K\"/>"
                      "<Action Class=\"KyNewAction\" Accel=\"\"/><Action Class=\"KyExitAction\"/></ActionList>"
                      "<CustomActionList><CustomAction Name=\"Custom0\" Script=\"x\" Accel=\"Ctrl+Q\"/></CustomActionList>" + kyEnd,
             true, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // KyOpenAction gets Ctrl+K first and loses it when KySaveAction asks for it, so
                 // no two actions share a key after the load.
                 EXPECT_EQ(kyKeyOf(m, "KyOpenAction"), QString());
                 EXPECT_EQ(kyKeyOf(m, "KySaveAction"), QStringLiteral("Ctrl+K"));
                 // The loop gave this action Ctrl+N before the load, so the empty text here comes
                 // from the empty "Accel" in the file.
                 EXPECT_EQ(kyKeyOf(m, "KyNewAction"), QString());
                 // Ctrl+Q was set on KyExitAction before the load and now belongs to Custom0.
                 EXPECT_EQ(kyKeyOf(m, "KyExitAction"), QString());
                 EXPECT_EQ(m->getCustomActionShortcut(0), QStringLiteral("Ctrl+Q"));
                 EXPECT_EQ(m->getCustomActionScript(0), QStringLiteral("x"));
             }},
            {"a key that is no key is dropped from its sequence, so what is written reads back the same",
             kyRoot + "<ActionList><Action Class=\"KyOpenAction\" Accel=\"Ctrl+rD,Ctrl+K\"/></ActionList>"
                      "<CustomActionList><CustomAction Name=\"Custom0\" Script=\"x\" Accel=\"C,rD\"/>"
                      "<CustomAction Name=\"Custom1\" Script=\"y\" Accel=\"Ctrl+\"/></CustomActionList>" + kyEnd,
             true, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // Each key of the sequence is judged by itself: "Ctrl+rD,Ctrl+K" keeps its second
                 // part, "C,rD" its first, and "Ctrl+" has nothing left.
                 EXPECT_EQ(kyKeyOf(m, "KyOpenAction"), QStringLiteral("Ctrl+K"));
                 EXPECT_EQ(m->getCustomActionShortcut(0), QStringLiteral("C"));
                 EXPECT_EQ(m->getCustomActionShortcut(1), QString());
                 const QString first = KyAppTest::home() + QStringLiteral("/written1.ksx");
                 const QString second = KyAppTest::home() + QStringLiteral("/written2.ksx");
                 ASSERT_TRUE(m->saveInterfaceFile(first));
                 ASSERT_TRUE(m->loadInterfaceFile(first));
                 ASSERT_TRUE(m->saveInterfaceFile(second));
                 // Write, load and write again must give the same bytes. A text that the reader
                 // takes differently from what the writer meant would show up as a difference
                 // between the two files.
                 EXPECT_EQ(KyTestHome::readFile(second), KyTestHome::readFile(first));
                 // Equal files could both have lost the key, so its presence is checked too. The
                 // closing quote rules out a rest such as "C,".
                 EXPECT_TRUE(KyTestHome::readFile(first).contains("Accel=\"C\""));
             }},
        };
        for (const KyReadCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Loads change menus, bars, custom actions and keys, so all of these are put back
            // first. The two keys are set by hand because the case about shared keys starts from
            // Ctrl+N and Ctrl+Q on these actions.
            mgr->removeAllCustomActions();
            mgr->buildDefaultInterface();
            mgr->setAccel(QStringLiteral("KyNewAction"), QStringLiteral("Ctrl+N"));
            mgr->setAccel(QStringLiteral("KyExitAction"), QStringLiteral("Ctrl+Q"));
            ASSERT_TRUE(KyTestHome::writeFile(path, c.file));
            QStringList debugs;
            bool loaded = false;
            {
                // The catcher lives just for the load. Its messages are copied out before it goes,
                // and what a check prints with its own saves and loads does not enter the
                // comparison.
                KyMessageCatcher catcher;
                loaded = mgr->loadInterfaceFile(path);
                debugs = catcher.debugs();
            }
            EXPECT_EQ(loaded, c.loads);
            EXPECT_EQ(debugs, c.debugs);
            // Calling an empty std::function throws, so a row may leave its check out.
            if (c.check)
                c.check(window, mgr);
        }
        EXPECT_FALSE(mgr->loadInterfaceFile(path + QStringLiteral(".missing")));
        mgr->removeAllCustomActions();
        mgr->buildDefaultInterface();
    });
}

// KyGoneAction stands for an action the program does not know, for example from a plugin that is
// not loaded. Its entry must pass through a load and a save instead of being lost.
TEST(KyInterfaceFile, UnknownClassesAndCustomActionsSurviveALoadAndASave)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString path = KyAppTest::home() + QStringLiteral("/meta.ksx");
        ASSERT_TRUE(KyTestHome::writeFile(path, kyRoot + "<ActionList><Action Class=\"KyGoneAction\" Accel=\"Ctrl+F12\" Icon=\"g.png\"/>"
                                                         "<Action Class=\"KyNewAction\"/></ActionList>"
                                                         "<CustomActionList><CustomAction Name=\"Custom3\" File=\"a.ks\" Text=\"A\"/>"
                                                         "</CustomActionList>" + kyEnd));
        ASSERT_TRUE(mgr->loadInterfaceFile(path));
        // Loaded twice: one action per name.
        ASSERT_TRUE(mgr->loadInterfaceFile(path));
        EXPECT_EQ(mgr->getNumCustomActions(), 1);
        const QString again = KyAppTest::home() + QStringLiteral("/again.ksx");
        // As the customize dialog's export and scripts save it.
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        // The path is handed over as a global variable and not pasted into the script, so no
        // character in it needs escaping.
        engine->globalObject().setProperty(QStringLiteral("kyAgain"), again);
        EXPECT_TRUE(engine->evaluate(QStringLiteral("MainWindow.getActionMgr().saveInterfaceFile(kyAgain)")).toBool());
        EXPECT_TRUE(engine->evaluate(QStringLiteral("MainWindow.getActionMgr().loadInterfaceFile(kyAgain)")).toBool());
        EXPECT_FALSE(engine->evaluate(QStringLiteral("MainWindow.getActionMgr().loadInterfaceFile(kyAgain + '.none')")).toBool());
        // By now the same custom action has been loaded three times, the last time from the saved
        // copy, and still exists once.
        EXPECT_EQ(mgr->getNumCustomActions(), 1);
        const QString text = QString::fromUtf8(KyTestHome::readFile(again));
        EXPECT_TRUE(text.contains(QStringLiteral("<Action Class=\"KyGoneAction\" Accel=\"Ctrl+F12\" Icon=\"g.png\"/>")) ||
                    text.contains(QStringLiteral("KyGoneAction")))
            << text.left(2000).toStdString();
        // After the registered ones.
        EXPECT_GT(text.indexOf(QStringLiteral("KyGoneAction")),
                  text.indexOf(QStringLiteral("\"") + QLatin1String(mgr->getAction(mgr->getNumActions() - 1)->metaObject()->className()) + "\""));
        // In the loaded file this key and this icon belong to the entry of the unknown class
        // alone. Finding them again shows that its attributes were kept along with its name.
        EXPECT_NE(text.indexOf(QStringLiteral("Ctrl+F12")), -1);
        EXPECT_NE(text.indexOf(QStringLiteral("g.png")), -1);
        mgr->removeAllCustomActions();
    });
}

// Two runs of the application: the first changes one thing of each kind, the second changes
// nothing and looks for them. The interface file written at the close of the first is what
// connects them.
TEST(KyInterfaceFile, WhatTheUserChangedComesBackAtTheNextStart)
{
    const QString file = KyAppTest::home() + QStringLiteral("/resources/actionmgr.ksx");
    // A file left from before would be read by the first run and would also make the later check
    // for its existence meaningless.
    QFile::remove(file);
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        mgr->setAccel(QStringLiteral("KyNewAction"), QString());
        mgr->setAccel(QStringLiteral("KyOpenAction"), QStringLiteral("Ctrl+Alt+O"));
        mgr->addCustomAction(QStringLiteral("Kept"), QStringLiteral("D"), QStringLiteral("k.ks"), true, QStringLiteral("Ctrl+Alt+K"));
        // Custom0 is the name the manager gives the action just added, provided that the first run
        // started without custom actions.
        mgr->getMenu()->findSubMenu(QStringLiteral("&Edit"))->insertCustomAction(QStringLiteral("Custom0"));
        window->getPaneMgr()->findToolBar(QStringLiteral("Help"))->close();
        window->getViewportMgr()->setAccelerator(KyViewportMgr::PanCamera,
                                                 KyViewportMgr::getAccelerator(QStringLiteral("Alt+Shift+MidMB")));
    });
    // Written when the application closed.
    ASSERT_TRUE(QFile::exists(file));
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        // The removed key is the delicate one: if the file did not record the removal, the action
        // would come back with its default key.
        EXPECT_EQ(kyKeyOf(mgr, "KyNewAction"), QString());
        EXPECT_EQ(kyKeyOf(mgr, "KyOpenAction"), QStringLiteral("Ctrl+Alt+O"));
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Kept"));
        EXPECT_EQ(mgr->getCustomActionShortcut(0), QStringLiteral("Ctrl+Alt+K"));
        EXPECT_TRUE(KyActionTest::menuText(mgr->getMenu()->findSubMenu(QStringLiteral("&Edit"))).endsWith(QStringLiteral("C:Custom0")));
        EXPECT_TRUE(window->getPaneMgr()->findToolBar(QStringLiteral("Help"))->isHidden());
        EXPECT_EQ(window->getViewportMgr()->getAcceleratorString(KyViewportMgr::PanCamera), QStringLiteral("Alt+Shift+MidMB"));
    });
    // The second run writes the file again when it closes. Left in place, it would give later
    // tests these keys and menus. A failed ASSERT in the lambda above leaves just the lambda, so
    // this line is still reached.
    QFile::remove(file);
}

TEST(KyInterfaceFile, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // A folder of its own, so that denying writes does not touch the rest of the test's home.
        const QString folder = KyAppTest::home() + QStringLiteral("/locked");
        const QString path = folder + QStringLiteral("/ui.ksx");
        ASSERT_TRUE(KyTestHome::writeFile(path, "old interface"));
        // This has to come after the old file is in place, or the setup itself could not write it.
        // If the denial fails the test stops here, since the save might then succeed.
        ASSERT_TRUE(KyTestHome::denyWrites(folder));
        EXPECT_FALSE(mgr->saveInterfaceFile(path));
        // Returning false is not enough: a save that emptied the file before failing would be
        // caught by this comparison.
        EXPECT_EQ(KyTestHome::readFile(path), QByteArray("old interface"));
    });
}

TEST(KyInterfaceFile, WithoutTheFileTheOlderOneIsReadAndWithNeitherTheBuiltInInterface)
{
    const QString resources = KyAppTest::home() + QStringLiteral("/resources");
    // The older file is read just when this one is missing, so a leftover would hide it.
    QFile::remove(resources + QStringLiteral("/actionmgr.ksx"));
    ASSERT_TRUE(KyTestHome::writeFile(resources + QStringLiteral("/kavstudio.mnu"),
                                      kyRoot + "<MainMenu Version=\"3\"><Action Class=\"KyNewAction\"/></MainMenu>"
                                               "<ViewToolMenus><ToolMenu Class=\"KyTestMoveTool\" Version=\"0\"><Separator/></ToolMenu>"
                                               "<ToolMenu Class=\"KyTestSpinTool\" Version=\"-1\"><Separator/></ToolMenu>"
                                               "</ViewToolMenus>" + kyEnd + QByteArray(1, '\0')));
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        EXPECT_EQ(KyActionTest::menuText(mgr->getMenu()), QStringLiteral("A:KyNewAction"));
        // A stored tool menu of the tool's version replaces the tool's own; an older one leaves it.
        KyViewTool* move = window->getViewportMgr()->findTool(QStringLiteral("KyTestMoveTool"));
        KyViewTool* spin = window->getViewportMgr()->findTool(QStringLiteral("KyTestSpinTool"));
        ASSERT_NE(move, nullptr);
        ASSERT_NE(spin, nullptr);
        // The versions 0 and -1 in the file mean "current" and "older" only while the tools report
        // 0. Should that number change, the test stops here instead of failing confusingly below.
        ASSERT_EQ(move->getOptionsMenuVersion(), 0);
        ASSERT_EQ(spin->getOptionsMenuVersion(), 0);
        EXPECT_EQ(KyActionTest::menuText(move->getOptionsMenu()), QStringLiteral("S"));
        EXPECT_NE(KyActionTest::menuText(spin->getOptionsMenu()), QStringLiteral("S"));
    });
    // The run above wrote this file when it closed. Both files must go, or the next run would read
    // one of them instead of building its own interface.
    QFile::remove(resources + QStringLiteral("/actionmgr.ksx"));
    QFile::remove(resources + QStringLiteral("/kavstudio.mnu"));
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // The brackets hold the entries of a submenu, so this is a File menu starting with New, a
        // separator and Open. Just the beginning is compared, which leaves the later menus free to
        // change.
        EXPECT_TRUE(KyActionTest::menuText(mgr->getMenu()).startsWith(QStringLiteral("M:&File[A:KyNewAction,S,A:KyOpenAction")));
    });
    QFile::remove(resources + QStringLiteral("/actionmgr.ksx"));
}
