// The Kinetrope options pane on a tool of its own: the speed slider and its script line, the
// stiffness of the selected bones, stiffness files chosen through the dialog service, and the
// configuration script's lines.
#include "bonedynamicsset.h"
#include "kyeasyposedata.h"
#include "kyeasyposingpane.h"
#include "kyeasyposingtool.h"
#include "kyposivextestfigure.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "interface/kyfloatslider.h"
#include "interface/kyintslider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh application core, a tool and the pane that tool made. Scripts reach the
// pane under the global name o_kinetropePane, the name the saved lines use too, so a saved line
// can be run back unchanged. The core is declared before the tool and so is destroyed after it.
class KyEasyPosingPaneCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        tool = std::make_unique<KyEasyPosingTool>();
        // The pane belongs to the tool and not to the fixture, so this raw pointer dangles once
        // the pane is deleted.
        pane = qobject_cast<KyEasyPosingPane*>(tool->getPane());
        ASSERT_NE(pane, nullptr);
        QJSEngine* js = kyScriptEngine->getInterpreter();
        js->globalObject().setProperty(QStringLiteral("o_kinetropePane"), js->newQObject(pane));
        KyMessageService::clearRequests();
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed at its first assertion, so the engine may not exist
        // here. The global is removed while the pane it wraps can still be alive.
        if (kyScriptEngine)
            kyScriptEngine->getInterpreter()->globalObject().deleteProperty(QStringLiteral("o_kinetropePane"));
        tool.reset();
    }
    void run(const QString& code)
    {
        const QJSValue v = kyScriptEngine->getInterpreter()->evaluate(code);
        // A script that throws comes back as an error value, so without this check a misspelt call
        // would pass unnoticed.
        EXPECT_FALSE(v.isError()) << v.toString().toStdString();
    }
    // The configuration script's lines as the pane writes them.
    QStringList savedLines()
    {
        KyScript script;
        pane->saveState(&script);
        return script.getCode().split(QLatin1Char('\n'));
    }
    QString savedSpeedLine()
    {
        // The first match wins. With no match the caller gets a null string, which fails its
        // comparison.
        for (const QString& line : savedLines())
            if (line.contains(QStringLiteral("setSpeedOption")))
                return line;
        return QString();
    }

    KyAppTestCore core;
    std::unique_ptr<KyEasyPosingTool> tool;
    KyEasyPosingPane* pane = nullptr;
};

} // namespace

TEST_F(KyEasyPosingPaneCase, TheSpeedSliderAndItsSavedLineKeepTheStepSize)
{
    EXPECT_EQ(pane->objectName(), QStringLiteral("KinetropeOptions"));
    EXPECT_FLOAT_EQ(tool->getStepSize(), 0.15f);
    // The slider value v stands for a step of v * 0.0025 + 0.01, so 0.15 gives (0.15 - 0.01) /
    // 0.0025 = 56.
    EXPECT_EQ(pane->speedSlider()->getValue(), 56);
    EXPECT_EQ(savedSpeedLine(), QStringLiteral("\to_kinetropePane.setSpeedOption( 56 );"));
    run(QStringLiteral("o_kinetropePane.setSpeedOption( 56 );"));
    EXPECT_NEAR(tool->getStepSize(), 0.15f, 1e-6f);
    // The whole range from 1 to 100 is walked, which is steps of 0.0125 to 0.26, so a rounding
    // slip at a single value would show.
    for (int v = 1; v <= 100; ++v) {
        SCOPED_TRACE(v);
        pane->speedSlider()->setValue(v);
        const QString line = savedSpeedLine();
        ASSERT_EQ(line, QStringLiteral("\to_kinetropePane.setSpeedOption( %1 );").arg(v));
        // The slider is moved off v first, or the saved line could do nothing and still pass. At v
        // = 1 it goes to 2, since 1 would be no change.
        pane->speedSlider()->setValue(v == 1 ? 2 : 1);
        run(line);
        EXPECT_EQ(pane->speedSlider()->getValue(), v);
        EXPECT_FLOAT_EQ(tool->getStepSize(), float(v) * 0.0025f + 0.01f);
        EXPECT_EQ(tool->getNumSteps(), 5);
    }
}

