// The renderer's options in the settings group "3Delight", and its page of the render settings
// pane: what it shows, what applying it stores, its refresh and the RIB file dialog.
#include "kydelightoptions.h"
#include "kydelightoptionsframe.h"
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "interface/kyenumslider.h"
#include "interface/kyintslider.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What python's configparser reads for the key of the group, or "<missing>", once the store has
// been written out (the loop turns first, as it does in the program).
QString kyIniValue(const QString& key)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Group and key stand together in the file, so BucketSize is looked for as a line starting
    // with "3Delight/BucketSize=", and what follows the equals sign is the value.
    const QString prefix = QStringLiteral("3Delight/") + key + QLatin1Char('=');
    for (const QString& line : KyAppTest::readSettingsWithPython())
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QStringLiteral("<missing>");
}

// Writes to the settings store past the options object, so a test has to call load() before the
// options show the value. The pushed path is popped again, or later keys would land inside the
// group.
void kyStore(const QString& key, const QString& value)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("3Delight"));
    settings->setStringValue(key, value);
    settings->popPath();
}

class KyDelightOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // Loaded after the core has started, since the values come from the application's settings
        // store.
        kyDelightOptions->load();
    }

    KyAppTestCore core;
};

// The page's controls, found by the labels beside them.
struct KyDelightPage
{
    explicit KyDelightPage(KyDelightOptionsFrame* frame)
    {
        order = frame->findChild<QComboBox*>();
        const auto sliders = frame->findChildren<KyEnumSlider*>();
        // The four enum sliders are told apart by their place in the list alone. With another
        // number of them, all four pointers stay null and complete() reports it.
        if (sliders.size() == 4) {
            bucket = sliders.at(0);
            xSamples = sliders.at(1);
            ySamples = sliders.at(2);
            shadow = sliders.at(3);
        }
        // The cast leaves out the enum sliders, so depth ends up as the plain integer slider.
        for (KyIntSlider* slider : frame->findChildren<KyIntSlider*>())
            if (!qobject_cast<KyEnumSlider*>(slider))
                depth = slider;
        rib = frame->findChild<QGroupBox*>();
        field = frame->findChild<QLineEdit*>();
        button = frame->findChild<QPushButton*>();
        // The check boxes are told apart by their exact text; a changed caption leaves the pointer
        // null.
        for (QCheckBox* box : frame->findChildren<QCheckBox*>()) {
            if (box->text() == QLatin1String("Keep Shadows"))
                keep = box;
            if (box->text() == QLatin1String("Collect and Localize"))
                collect = box;
        }
    }
    // To be asserted before a control is used, because one that was not found stays null.
    bool complete() const { return order && bucket && xSamples && ySamples && shadow && depth && rib && field && button && keep && collect; }

    QComboBox* order = nullptr;
    KyEnumSlider* bucket = nullptr;
    KyEnumSlider* xSamples = nullptr;
    KyEnumSlider* ySamples = nullptr;
    KyEnumSlider* shadow = nullptr;
    KyIntSlider* depth = nullptr;
    QGroupBox* rib = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* keep = nullptr;
    QCheckBox* collect = nullptr;
};

} // namespace

TEST_F(KyDelightOptionsTest, NothingStoredGivesTheDefaults)
{
    EXPECT_EQ(kyDelightOptions->getBucketOrder(), 0);
    EXPECT_EQ(kyDelightOptions->getBucketOrderName(), QStringLiteral("horizontal"));
    EXPECT_EQ(kyDelightOptions->getBucketSize(), 16);
    EXPECT_FALSE(kyDelightOptions->getRenderToRIB());
    EXPECT_FALSE(kyDelightOptions->getRIBCollectAll());
    // Keeping shadows is the one switch that starts on, so a test that wants it off has to say so.
    EXPECT_TRUE(kyDelightOptions->getRIBKeepShadows());
    EXPECT_TRUE(kyDelightOptions->getRIBFilename().isEmpty());
}

TEST_F(KyDelightOptionsTest, TheBucketOrderLoadsByItsExactName)
{
    // The match respects case: "Spiral" gives 0 where "spiral" gives 3. Unknown and empty names
    // give 0 as well. "Spiral" follows "circle", so its 0 also shows that load() resets the order
    // instead of keeping the 4 from the round before.
    const struct
    {
        const char* stored;
        int order;
    } cases[] = {{"horizontal", 0}, {"vertical", 1}, {"zigzag", 2}, {"spiral", 3},
                 {"circle", 4},     {"Spiral", 0},   {"diagonal", 0}, {"", 0}};
    for (const auto& c : cases) {
        kyStore(QStringLiteral("RenderStyle"), QString::fromLatin1(c.stored));
        kyDelightOptions->load();
        EXPECT_EQ(kyDelightOptions->getBucketOrder(), c.order) << c.stored;
    }
}

