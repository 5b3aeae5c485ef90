/*
 * Gives the action manager known classes to place, bind to keys and run. Many of them act just
 * through what they return or hand to their base: a default key, a menu path, a toolbar name, or
 * the class name of a pane, tool or filter to look up. Some of those names match a class declared
 * here and others match none, so that both outcomes can be tested. KyTestKeyOnly is the one action
 * that records its run, in kyActionTestRuns().
 */
#pragma once

#include "actions/kyaction.h"
#include "actions/kycreateitemaction.h"
#include "actions/kyeditaction.h"
#include "actions/kyinternalaction.h"
#include "actions/kypaneaction.h"
#include "actions/kysavefilteraction.h"
#include "actions/kyscriptaction.h"
#include "actions/kyviewtoolaction.h"
#include "fileio/kysavefilter.h"
#include "interface/kypane.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QStringList>

// The test classes of the action tests, registered through the application's factories in this
// order after the core's own: action classes, two panes, two view tools and a save filter.

// Class names of the test actions as they run, in order.
QStringList& kyActionTestRuns();

// Holds F9 by default, as the next class does.
class KyTestF9First : public KyAction
{
    Q_OBJECT
public:
    KyTestF9First() : KyAction(QStringLiteral("F9 First"), QStringLiteral("First of F9")) {}
    QKeySequence getDefaultAccel() const override { return QKeySequence(Qt::Key_F9); }
};

// Wants the same key as the class above. A key has one holder, so the manager test expects this
// action to start without any.
class KyTestF9Second : public KyAction
{
    Q_OBJECT
public:
    KyTestF9Second() : KyAction(QStringLiteral("F9 Second"), QStringLiteral("Second of F9")) {}
    QKeySequence getDefaultAccel() const override { return QKeySequence(Qt::Key_F9); }
};

// A key and no place in any menu or toolbar.
class KyTestKeyOnly : public KyAction
{
    Q_OBJECT
public:
    KyTestKeyOnly() : KyAction(QStringLiteral("Key Only"), QStringLiteral("Runs by its key")) {}
    QKeySequence getDefaultAccel() const override { return QKeySequence(QStringLiteral("Ctrl+Alt+K")); }

protected slots:
    void executeAction() override { kyActionTestRuns().append(QStringLiteral("KyTestKeyOnly")); }
};

// Has no default key, menu or toolbar. A test gives it Ctrl+R from a script and expects
// KyRenderAction to be without a key afterwards.
class TestRender : public KyAction
{
    Q_OBJECT
public:
    TestRender() : KyAction(QStringLiteral("Test Render"), QStringLiteral("Renders for the tests")) {}
};

class KyTestPaneOption : public KyAction
{
    Q_OBJECT
public:
    KyTestPaneOption() : KyAction(QStringLiteral("Pane Option"), QString()) {}
    // The part before "::" is a pane's class name and the part after it a path in that pane's
    // options menu, which gives "M:Options[A:KyTestPaneOption]".
    QString getDefaultMenuPath() const override { return QStringLiteral("TestPane::Options"); }
};

class KyTestBadPath : public KyAction
{
    Q_OBJECT
public:
    KyTestBadPath() : KyAction(QStringLiteral("Bad Path"), QString()) {}
    // A second "::" makes the path invalid. Each build of the default interface is expected to
    // warn about it and to leave the action out of the menus.
    QString getDefaultMenuPath() const override { return QStringLiteral("a::b::c"); }
};

class KyTestNoPanePath : public KyAction
{
    Q_OBJECT
public:
    KyTestNoPanePath() : KyAction(QStringLiteral("No Pane"), QString()) {}
    // Well formed, but no pane class has this name, so the build warns and places the action
    // nowhere.
    QString getDefaultMenuPath() const override { return QStringLiteral("NoSuchPane::Options"); }
};

class KyTestBackslashPath : public KyAction
{
    Q_OBJECT
public:
    KyTestBackslashPath() : KyAction(QStringLiteral("Backslash"), QString()) {}
    // A single backslash separates the menus here. The action is expected to land in the same
    // "Save As" menu as paths written "&File/Save As".
    QString getDefaultMenuPath() const override { return QStringLiteral("&File\\Save As"); }
};

class KyTestExtraBar : public KyAction
{
    Q_OBJECT
public:
    KyTestExtraBar() : KyAction(QStringLiteral("Extra"), QString()) {}
    // The bar exists in the default interface because this action names it, and it holds nothing
    // else.
    QString getDefaultToolBar() const override { return QStringLiteral("Extra"); }
};

