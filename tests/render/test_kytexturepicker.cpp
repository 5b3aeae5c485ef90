// The texture pickers: "Browse..." through the image open dialog (answered by the message
// service), its start folders and the image open folder it keeps; "None".
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "render/kytexturebrowser.h"
#include "render/kytextureclear.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

class KyTexturePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        images = kyApp->getImageMgr();
        // Answers and requests are kept in static state, so leftovers from an earlier case would
        // answer this one's dialogs or show up as its last request.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }
    // The start folder of the last file dialog.
    static QString lastStart()
    {
        const QList<KyMessageService::Request> asked = KyMessageService::requests();
        // The marker keeps "no dialog was opened" apart from a dialog that was opened with an
        // empty start folder.
        return asked.isEmpty() ? QStringLiteral("<none>") : asked.last().defaultText;
    }

    KyAppTestCore core;
    KyImageMgr* images = nullptr;
};

} // namespace

TEST_F(KyTexturePickerTest, BrowseStartsWhereTheUserWasAndRemembersTheChoice)
{
    KyTextureBrowser browser;
    EXPECT_EQ(browser.getDescription(), QStringLiteral("Browse..."));
    images->setImageOpenPath(QStringLiteral("/pictures/start"));

    // An empty text answer stands for a cancelled dialog. The picker then returns an empty path
    // and leaves the image open folder as it was.
    KyMessageService::queueTextAnswer(QString());
    EXPECT_EQ(browser.getTexturePath(nullptr), QString()) << "cancelled";
    EXPECT_EQ(lastStart(), QStringLiteral("/pictures/start")) << "the image open folder";
    EXPECT_EQ(images->getImageOpenPath(), QStringLiteral("/pictures/start"));
    EXPECT_EQ(KyMessageService::requests().last().kind, KyMessageService::OpenFile);

    KyMessageService::queueTextAnswer(QStringLiteral("/pictures/chosen/skin.png"));
    EXPECT_EQ(browser.getTexturePath(nullptr), QStringLiteral("/pictures/chosen/skin.png"));
    // Only the folder of the chosen file is kept, without skin.png, so that it can serve as the
    // next start folder.
    EXPECT_EQ(images->getImageOpenPath(), QStringLiteral("/pictures/chosen"));
    KyMessageService::queueTextAnswer(QString());
    browser.getTexturePath(nullptr);
    EXPECT_EQ(lastStart(), QStringLiteral("/pictures/chosen")) << "the next one starts in that folder";

    // With a current texture, in its folder.
    const QString folder = KyTestHome::path() + QStringLiteral("/maps");
    QDir().mkpath(folder);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(folder + QStringLiteral("/current.png")));
    // The image open folder is still /pictures/chosen at this point, so the last check shows that
    // the folder of the current texture goes before it.
    KyTSharedPointer<KyTexture> current(images->getImage(folder + QStringLiteral("/current.png")));
    KyMessageService::queueTextAnswer(QString());
    browser.getTexturePath(current);
    EXPECT_EQ(QDir::cleanPath(lastStart()), folder);
}

TEST_F(KyTexturePickerTest, NoneAnswersNone)
{
    KyTextureClear clear;
    EXPECT_EQ(clear.getDescription(), QStringLiteral("None"));
    // The answer is the word None and not an empty path, which is what a cancelled "Browse..."
    // returns. A caller can tell the two apart.
    EXPECT_EQ(clear.getTexturePath(nullptr), QStringLiteral("None"));
    // The catalogue makes both.
    QStringList descriptions;
    // The pickers are looked up by description, so the case does not depend on their order or on
    // how many others there are.
    for (int i = 0; i < KyImageMgr::getNumTexturePickers(); ++i)
        descriptions << KyImageMgr::getTexturePickerDescription(i);
    EXPECT_TRUE(descriptions.contains(QStringLiteral("None")));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Browse...")));
}