TEST_F(KyEasyPosingPaneCase, SpeedSpongyAndSpringySetTheToolsSteppingValues)
{
    // The rows run in order on one tool, so each row also expects what earlier ones left. Speed 40
    // gives 40 * 0.0025 + 0.01 = 0.11, which stays until the last row sets 0.5 directly. Spongy
    // 250 becomes a cfm of 250 / 100000 = 0.0025, and springy 300 an erp of 300 / 1000 = 0.3.
    const struct
    {
        const char* code;
        float stepSize, cfm, erp;
    } cases[] = {
        {"o_kinetropePane.setSpeed(40)", 0.11f, 0.0001f, 0.5f},
        {"o_kinetropePane.setSpongy(250)", 0.11f, 0.0025f, 0.5f},
        {"o_kinetropePane.setSpringy(300)", 0.11f, 0.0025f, 0.3f},
        {"o_kinetropePane.setStepSize(0.5)", 0.5f, 0.0025f, 0.3f},
    };
    // Starting at 9 makes the first row prove that setSpeed brings the number of steps to 5. The
    // later rows only show that it stays there.
    tool->setNumSteps(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        run(QString::fromLatin1(c.code));
        EXPECT_FLOAT_EQ(tool->getStepSize(), c.stepSize);
        EXPECT_FLOAT_EQ(tool->getCfm(), c.cfm);
        EXPECT_FLOAT_EQ(tool->getErp(), c.erp);
        EXPECT_EQ(tool->getNumSteps(), 5);
    }
    run(QStringLiteral("o_kinetropePane.setNumSteps(3); o_kinetropePane.setSpeedOptions(0); o_kinetropePane.setHoldDrag(false);"));
    EXPECT_EQ(tool->getNumSteps(), 3);
    EXPECT_EQ(tool->getSpeedOption(), 0);
    EXPECT_FALSE(tool->getHoldDrag());
}

TEST_F(KyEasyPosingPaneCase, DifferentStiffnessMakesTheSliderIndeterminateAndSettingItSetsAll)
{
    KyPosivexTestFigure fig;
    auto* a = new KyEasyPoseData(25.0f);
    auto* b = new KyEasyPoseData(50.0f);
    fig.forearm->addDataItem(a);
    fig.shin->addDataItem(b);
    // The selection order matters: the bone selected last becomes the primary one, and the pane is
    // to show both bones with the forearm leading.
    kyScene->selectAllNodes(false);
    fig.shin->select(true);
    fig.forearm->select(true);
    ASSERT_EQ(kyScene->getPrimarySelection(), fig.forearm);
    ASSERT_EQ(kyScene->getNumSelectedNodes(), 2);
    pane->refresh();
    EXPECT_FALSE(pane->stiffnessGroup()->isHidden());
    EXPECT_TRUE(pane->stiffnessSlider()->getIndeterminate());
    // One slider unit is 25 of stiffness, so 2 gives both bones 50, whatever each had before.
    run(QStringLiteral("o_kinetropePane.setStiffness(2)"));
    EXPECT_FLOAT_EQ(a->getStiffness(), 50.0f);
    EXPECT_FLOAT_EQ(b->getStiffness(), 50.0f);
    pane->refresh();
    EXPECT_FALSE(pane->stiffnessSlider()->getIndeterminate());
    EXPECT_FLOAT_EQ(pane->stiffnessSlider()->getValue(), 2.0f);
    // 900 is cut to 200, and 200 * 25 = 5000. The mass of -1 is ignored, so the 3 set just before
    // it stays.
    run(QStringLiteral("o_kinetropePane.setStiffness(900); o_kinetropePane.setMass(3); o_kinetropePane.setMass(-1)"));
    EXPECT_FLOAT_EQ(a->getStiffness(), 5000.0f) << "clamped to the slider's 200";
    EXPECT_FLOAT_EQ(b->getMass(), 3.0f);

    // With the figure itself as primary selection there is no bone to set, so the whole group
    // hides.
    kyScene->setPrimarySelection(fig.figure);
    pane->refresh();
    EXPECT_TRUE(pane->stiffnessGroup()->isHidden());
}

