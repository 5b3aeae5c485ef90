// The question whether to scan for new content: its texts and size, its answers through the
// message service and through the keys and buttons a user presses, and its what's-this button
// without an interface (with one, beside the other what's-this buttons in the actions' tests).

#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kyscancontentquestiondlg.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWhatsThis>

#include <gtest/gtest.h>

namespace {

const char* const kyScanQuestionText = "Would you like to scan for new content to add to the database?\nThis may take some "
                              "time, depending on the number of files to be added.";

template <typename T>
T* kyQuestionChild(const QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

// Runs the dialog as a user sees it: act gets it once it is up and must close it.
int kyAskShown(KyScanContentQuestionDlg& dialog, const std::function<void(KyScanContentQuestionDlg*)>& act)
{
    bool seen = false;
    KyMessageService::setInteractive(true);
    KyAppTest::whenModal([&](QWidget* modal) {
        KyMessageService::setInteractive(false);
        auto* shown = qobject_cast<KyScanContentQuestionDlg*>(modal);
        if (!shown)
            return;
        seen = true;
        // Keys reach a window the way a user's do only once it is the active one.
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown, 5000));
        act(shown);
        // A case that failed to close it must not leave the test waiting.
        EXPECT_FALSE(shown->isVisible()) << "the answer did not close it";
        if (shown->isVisible())
            shown->done(-1);
    });
    const int result = dialog.exec();
    KyMessageService::setInteractive(false);
    EXPECT_TRUE(seen) << "the dialog was never shown";
    return result;
}

} // namespace

TEST(KyScanContentQuestion, TheQuestionIsPutWhenItIsAskedAndTheSizeIsFixedAndFitsIt)
{
    KyAppTestCore core({}, false, false);
    EXPECT_TRUE(core.run([]() {
        for (const bool checked : {false, true}) {
            KyScanContentQuestionDlg dialog(nullptr, checked);
            auto* label = kyQuestionChild<QLabel>(dialog, "questionLabel");
            auto* box = kyQuestionChild<QCheckBox>(dialog, "dontShowCheckBox");
            auto* yes = kyQuestionChild<QPushButton>(dialog, "yesButton");
            auto* no = kyQuestionChild<QPushButton>(dialog, "noButton");
            ASSERT_TRUE(label && box && yes && no);
            EXPECT_EQ(dialog.objectName(), QStringLiteral("KyStartupQuestion"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scan for Content"));
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(box->text(), QStringLiteral("Do not show this dialog when opening the Category view"));
            EXPECT_EQ(box->isChecked(), checked);
            EXPECT_EQ(dialog.dontShowAgain(), checked);
            EXPECT_EQ(yes->text(), QStringLiteral("&Yes"));
            EXPECT_EQ(no->text(), QStringLiteral("&No"));
            EXPECT_TRUE(yes->isDefault());
            EXPECT_FALSE(no->isDefault());
            // The placeholder is short: the dialog is as wide as its other lines need, at least 320.
            EXPECT_EQ(label->text(), QStringLiteral("Text"));
            const int before = dialog.width();
            EXPECT_EQ(before, std::max(320, dialog.layout()->totalMinimumSize().width()));
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the user cannot resize it";

            kyAskShown(dialog, [&](KyScanContentQuestionDlg* shown) {
                EXPECT_EQ(label->text(), QLatin1String(kyScanQuestionText));
                // The longer question widens it, and none of it is cut off.
                EXPECT_GT(shown->width(), before);
                EXPECT_GE(label->width(), label->sizeHint().width());
                EXPECT_EQ(shown->minimumSize(), shown->maximumSize());
                EXPECT_EQ(shown->size(), shown->minimumSize());
                shown->reject();
            });
        }
    }));
}

// Whatever closes it other than Yes counts as No, and the check box is reported as it was left.
TEST(KyScanContentQuestion, OnlyYesAcceptsAndTheCheckBoxIsReportedWhateverTheAnswer)
{
    KyAppTestCore core({}, false, false);
    EXPECT_TRUE(core.run([]() {
        const struct
        {
            const char* what;
            bool check;
            std::function<void(KyScanContentQuestionDlg*)> act;
            int result;
        } cases[] = {
            {"Yes clicked", false, [](auto* d) { QTest::mouseClick(kyQuestionChild<QPushButton>(*d, "yesButton"), Qt::LeftButton); }, 1},
            {"No clicked, box checked", true,
             [](auto* d) { QTest::mouseClick(kyQuestionChild<QPushButton>(*d, "noButton"), Qt::LeftButton); }, 0},
            {"Return takes the default, box checked", true, [](auto* d) { QTest::keyClick(d, Qt::Key_Return); }, 1},
            {"Escape", true, [](auto* d) { QTest::keyClick(d, Qt::Key_Escape); }, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            KyScanContentQuestionDlg dialog(nullptr, false);
            const int result = kyAskShown(dialog, [&](KyScanContentQuestionDlg* shown) {
                if (c.check) {
                    // On its mark, at the left end of the line.
                    auto* box = kyQuestionChild<QCheckBox>(*shown, "dontShowCheckBox");
                    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
                }
                c.act(shown);
            });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(dialog.dontShowAgain(), c.check);
        }
    }));
}

// Through the message service, as a core without an interface or a run with KY_MESSAGE_ANSWERS
// answers it: logged as a dialog, the queued answer decides and nothing queued is No.
TEST(KyScanContentQuestion, AnAnsweredRunDecidesWithoutShowingIt)
{
    {
    KyAppTestCore core({}, false, false);
    EXPECT_TRUE(core.run([]() {
        const struct
        {
            int queued; // -1: nothing queued
            int result;
        } cases[] = {{1, 1}, {0, 0}, {-1, 0}, {7, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.queued);
            KyMessageService::clearAnswers();
            KyMessageService::clearRequests();
            if (c.queued >= 0)
                KyMessageService::queueAnswer(c.queued);
            KyScanContentQuestionDlg dialog(nullptr, true);
            EXPECT_EQ(dialog.exec(), c.result);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(kyQuestionChild<QLabel>(dialog, "questionLabel")->text(), QLatin1String(kyScanQuestionText));
            EXPECT_TRUE(dialog.dontShowAgain());
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().kind, KyMessageService::Dialog);
            EXPECT_EQ(asked.first().caption, QStringLiteral("Scan for Content"));
        }
        KyMessageService::clearAnswers();
    }));
    }
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Dialog \"Scan for Content\"")), 0);
}

TEST(KyScanContentQuestion, WithoutTheActionTheWhatsThisButtonDoesNothing)
{
    KyAppTestCore core({}, false, false);
    EXPECT_TRUE(core.run([]() {
        ASSERT_EQ(kyApp->getInterface(), nullptr);
        KyScanContentQuestionDlg dialog(nullptr, false);
        auto* button = kyQuestionChild<QPushButton>(dialog, "whatsThisButton");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->shortcut().isEmpty());
        button->click();
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        EXPECT_FALSE(dialog.isVisible());
    }));
}
