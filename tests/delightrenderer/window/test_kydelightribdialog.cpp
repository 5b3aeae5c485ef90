// The options page's "..." button in a core with its main window: the RIB file is asked for
// through the window's own save dialog.
#include "kydelightoptions.h"
#include "kydelightoptionsframe.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"

#include "kyapptestcore.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

TEST(KyDelightRibDialog, TheRibButtonAsksThroughTheMainWindowsSaveDialog)
{
    KyAppTestCore core({}, true, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&] {
        ASSERT_NE(kyApp->getInterface(), nullptr);
        ran = true;
        kyDelightOptions->load();
        kyDelightOptions->setRIBFilename(QStringLiteral("/tmp/first/old.rib"));
        KyDelightOptionsFrame page;
        QPushButton* button = nullptr;
        for (QPushButton* candidate : page.findChildren<QPushButton*>())
            if (candidate->text() == QLatin1String("..."))
                button = candidate;
        auto* field = page.findChild<QLineEdit*>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(field, nullptr);

        // The window's dialog lists the filter as a line of its own and gives the chosen name the
        // filter's extension.
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(QStringLiteral("/tmp/second/new"));
        emit button->clicked();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request asked = KyMessageService::requests().last();
        EXPECT_EQ(asked.kind, KyMessageService::SaveFile);
        EXPECT_EQ(asked.caption, QStringLiteral("Render to RIB"));
        EXPECT_EQ(asked.defaultText, QStringLiteral("/tmp/first"));
        EXPECT_EQ(asked.buttons, QStringList{QStringLiteral("RIB Files (*.rib)")});
        EXPECT_EQ(asked.text, QStringLiteral("RIB Files (*.rib);;"));
        EXPECT_EQ(page.getRIBPath(), QStringLiteral("/tmp/second/new.rib"));
        EXPECT_EQ(field->text(), QStringLiteral("new.rib"));
        EXPECT_EQ(kyDelightOptions->getRIBFilename(), QStringLiteral("/tmp/first/old.rib")) << "not before applying";

        // Cancelled: nothing changes.
        KyMessageService::queueTextAnswer(QString());
        emit button->clicked();
        EXPECT_EQ(page.getRIBPath(), QStringLiteral("/tmp/second/new.rib"));
        EXPECT_EQ(field->text(), QStringLiteral("new.rib"));
        page.applyChanges();
        EXPECT_EQ(kyDelightOptions->getRIBFilename(), QStringLiteral("/tmp/second/new.rib"));
    }));
    EXPECT_TRUE(ran);
}