TEST_F(KyDelightOptionsTest, EachChangeWritesItsKeyAndAnnouncesIt)
{
    // The connection ends with this object, so a change made in a later test cannot reach the
    // local counter.
    QObject context;
    int changed = 0;
    QObject::connect(kyDelightOptions, &KyDelightOptions::settingsChanged, &context, [&changed] { ++changed; });
    // Every value set here differs from its default, because setting the current value emits
    // nothing. Six setters therefore give six signals.
    kyDelightOptions->setBucketOrder(3);
    EXPECT_EQ(kyIniValue(QStringLiteral("RenderStyle")), QStringLiteral("spiral"));
    kyDelightOptions->setBucketSize(32);
    EXPECT_EQ(kyIniValue(QStringLiteral("BucketSize")), QStringLiteral("32"));
    kyDelightOptions->setRenderToRIB(true);
    EXPECT_EQ(kyIniValue(QStringLiteral("RenderToRIB")), QStringLiteral("true"));
    kyDelightOptions->setRIBCollectAll(true);
    EXPECT_EQ(kyIniValue(QStringLiteral("RIBCollectAll")), QStringLiteral("true"));
    kyDelightOptions->setRIBKeepShadows(false);
    EXPECT_EQ(kyIniValue(QStringLiteral("RIBKeepShadows")), QStringLiteral("false"));
    kyDelightOptions->setRIBFilename(QStringLiteral("/tmp/scene.rib"));
    EXPECT_EQ(kyIniValue(QStringLiteral("RIBFilename")), QStringLiteral("/tmp/scene.rib"));
    EXPECT_EQ(changed, 6);

    // Reads the stored text back: "spiral" has to become 3 again, "32" the number 32 and "false" a
    // switch that is off.
    kyDelightOptions->load();
    EXPECT_EQ(kyDelightOptions->getBucketOrder(), 3);
    EXPECT_EQ(kyDelightOptions->getBucketSize(), 32);
    EXPECT_FALSE(kyDelightOptions->getRIBKeepShadows());
}

TEST_F(KyDelightOptionsTest, SettingTheCurrentValueWritesAndEmitsNothing)
{
    QObject context;
    int changed = 0;
    QObject::connect(kyDelightOptions, &KyDelightOptions::settingsChanged, &context, [&changed] { ++changed; });
    // These are the values an empty store gives, so the setters find no difference. A null string
    // counts as equal to the empty file name.
    kyDelightOptions->setBucketSize(16);
    kyDelightOptions->setBucketOrder(0);
    kyDelightOptions->setRIBKeepShadows(true);
    kyDelightOptions->setRIBFilename(QString());
    EXPECT_EQ(changed, 0);
    // The key must be absent altogether; a default written out as "16" would fail here.
    EXPECT_EQ(kyIniValue(QStringLiteral("BucketSize")), QStringLiteral("<missing>"));
    EXPECT_EQ(kyIniValue(QStringLiteral("RenderStyle")), QStringLiteral("<missing>"));
}

TEST_F(KyDelightOptionsTest, ThePageShowsItsRowsAndTheStoredValues)
{
    // 20 lies between two choices of the slider, as do the 40 shadow samples below, so the page
    // shows 16 and 32 while the options still hold the original numbers.
    kyStore(QStringLiteral("BucketSize"), QStringLiteral("20"));
    kyStore(QStringLiteral("RenderStyle"), QStringLiteral("zigzag"));
    kyStore(QStringLiteral("RIBFilename"), QStringLiteral("/tmp/out/scene.rib"));
    kyDelightOptions->load();
    KyRenderOptions* options = kyApp->getRenderMgr()->getRenderOptions();
    options->setShadowSamples(40);
    options->setRayTraceDepth(5);

    KyDelightRenderer renderer;
    std::unique_ptr<KyOptionsFrame> frame(renderer.createOptionsFrame());
    // Both pages belong to the caller, which deletes them through the pointers.
    std::unique_ptr<KyOptionsFrame> second(renderer.createOptionsFrame());
    EXPECT_NE(frame.get(), second.get()) << "a new page at every call";
    auto* page = qobject_cast<KyDelightOptionsFrame*>(frame.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLabel(), QStringLiteral("3Delight"));

    QStringList labels;
    // Labels nested in a child widget have another parent and are passed over, as are empty ones,
    // which leaves the captions of the page's own rows.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->parent() == page)
            labels.append(label->text());
    EXPECT_EQ(labels, (QStringList{"Bucket Order :", "Bucket Size :", "Max RayTrace Depth :", "Pixel Samples (X):",
                                   "Pixel Samples (Y):", "Shadow Samples:"}));

    KyDelightPage controls(page);
    ASSERT_TRUE(controls.complete());
    EXPECT_EQ(controls.order->count(), 5);
    EXPECT_EQ(controls.order->itemText(2), QStringLiteral("ZigZag"));
    EXPECT_EQ(controls.order->currentIndex(), 2);
    EXPECT_EQ(controls.bucket->getText(), QStringLiteral("16")) << "20 shows as the choice below it";
    EXPECT_EQ(controls.shadow->getText(), QStringLiteral("32"));
    EXPECT_EQ(controls.depth->getValue(), 5);
    EXPECT_EQ(controls.rib->title(), QStringLiteral("Render To RIB"));
    EXPECT_EQ(controls.button->text(), QStringLiteral("..."));
    // The field shows the file name without its folder; the full path is what getRIBPath()
    // returns.
    EXPECT_EQ(controls.field->text(), QStringLiteral("scene.rib"));
    EXPECT_TRUE(controls.keep->isChecked());
    EXPECT_FALSE(controls.collect->isChecked());

    // Shadow samples below every choice leave the slider where it was.
    options->setShadowSamples(0);
    page->resetOptions();
    EXPECT_EQ(controls.shadow->getText(), QStringLiteral("32"));

    // Applying stores what the controls show. The bucket size of 20 becomes 16, and the shadow
    // samples, just set to 0, become 32 because the slider stayed there.
    page->applyChanges();
    EXPECT_EQ(kyDelightOptions->getBucketSize(), 16);
    EXPECT_EQ(kyIniValue(QStringLiteral("BucketSize")), QStringLiteral("16"));
    EXPECT_EQ(options->getShadowSamples(), 32);
}

