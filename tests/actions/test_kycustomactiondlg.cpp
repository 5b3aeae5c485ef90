// The custom action dialog on a row of the action list, in a core with an interface: its fields
// start from the row, one of its two command groups is checked at a time, "..." asks for a script
// file in the scripts folder, and Accept writes the fields back while Cancel keeps the row.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "actions/kyactionmgr.h"
#include "actions/kycustomactiondlg.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvcustomactionitem.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The dialogs' parent, as the actions page parents them.
QWidget* kyDlgParent = nullptr;

struct KyDlgFields
{
    explicit KyDlgFields(QWidget* dlg)
        : menuText(dlg->findChild<QLineEdit*>(QStringLiteral("CustomActionMenuText"))),
          description(dlg->findChild<QLineEdit*>(QStringLiteral("CustomActionDescription"))),
          fileGroup(dlg->findChild<QGroupBox*>(QStringLiteral("CustomActionFile"))),
          scriptGroup(dlg->findChild<QGroupBox*>(QStringLiteral("CustomActionScript"))),
          file(fileGroup ? fileGroup->findChild<QLineEdit*>() : nullptr),
          script(scriptGroup ? scriptGroup->findChild<QPlainTextEdit*>() : nullptr),
          browse(dlg->findChild<QAbstractButton*>(QStringLiteral("CustomActionBrowse")))
    {
    }
    bool complete() const { return menuText && description && fileGroup && scriptGroup && file && script && browse; }

    QLineEdit* menuText;
    QLineEdit* description;
    QGroupBox* fileGroup;
    QGroupBox* scriptGroup;
    QLineEdit* file;
    QPlainTextEdit* script;
    QAbstractButton* browse;
};

// A custom action "Tools" running the file, or the script text, and its row.
void kyWithRow(bool isFile, const std::function<void(KyActionMgr*, KyLVCustomActionItem*)>& body)
{
    KyActionTest::runInterface([&](KyMainWindow* window, KyActionMgr* mgr) {
        kyDlgParent = window;
        mgr->removeAllCustomActions();
        mgr->addCustomAction(QStringLiteral("Tools"), QStringLiteral("Runs the tools"),
                             isFile ? QStringLiteral("/scripts/tools.ks") : QStringLiteral("print('<b>')"), isFile);
        QTreeWidget list;
        auto* row = new KyLVCustomActionItem(QStringLiteral("Custom0"), new KyLVActionGroupItem(&list, QStringLiteral("Custom")));
        body(mgr, row);
    });
}

// Toggles a group's check box as a user does, with the space key on the focused group.
void kyToggle(QGroupBox* group)
{
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Space);
}

} // namespace

TEST(KyCustomActionDlg, TheFieldsStartFromTheRow)
{
    for (const bool isFile : {true, false}) {
        SCOPED_TRACE(isFile ? "file" : "script");
        kyWithRow(isFile, [&](KyActionMgr*, KyLVCustomActionItem* row) {
            KyCustomActionDlg dlg(kyDlgParent, row);
            KyDlgFields fields(&dlg);
            ASSERT_TRUE(fields.complete());
            EXPECT_EQ(dlg.objectName(), QStringLiteral("CustomActionDlg"));
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Custom Action"));
            EXPECT_GE(dlg.width(), 450);
            EXPECT_EQ(fields.menuText->text(), QStringLiteral("Tools"));
            EXPECT_EQ(fields.description->text(), QStringLiteral("Runs the tools"));
            EXPECT_EQ(fields.fileGroup->title(), QStringLiteral("KAV Script File :"));
            EXPECT_EQ(fields.scriptGroup->title(), QStringLiteral("KAV Script :"));
            EXPECT_EQ(fields.fileGroup->isChecked(), isFile);
            EXPECT_EQ(fields.scriptGroup->isChecked(), !isFile);
            EXPECT_EQ(fields.file->text(), isFile ? QStringLiteral("/scripts/tools.ks") : QString());
            EXPECT_EQ(fields.script->toPlainText(), isFile ? QString() : QStringLiteral("print('<b>')"));
            // An unchecked group's controls cannot be used.
            EXPECT_EQ(fields.file->isEnabled(), isFile);
            EXPECT_EQ(fields.script->isEnabled(), !isFile);
            EXPECT_EQ(fields.browse->width(), 30);
        });
    }
    // A new custom action's row gives the same caption.
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        QTreeWidget list;
        auto* fresh = new KyLVCustomActionItem(QStringLiteral("New Custom Action"),
                                               new KyLVActionGroupItem(&list, QStringLiteral("Custom")));
        KyCustomActionDlg dlg(window, fresh);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Custom Action"));
        EXPECT_EQ(KyDlgFields(&dlg).menuText->text(), QStringLiteral("New Custom Action"));
    });
}