// Overrides no defaults: its "Edit" group and "&Edit" menu come from the base class.
class KyTestEdit : public KyEditAction
{
    Q_OBJECT
public:
    KyTestEdit() : KyEditAction(QStringLiteral("Test Edit"), QStringLiteral("Edits for the tests")) {}
};

class KyTestCreate : public KyCreateItemAction
{
    Q_OBJECT
public:
    KyTestCreate() : KyCreateItemAction(QStringLiteral("Test Create"), QStringLiteral("Creates for the tests")) {}
};

// The help file of the tests has an entry for this class and none for the next.
class KyTestTips : public KyInternalAction
{
    Q_OBJECT
public:
    // Called in this constructor's body, where metaObject() already reports KyTestTips. While the
    // base constructor runs it would still report the base class, and the help entry goes by the
    // class name.
    KyTestTips() : KyInternalAction(QStringLiteral("Tips"), QStringLiteral("Tips description")) { updateAccelTips(); }
};

class KyTestNoHelp : public KyInternalAction
{
    Q_OBJECT
public:
    KyTestNoHelp() : KyInternalAction(QStringLiteral("No Help"), QStringLiteral("Plain description")) { updateAccelTips(); }
};

class KyTestScript : public KyScriptAction
{
    Q_OBJECT
public:
    // The script test writes this file below the test home, so the leading slash does not mean the
    // root of the file system.
    KyTestScript() : KyScriptAction(QStringLiteral("Run t"), QStringLiteral("Runs t.ks"), QStringLiteral("/scripts/t.ks")) {}
};

class TestPane : public KyPane
{
    Q_OBJECT
public:
    // The object name becomes the text of the pane's action and part of its description, "Toggle
    // the Test Pane pane". Look-ups go by the class name instead.
    TestPane() { setObjectName(QStringLiteral("Test Pane")); }
    void buildOptionsMenu(KyActionMenu* menu) const override;
};

class KyTestApplePane : public KyPane
{
    Q_OBJECT
public:
    // The lower-case name checks the order of the "&Tabs" menu: sorted by case, it would come
    // after the capitalised names.
    KyTestApplePane() { setObjectName(QStringLiteral("apple pane")); }
};

class KyTestPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    KyTestPaneAction() : KyPaneAction("TestPane") {}
};

class KyTestApplePaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    KyTestApplePaneAction() : KyPaneAction("KyTestApplePane") {}
};

class KyTestMissingPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    KyTestMissingPaneAction() : KyPaneAction("KyNoSuchPane") {}
};

class KyTestMoveTool : public KyViewTool
{
    Q_OBJECT
public:
    KyTestMoveTool() { setName("Move Tool"); }
    void buildOptionsMenu(KyActionMenu* menu) const override;
    void draw(const KyDrawStyle&, Ky3DViewport*) const override {}
};

class KyTestSpinTool : public KyViewTool
{
    Q_OBJECT
public:
    KyTestSpinTool() { setName("Spin Tool"); }
    void draw(const KyDrawStyle&, Ky3DViewport*) const override {}
};

class KyTestMoveToolAction : public KyViewToolAction
{
    Q_OBJECT
public:
    KyTestMoveToolAction() : KyViewToolAction("KyTestMoveTool") {}
};

class KyTestSpinToolAction : public KyViewToolAction
{
    Q_OBJECT
public:
    KyTestSpinToolAction() : KyViewToolAction("KyTestSpinTool") {}
};

class KyTestMissingToolAction : public KyViewToolAction
{
    Q_OBJECT
public:
    KyTestMissingToolAction() : KyViewToolAction("KyNoSuchTool") {}
};

class KyTestSaveFilter : public KySaveFilter
{
    Q_OBJECT
public:
    KyTestSaveFilter() : KySaveFilter(QStringLiteral("Test Preset")) {}
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    // Writes no file. The test looks at the request for a file name, not at any output.
    unsigned int write(const QString&, KyScript::ScriptFileMode, const KyFileIOSettings&) override { return 0; }
};

class KyTestSaveFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    KyTestSaveFilterAction() : KySaveFilterAction("KyTestSaveFilter") {}
};

class KyTestMissingFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    // The unknown class is reported when the action is triggered, whereas KyTestMissingToolAction
    // warns as it is constructed.
    KyTestMissingFilterAction() : KySaveFilterAction("KyNoSuchFilter") {}
};