TEST_F(KyDelightOptionsTest, ChangesBeforeTheLoopTurnsRefreshAnOpenPageOnce)
{
    KyDelightOptionsFrame page;
    KyDelightPage controls(&page);
    ASSERT_TRUE(controls.complete());
    struct Counter : QObject
    {
        int refreshes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Type(KyDelightOptionsFrame::RefreshEvent))
                ++refreshes;
            // False lets the event go on to the page, so counting does not keep the refresh from
            // happening.
            return false;
        }
    } counter;
    page.installEventFilter(&counter);
    // Two changes in a row are meant to share one posted event: the page stays at index 0 until
    // the loop turns, then a single refresh brings both the order 4 and the size 64.
    kyDelightOptions->setBucketOrder(4);
    kyDelightOptions->setBucketSize(64);
    EXPECT_EQ(controls.order->currentIndex(), 0) << "nothing refreshed before the loop turns";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.refreshes, 1);
    EXPECT_EQ(controls.order->currentIndex(), 4);
    EXPECT_EQ(controls.bucket->getText(), QStringLiteral("64"));
}

TEST_F(KyDelightOptionsTest, TheRibButtonAsksForAFileAndNothingIsStoredBeforeApplying)
{
    // Set before the page is built, so the page starts with this path and the dialog can be
    // checked for its folder.
    kyDelightOptions->setRIBFilename(QStringLiteral("/tmp/first/old.rib"));
    KyDelightOptionsFrame page;
    KyDelightPage controls(&page);
    ASSERT_TRUE(controls.complete());

    // Cancelled: nothing changes.
    KyMessageService::clearRequests();
    // The answer has to be queued before the click, because the button's handler asks and takes
    // the answer within the emit. The empty string is the cancelled dialog.
    KyMessageService::queueTextAnswer(QString());
    emit controls.button->clicked();
    EXPECT_EQ(page.getRIBPath(), QStringLiteral("/tmp/first/old.rib"));
    ASSERT_FALSE(KyMessageService::requests().isEmpty());
    const KyMessageService::Request asked = KyMessageService::requests().last();
    EXPECT_EQ(asked.kind, KyMessageService::SaveFile);
    EXPECT_EQ(asked.caption, QStringLiteral("Render to RIB"));
    EXPECT_TRUE(asked.buttons.join(QLatin1Char(';')).contains(QStringLiteral("RIB Files"))) << asked.buttons.join(';').toStdString();
    EXPECT_TRUE(asked.buttons.join(QLatin1Char(';')).contains(QStringLiteral("rib")));
    // The starting folder may arrive as the default text or inside the request's text; either is
    // accepted.
    EXPECT_TRUE(asked.defaultText.startsWith(QStringLiteral("/tmp/first")) ||
                asked.text.contains(QStringLiteral("/tmp/first")))
        << asked.defaultText.toStdString() << " / " << asked.text.toStdString();

    KyMessageService::queueTextAnswer(QStringLiteral("/tmp/second/new.rib"));
    emit controls.button->clicked();
    EXPECT_EQ(page.getRIBPath(), QStringLiteral("/tmp/second/new.rib"));
    EXPECT_EQ(controls.field->text(), QStringLiteral("new.rib"));
    EXPECT_EQ(kyDelightOptions->getRIBFilename(), QStringLiteral("/tmp/first/old.rib")) << "not before applying";
    page.applyChanges();
    EXPECT_EQ(kyDelightOptions->getRIBFilename(), QStringLiteral("/tmp/second/new.rib"));
}