TEST(KyCustomActionDlg, ExactlyOneOfTheTwoGroupsIsChecked)
{
    kyWithRow(true, [](KyActionMgr*, KyLVCustomActionItem* row) {
        KyCustomActionDlg dlg(kyDlgParent, row);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        KyDlgFields fields(&dlg);
        // Unchecking the checked group leaves it checked.
        kyToggle(fields.fileGroup);
        EXPECT_TRUE(fields.fileGroup->isChecked());
        EXPECT_FALSE(fields.scriptGroup->isChecked());
        // Checking the other unchecks the first, and back.
        kyToggle(fields.scriptGroup);
        EXPECT_TRUE(fields.scriptGroup->isChecked());
        EXPECT_FALSE(fields.fileGroup->isChecked());
        EXPECT_TRUE(fields.script->isEnabled());
        EXPECT_FALSE(fields.file->isEnabled());
        kyToggle(fields.scriptGroup);
        EXPECT_TRUE(fields.scriptGroup->isChecked());
        kyToggle(fields.fileGroup);
        EXPECT_TRUE(fields.fileGroup->isChecked());
        EXPECT_FALSE(fields.scriptGroup->isChecked());
    });
}

TEST(KyCustomActionDlg, BrowseAsksForAScriptFileInTheScriptsFolder)
{
    kyWithRow(false, [](KyActionMgr*, KyLVCustomActionItem* row) {
        KyCustomActionDlg dlg(kyDlgParent, row);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        KyDlgFields fields(&dlg);
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(QStringLiteral("/home/me/scripts/tidy.ksb"));
        // The button of the unchecked group is disabled with it; enabled here, choosing a file
        // shows that it checks nothing.
        EXPECT_FALSE(fields.browse->isEnabled());
        fields.browse->setEnabled(true);
        fields.browse->click();
        QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).kind, KyMessageService::OpenFile);
        EXPECT_EQ(asked.at(0).caption, QStringLiteral("Select a KAV Script file"));
        EXPECT_EQ(asked.at(0).text, QStringLiteral("KAV Script Files (*.ks; *.ksb);;"));
        EXPECT_EQ(asked.at(0).defaultText, kyApp->getScriptsPath());
        EXPECT_EQ(fields.file->text(), QStringLiteral("/home/me/scripts/tidy.ksb"));
        // Choosing a file checks nothing: Accept stores the script text, not the file.
        EXPECT_TRUE(fields.scriptGroup->isChecked());
        EXPECT_FALSE(fields.fileGroup->isChecked());
        QTest::mouseClick(KyAppTest::findButton(&dlg, QStringLiteral("Accept")), Qt::LeftButton);
        EXPECT_FALSE(row->isFile());
        EXPECT_EQ(row->getScript(), QStringLiteral("print('<b>')"));
        // A cancelled file dialog leaves the field as it was.
        KyCustomActionDlg again(kyDlgParent, row);
        KyMessageService::queueTextAnswer(QString());
        KyDlgFields(&again).browse->click();
        EXPECT_EQ(KyDlgFields(&again).file->text(), QString());
    });
}

TEST(KyCustomActionDlg, AcceptWritesTheFieldsAndCancelKeepsTheRow)
{
    kyWithRow(true, [](KyActionMgr* mgr, KyLVCustomActionItem* row) {
        {
            KyCustomActionDlg dlg(kyDlgParent, row);
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            KyDlgFields fields(&dlg);
            fields.menuText->clear();
            QTest::keyClicks(fields.description, QStringLiteral(" now"));
            fields.file->setText(QStringLiteral("/elsewhere/other.ks"));
            QTest::mouseClick(KyAppTest::findButton(&dlg, QStringLiteral("Cancel")), Qt::LeftButton);
        }
        EXPECT_EQ(row->getMenuText(), QStringLiteral("Tools"));
        EXPECT_EQ(row->getDescription(), QStringLiteral("Runs the tools"));
        EXPECT_EQ(row->getScript(), QStringLiteral("/scripts/tools.ks"));
        EXPECT_TRUE(row->isFile());

        // Script text typed into the field comes back exactly, markup and all; empty texts stay empty.
        const QString typed = QStringLiteral("var a = \"<b>bold</b> & <i>\";\n  print(a);\t// &amp;");
        {
            KyCustomActionDlg dlg(kyDlgParent, row);
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            KyDlgFields fields(&dlg);
            fields.menuText->selectAll();
            QTest::keyClick(fields.menuText, Qt::Key_Delete);
            fields.description->clear();
            kyToggle(fields.scriptGroup);
            fields.script->setFocus();
            // Line feeds and tabs as their own keys.
            QString part;
            for (const QChar c : typed) {
                if (c != QLatin1Char('\n') && c != QLatin1Char('\t')) {
                    part += c;
                    continue;
                }
                QTest::keyClicks(fields.script, part);
                part.clear();
                QTest::keyClick(fields.script, c == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key_Tab);
            }
            QTest::keyClicks(fields.script, part);
            QTest::mouseClick(KyAppTest::findButton(&dlg, QStringLiteral("Accept")), Qt::LeftButton);
            EXPECT_FALSE(dlg.isVisible());
        }
        EXPECT_EQ(row->getMenuText(), QString());
        EXPECT_EQ(row->text(0), QString());
        EXPECT_EQ(row->getDescription(), QString());
        EXPECT_FALSE(row->isFile());
        EXPECT_EQ(row->getScript(), typed);
        // The manager has them only once the row applies.
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Tools"));
        row->apply();
        EXPECT_EQ(mgr->getCustomActionText(0), QString());
        EXPECT_EQ(mgr->getCustomActionScript(0), typed);
    });
}