TEST_F(KyEasyPosingPaneCase, AChosenFileIsLookedForWithTheStiffnessExtensionAndAMissingOneWarns)
{
    KyPosivexTestFigure fig;
    auto* data = new KyEasyPoseData(25.0f);
    fig.forearm->addDataItem(data);
    kyScene->setPrimarySelection(fig.forearm);
    const QString folder = KyTestHome::path() + QStringLiteral("/stiff");
    QDir().mkpath(folder);
    // Only soft.ksx is written, while the dialog's answer names soft.xml, so the load succeeds
    // only if the extension is replaced.
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/soft.ksx"),
                                      "<a><dynamics_data><base_name>forearm</base_name><stiffness>3</stiffness>"
                                      "</dynamics_data></a>"));
    // The answer must be waiting before the script runs, because the dialog is asked for inside
    // that call.
    KyMessageService::queueTextAnswer(folder + QStringLiteral("/soft.xml"));
    run(QStringLiteral("o_kinetropePane.selectStiffnessFile()"));
    ASSERT_NE(BoneDynamicsSet::instance(), nullptr);
    EXPECT_EQ(BoneDynamicsSet::instance()->getFullPath(), folder + QStringLiteral("/soft.ksx"));
    // The file holds the bone's stiffness itself and not slider units, so 3 arrives as 3 and not
    // as 75.
    EXPECT_FLOAT_EQ(data->getStiffness(), 3.0f) << "the figure takes the file's values";
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    // This has to be an assertion that stops the test, since first() on an empty list is not
    // allowed.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().caption, QStringLiteral("Choose an existing data file."));
    EXPECT_TRUE(asked.first().text == QStringLiteral("Data File(*.ksx)")
                || asked.first().buttons.contains(QStringLiteral("Data File(*.ksx)")));
    EXPECT_EQ(asked.first().defaultText, BoneDynamicsSet::posivexFolder());

    // The first choice's requests are dropped, so the warning looked for below can only come from
    // the second choice.
    KyMessageService::clearRequests();
    KyMessageService::queueTextAnswer(folder + QStringLiteral("/hard.xml"));
    run(QStringLiteral("o_kinetropePane.selectStiffnessFile()"));
    // The failed choice must leave the loaded set as it was, both its path and its single entry.
    EXPECT_EQ(BoneDynamicsSet::instance()->getFullPath(), folder + QStringLiteral("/soft.ksx")) << "nothing changes";
    EXPECT_EQ(BoneDynamicsSet::instance()->getEntries().size(), 1);
    bool warned = false;
    for (const KyMessageService::Request& r : KyMessageService::requests())
        warned = warned || (r.caption == QStringLiteral("File doesn't exist")
                            && r.text == QStringLiteral("The file you selected does not exist. Choose another file."));
    EXPECT_TRUE(warned);

    // The bone is moved away from the file's value, so only a reset that reads the loaded set can
    // bring 99 back to 3.
    data->setStiffness(99.0f);
    fig.forearm->select(true);
    run(QStringLiteral("o_kinetropePane.resetBoneStiffness()"));
    EXPECT_FLOAT_EQ(data->getStiffness(), 3.0f);
}

TEST_F(KyEasyPosingPaneCase, TheConfigurationScriptHoldsTheToolsSettings)
{
    tool->setUseManipDrawStyle(false);
    tool->setDragPosition(2);
    tool->setPinPosition(1);
    tool->setGizmo(1);
    // The script saves slider units: (0.11 - 0.01) / 0.0025 = 40, the number expected in the
    // setSpeedOption line.
    tool->setStepSize(0.11f);
    KyScript script;
    // The signal is emitted instead of calling saveState, so this also covers the connection to
    // it. The count of 1 at the end shows that the block is written once.
    emit kyApp->saveStateScript(&script);
    const QString code = script.getCode();
    // The entries are joined with line breaks, so one that ends in its own break leaves a blank
    // line after it.
    const QStringList expected = {
        QStringLiteral("\n/*********************************************************************/"),
        QStringLiteral("// Kinetrope Tool State:\n"),
        QStringLiteral("var o_kinetropeTool = MainWindow.getViewportMgr().findTool( \"KyEasyPosingTool\" );"),
        QStringLiteral("var o_kinetropePane;"),
        QStringLiteral("if( o_kinetropeTool != undefined )"),
        QStringLiteral("\to_kinetropePane = o_kinetropeTool.getPane();"),
        QStringLiteral("if( o_kinetropePane != undefined ) {"),
        QStringLiteral("\to_kinetropePane.setAutoManipMode( false );"),
        QStringLiteral("\to_kinetropePane.setDragPosition( 2 );"),
        QStringLiteral("\to_kinetropePane.setPinPosition( 1 );"),
        QStringLiteral("\to_kinetropePane.setGizmo( 1 );"),
        QStringLiteral("\to_kinetropePane.setSpeedOption( 40 );"),
        QStringLiteral("\to_kinetropePane.update();"),
        QStringLiteral("}\n"),
    };
    EXPECT_TRUE(code.contains(expected.join(QLatin1Char('\n')) + QLatin1Char('\n'))) << code.toStdString();
    EXPECT_EQ(code.count(QStringLiteral("Kinetrope Tool State")), 1);
}

// The tool keeps its options pane whatever scripts do with it: the collector leaves it alone after
// the start-up script's way to it (the tool's getPane()). The tool pane that shows it deletes it
// when it goes itself; the tool then hands out nothing, deletes nothing twice, and a script that
// still holds the pane gets an error naming its call.
TEST_F(KyEasyPosingPaneCase, TheToolKeepsItsOptionsPaneAndHearsWhenTheToolPaneTakesItDown)
{
    tool->setObjectName(QStringLiteral("Kinetrope"));
    kyScriptEngine->addObject(tool.get());
    // A QPointer turns null when its widget is deleted, so the test can ask about the pane without
    // touching freed memory.
    QPointer<QWidget> watched = tool->getPane();
    run(QStringLiteral("var held = Kinetrope.getPane(); (function() { Kinetrope.getPane().objectName; })();"));
    run(QStringLiteral("o_kinetropePane = null; gc();"));
    // Objects dropped by the collector are deleted through a posted event, so these events are
    // delivered now, before the pane is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(KyScriptOwnership::isScripts(watched));
    run(QStringLiteral("held.setSpeedOption( 40 );"));
    EXPECT_FLOAT_EQ(tool->getStepSize(), 0.11f);

    // As the tool pane's stack does with the options it shows.
    {
        // The stack becomes the pane's parent in addWidget and deletes it at the end of this
        // block.
        QStackedWidget stack;
        stack.addWidget(tool->getPane());
    }
    ASSERT_TRUE(watched.isNull());
    EXPECT_EQ(tool->getPane(), nullptr);
    EXPECT_EQ(tool->getPane(nullptr), nullptr);
    // An error is wanted here, so the code is evaluated directly; run() would report it as a
    // failure.
    const QJSValue stale = kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("held.setSpeedOption( 20 )"));
    EXPECT_TRUE(stale.isError());
    EXPECT_TRUE(stale.toString().contains(QLatin1String("setSpeedOption"))) << stale.toString().toStdString();
    EXPECT_TRUE(kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("Kinetrope.getPane() === null")).toBool());
    // The stale call would have set 20 * 0.0025 + 0.01 = 0.06, so 0.11 shows that it never reached
    // the tool.
    EXPECT_FLOAT_EQ(tool->getStepSize(), 0.11f);
    // The tool goes here, after its pane, to show that it does not delete the pane again. TearDown
    // then resets an empty pointer.
    tool.reset();
}
