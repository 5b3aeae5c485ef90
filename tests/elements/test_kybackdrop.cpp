// The backdrop: its texture coordinates for every rotation and flip, what it draws (against
// ImageMagick's turned and flipped image, on the X server's GL) and renders, its older file
// sections, and its options dialog as one undo step or none.
#include "kyapptestcore.h"
#include "kytestrenderer.h"

#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kybackdropdlg.h"
#include "interface/kyimagemenu.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "opengl/kytexturedstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPainter>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using KyCorners = std::array<std::array<float, 2>, 4>;

// Copies the plain array that texCoords fills into one that can be returned and compared with ==.
KyCorners kyCoords(int rotation, bool flipVertical, bool flipHorizontal)
{
    float st[4][2];
    KyBackdrop::texCoords(rotation, flipVertical, flipHorizontal, st);
    KyCorners corners;
    for (int i = 0; i < 4; ++i)
        corners[i] = {st[i][0], st[i][1]};
    return corners;
}

class KyBackdropFixture : public ::testing::Test
{
protected:
    // The settings are written before the core starts, so that it starts with them. A fatal
    // failure in here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        ASSERT_TRUE(core.init());
    }
    // Declared before the core, so the directory is removed after the core is gone.
    QTemporaryDir dir;
    KyAppTestCore core;
};

// Writes what the test gives as the sections of a root object.
class KySectionWriter : public KyBase
{
public:
    // Must be set before the object is written: save calls it unchecked, and an empty
    // std::function throws.
    std::function<void(KyOutFile*)> sections;
    void save(KyOutFile* file) const override { sections(file); }
};

} // namespace

TEST(KyBackdropCoords, EveryRotationAndFlipTurnsTheCorners)
{
    // Lower left, lower right, upper right, upper left.
    const KyCorners unturned{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    // Each entry of want is the image corner shown at that corner of the drawn area. With rotation
    // 1 the lower left shows (0, 1), the image's upper left, which is a quarter turn to the left.
    // Flips act on the turned picture: rotation 2 starts as (1,0) (1,1) (0,1) (0,0), and the
    // vertical flip swaps its lower and upper corners to (0,0) (0,1) (1,1) (1,0). Both flips
    // together are a half turn, so they cancel rotation 3 and make rotation 1 look like rotation
    // 2. A rotation of 7 is drawn unturned.
    struct Case
    {
        int rotation;
        bool vertical;
        bool horizontal;
        KyCorners want;
    } const cases[] = {
        {0, false, false, unturned},
        {1, false, false, {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}},
        {2, false, false, {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
        {3, false, false, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}},
        {0, true, false, {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}},
        {0, false, true, {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}}},
        {0, true, true, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}},
        {3, true, true, unturned},
        {1, true, true, {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
        {2, true, false, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
        {1, false, true, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
        {7, false, false, unturned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyCoords(c.rotation, c.vertical, c.horizontal), c.want)
            << "rotation " << c.rotation << " flips " << c.vertical << c.horizontal;
}

TEST_F(KyBackdropFixture, TheRenderDeclaresTheImagerOnlyWithAnImage)
{
    KyBackdrop backdrop;
    KyTestRenderer renderer;
    KyRenderSettings settings(&renderer, nullptr);
    backdrop.render(settings, 640, 480);
    EXPECT_TRUE(renderer.calls.isEmpty()) << "no image, no imager";

    // No file of that name is written: the test needs a texture with a path, not its pixels.
    const QString image = dir.filePath(QStringLiteral("back.png"));
    backdrop.setTexture(new KyTexture(image));
    backdrop.setRotation(KyBackdrop::ROTATE_180);
    backdrop.setFlipVertical(true);
    backdrop.render(settings, 640, 480);
    // Entries for the extension lookup are taken out twice, once for those of the render and once
    // for those that asking for the expected path adds, so that the comparison is left with the
    // imager alone.
    renderer.calls.removeAll(QStringLiteral("getShaderExtension"));
    const QString shader = renderer.getShaderPath(QStringLiteral("backdrop"), true);
    renderer.calls.removeAll(QStringLiteral("getShaderExtension"));
    ASSERT_EQ(renderer.calls,
              QStringList({QStringLiteral("KiImagerV %1 6 [float width float height float rotation float flipHorizontal "
                                          "float flipVertical string colorMap]")
                               .arg(shader)}));
    // One value for each of the six declared parameters, five floats and the string.
    ASSERT_EQ(renderer.lastValues.size(), 6u);
    // The values are the render's own while it runs: the floats were copied out by the renderer
    // before the call returned, so here only their count and order are checked.
    EXPECT_EQ(renderer.lastTokens.back(), QByteArray("string colorMap"));
    // The backdrop's image is the ambient color map of its material, so the two must be the same
    // object. Clearing then has to undo the image, the turn and the flip set above.
    EXPECT_EQ(backdrop.getMaterial()->getAmbientColorMap(), backdrop.getTexture());
    backdrop.clear();
    EXPECT_EQ(backdrop.getTexture(), nullptr);
    EXPECT_EQ(backdrop.getRotation(), KyBackdrop::NO_ROTATION);
    EXPECT_FALSE(backdrop.getFlipVertical());
}

TEST_F(KyBackdropFixture, OlderSectionsSetTheBackdropsOwnPropertiesAndWrongClassesAreRefused)
{
    const QString file = dir.filePath(QStringLiteral("old.kav"));
    // A plain node is the wrong class for the rotation as well as for the material, so either
    // pointer section must make the read fail.
    KyNode stranger;
    struct Case
    {
        const char* what;
        std::function<void(KyOutFile*)> sections;
        bool readOk;
        int rotation;
        bool vertical;
        bool horizontal;
    } const cases[] = {
        {"older form",
         [](KyOutFile* out) {
             // Section 0x21 holds the rotation and 0x22 the two flips, vertical first: true then
             // false must come back as a vertical flip and no horizontal one.
             out->writeIntSection(0x21, 3);
             out->startSection(0x22);
             out->writeBool(true);
             out->writeBool(false);
             out->endSection();
         },
         true, 3, true, false},
        {"an older rotation beyond the four turns", [](KyOutFile* out) { out->writeIntSection(0x21, 8193); }, true, 0,
         false, false},
        {"a node for the rotation", [&](KyOutFile* out) { out->writePointerSection(0x23, &stranger, 0); }, false, 0, false,
         false},
        {"a node for the material", [&](KyOutFile* out) { out->writePointerSection(0x20, &stranger, 0); }, false, 0, false,
         false},
    };
    for (const Case& c : cases) {
        KySectionWriter writer;
        writer.sections = c.sections;
        // All cases use the same path, so each one writes the file anew, and it is closed before
        // the reader opens it.
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        ASSERT_EQ(out.write(&writer), 0u);
        out.close();
        KyBackdrop backdrop;
        // Taken before the read, to show afterwards that the values went into the property the
        // backdrop already had and that no other property took its place.
        KyEnumProperty* rotation = backdrop.getRotationControl();
        KyInFile in(file);
        ASSERT_EQ(in.open(), 0u);
        // read gives 0 on success. A refused pointer fails the read, yet the backdrop must stay
        // usable, with its default values and a material.
        EXPECT_EQ(in.read(&backdrop, false) == 0, c.readOk) << c.what;
        EXPECT_EQ(backdrop.getRotationControl(), rotation) << c.what << ": its own property";
        // An older rotation of 8193 ends as 0. Its remainder by 4 would be 1, so the value is
        // replaced by no rotation and not wrapped into the four turns.
        EXPECT_EQ(int(backdrop.getRotation()), c.rotation) << c.what;
        EXPECT_EQ(backdrop.getFlipVertical(), c.vertical) << c.what;
        EXPECT_EQ(backdrop.getFlipHorizontal(), c.horizontal) << c.what;
        EXPECT_NE(backdrop.getMaterial(), nullptr) << c.what;
    }
}

TEST_F(KyBackdropFixture, AMaterialThatAnotherHoldsIsNotTakenByAFileReference)
{
    // Each material is named to a second backdrop as a file's material section names it; taking
    // one that another holds would delete it twice, once with each holder.
    KyBackdrop first;
    KyDefaultMaterial* ownMaterial = first.getMaterial();
    auto* sharedMaterial = new KyDefaultMaterial;
    // This reference stands for the shapes that share the material; it is the one counted at the
    // end of the loop's checks.
    const KyTSharedPointer<KyMaterial> shapeReference(sharedMaterial);
    struct Case
    {
        const char* what;
        KyDefaultMaterial* material;
    } const cases[] = {{"another backdrop's", ownMaterial}, {"one that shapes share", sharedMaterial}};
    for (const Case& c : cases) {
        auto second = std::make_unique<KyBackdrop>();
        // Kept to show that a refusal leaves the second backdrop with the material it made itself.
        KyDefaultMaterial* before = second->getMaterial();
        const QPointer<KyDefaultMaterial> alive(c.material);
        // Section 0x20 is the material section. The call is made directly, without a file, so that
        // a material which already has a holder can be handed over.
        second->setPointer(nullptr, 0x20, 0, c.material);
        EXPECT_EQ(second->getMaterial(), before) << c.what;
        EXPECT_NE(c.material->parent(), second.get()) << c.what;
        // The second backdrop goes while the guarded pointer still watches the material. Had the
        // backdrop taken it, the material would be deleted here and the pointer would read null.
        second.reset();
        EXPECT_FALSE(alive.isNull()) << c.what << ": still there for its holder";
    }
    EXPECT_EQ(first.getMaterial(), ownMaterial);
    EXPECT_EQ(ownMaterial->parent(), &first);
    // Still 1, the reference held above: the refused call and the end of the second backdrop left
    // the count as it was.
    EXPECT_EQ(sharedMaterial->getRefCount(), 1);

    // A material nobody holds yet is taken, and the one the backdrop made goes.
    KyBackdrop third;
    // A guarded pointer, because the replaced material is expected to be deleted, and a plain
    // pointer could not show that.
    QPointer<KyDefaultMaterial> made = third.getMaterial();
    auto* loose = new KyDefaultMaterial;
    third.setPointer(nullptr, 0x20, 0, loose);
    EXPECT_EQ(third.getMaterial(), loose);
    EXPECT_EQ(loose->parent(), &third);
    EXPECT_TRUE(made.isNull());
}

TEST_F(KyBackdropFixture, TheOptionsAreOneStepAndACancelledDialogLeavesNone)
{
    KyBackdrop* backdrop = kyScene->getBackdrop();
    ASSERT_NE(backdrop, nullptr);
    // A step to redo that a cancelled dialog must keep.
    kyUndoStack->beginHold();
    // A change between beginHold and accept becomes one step; undoing it leaves the redo step that
    // the cases below look for.
    backdrop->setFlipVertical(true);
    kyUndoStack->accept(QStringLiteral("Flip"));
    ASSERT_TRUE(kyUndoStack->undo());
    ASSERT_TRUE(kyUndoStack->canRedo());
    const int undoSteps = kyUndoStack->getNumUndoItems();

    struct Case
    {
        const char* what;
        // The answer to queue for the dialog: 0 rejects it, 1 accepts it, and -1 queues nothing.
        int queued;
        // Whether a step is left: the dialog shown to no one changes nothing, so even accepted
        // it leaves no step (the dialog test below accepts changes).
        bool accepted;
    } const cases[] = {{"nothing queued", -1, false}, {"cancel", 0, false}, {"accept", 1, false}};
    // The cases share one undo stack, so the redo step has to survive each of them for the next
    // one to find it.
    for (const Case& c : cases) {
        // Answers are kept by the service and not by the dialog, so one left from an earlier case
        // would otherwise answer this one.
        KyMessageService::clearAnswers();
        if (c.queued >= 0)
            KyMessageService::queueAnswer(c.queued);
        backdrop->showOptions();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), undoSteps + (c.accepted ? 1 : 0)) << c.what;
        EXPECT_EQ(kyUndoStack->canRedo(), !c.accepted) << c.what << ": an accepted step ends the redo steps";
        if (c.accepted)
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Backdrop Change"));
        else
            EXPECT_EQ(kyUndoStack->getRedoCaption(), QStringLiteral("Flip")) << c.what;
    }
}

TEST(KyBackdropDialog, ChangesReachTheBackdropAtOnceAndCancelRevertsThem)
{
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyBackdrop* backdrop = kyScene->getBackdrop();
        // A turn other than the default, so that reverting to the first value can be told from
        // resetting to none. Clearing the stack then drops any step of this setup, which leaves
        // the flip below as the one step to redo.
        backdrop->setRotation(KyBackdrop::ROTATE_LEFT_90);
        kyUndoStack->clearAll();
        kyUndoStack->beginHold();
        backdrop->setFlipHorizontal(true);
        kyUndoStack->accept(QStringLiteral("Flip"));
        kyUndoStack->undo();
        KyMessageService::setInteractive(true);
        // Cancel comes first because it needs the redo step, which an accepted dialog would end.
        // It also has to put the first values back for the second round, where the clicks must
        // again turn both flips on.
        for (const bool accept : {false, true}) {
            QStringList seen;
            // Queued before showOptions, which returns only when the dialog is closed; the timer
            // fires in the dialog's own event loop. The lambda may use the locals by reference, as
            // it runs before showOptions returns.
            QTimer::singleShot(0, [&]() {
                auto* dialog = qobject_cast<KyBackdropDlg*>(QApplication::activeModalWidget());
                // Without a dialog this entry fails the comparison below, instead of a null
                // pointer being used.
                if (!dialog) {
                    seen << QStringLiteral("no dialog");
                    return;
                }
                auto* rotate = dialog->findChild<QComboBox*>(QStringLiteral("BackdropRotate"));
                rotate->setCurrentIndex(3);
                // QComboBox emits activated when a user picks an entry, not when code sets the
                // index, so the signal is sent by hand.
                emit rotate->activated(3);
                const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
                for (QCheckBox* box : boxes)
                    box->click();
                // Noted before the dialog closes, so the values prove that edits are applied live
                // and not on accept. Both flips start off, so one click on each box gives 1 and 1.
                seen << QStringLiteral("rotation %1 %2 %3")
                            .arg(backdrop->getRotation())
                            .arg(backdrop->getFlipHorizontal())
                            .arg(backdrop->getFlipVertical());
                // accept and reject are public slots of QDialog. They are virtual, so a call
                // through the base still reaches an override in the dialog.
                QDialog* asDialog = dialog;
                if (accept)
                    asDialog->accept();
                else
                    asDialog->reject();
            });
            backdrop->showOptions();
            EXPECT_EQ(seen, QStringList({QStringLiteral("rotation 3 1 1")})) << "applied while the dialog is open";
            if (accept) {
                EXPECT_EQ(backdrop->getRotation(), KyBackdrop::ROTATE_180);
                EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Backdrop Change"));
                // One undo must bring back the turn and the flip together. The turn goes back to
                // the left turn set before the dialog opened, not to no rotation.
                ASSERT_TRUE(kyUndoStack->undo());
                EXPECT_EQ(backdrop->getRotation(), KyBackdrop::ROTATE_LEFT_90) << "one step undoes the dialog";
                EXPECT_FALSE(backdrop->getFlipHorizontal());
            } else {
                EXPECT_EQ(backdrop->getRotation(), KyBackdrop::ROTATE_LEFT_90);
                EXPECT_FALSE(backdrop->getFlipHorizontal());
                EXPECT_FALSE(backdrop->getFlipVertical());
                EXPECT_FALSE(kyUndoStack->canUndo()) << "a cancelled dialog is no step";
                EXPECT_EQ(kyUndoStack->getRedoCaption(), QStringLiteral("Flip"));
            }
        }
        // The mode belongs to the service, not to this core, so it is put back for the tests that
        // follow in the same process.
        KyMessageService::setInteractive(false);
    }));
}

namespace {

// Logs every setter call that reaches it, as the dialog makes them.
class KyRecordingBackdrop : public KyBackdrop
{
public:
    // Each override notes its call and then passes it on to the base class, so the backdrop really
    // changes and the dialog works on live values. The order of the entries is the order of the
    // calls.
    QStringList calls;
    void setRotation(Rotation rotation) override
    {
        calls << QStringLiteral("setRotation %1").arg(int(rotation));
        KyBackdrop::setRotation(rotation);
    }
    void setFlipHorizontal(bool onOff) override
    {
        calls << QStringLiteral("setFlipHorizontal %1").arg(onOff);
        KyBackdrop::setFlipHorizontal(onOff);
    }
    void setFlipVertical(bool onOff) override
    {
        calls << QStringLiteral("setFlipVertical %1").arg(onOff);
        KyBackdrop::setFlipVertical(onOff);
    }
    void setTexture(const KyTexture* map) override
    {
        // Textures are noted by object name, so a test has to name its texture to recognise it
        // here; null is noted as none.
        calls << QStringLiteral("setTexture %1").arg(map ? map->objectName() : QStringLiteral("none"));
        KyBackdrop::setTexture(map);
    }
};

// Chooses the entry of the dialog's image chooser that reads text, as its pop-up menu does.
bool kyChooseImage(QWidget* dialog, const QString& text)
{
    auto* chooser = dialog->findChild<KyImageMenu*>(QStringLiteral("BackdropFile"));
    auto* menu = chooser ? chooser->findChild<QMenu*>() : nullptr;
    if (!menu)
        return false;
    // The menu is not shown, so the signal that a real pop-up sends first is sent by hand; entries
    // that are made on that signal exist before the search.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // Returns right after the trigger, so the loop touches no action that the choice may
            // have replaced.
            action->trigger();
            return true;
        }
    }
    // No entry reads that text. The callers check the result, so a renamed or missing entry fails
    // the test instead of passing as no change.
    return false;
}

} // namespace

TEST(KyBackdropDialog, ARecordingBackdropSeesNoSetterOnOpeningLiveEditsAndCancelInTheFirstValues)
{
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyRecordingBackdrop backdrop;
        // The backdrop holds the first image's only reference.
        auto* first = new KyTexture(QStringLiteral("first.png"));
        first->setObjectName(QStringLiteral("first"));
        backdrop.setTexture(first);
        // These are the first values that cancelling must bring back: the named image, the left
        // turn, and both flips off.
        backdrop.setRotation(KyBackdrop::ROTATE_LEFT_90);
        const QPointer<KyTexture> watch(first);
        // The setup went through the same overrides, so its entries are dropped before the dialog
        // opens.
        backdrop.calls.clear();
        {
            // The dialog lives in a block of its own, because the checks after it depend on its
            // having been destroyed and having given up its reference to the image.
            KyBackdropDlg dialog(nullptr, &backdrop);
            EXPECT_EQ(backdrop.calls, QStringList()) << "opening calls no setter";
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Backdrop Options"));
            auto* chooser = dialog.findChild<KyImageMenu*>(QStringLiteral("BackdropFile"));
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->currentImage(), first);
            auto* rotate = dialog.findChild<QComboBox*>(QStringLiteral("BackdropRotate"));
            ASSERT_NE(rotate, nullptr);
            QStringList items;
            for (int i = 0; i < rotate->count(); ++i)
                items << rotate->itemText(i);
            // The index of an entry is the value of the rotation, 0 to 3, in this order; sorting
            // or inserting entries would set wrong turns.
            EXPECT_EQ(items, QStringList({QStringLiteral("None"), QStringLiteral("Left 90 Degrees"),
                                          QStringLiteral("Right 90 Degrees"), QStringLiteral("180 Degrees")}));
            EXPECT_EQ(rotate->currentIndex(), int(KyBackdrop::ROTATE_LEFT_90));
            EXPECT_GE(dialog.width(), 300);
            EXPECT_GE(dialog.height(), 130);
            // Equal least and greatest heights leave no room to resize, while the width keeps a
            // range.
            EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight()) << "the height is fixed";
            EXPECT_GT(dialog.maximumWidth(), dialog.minimumWidth()) << "the width can change";

            rotate->setCurrentIndex(3);
            emit rotate->activated(3);
            EXPECT_EQ(backdrop.getRotation(), KyBackdrop::ROTATE_180);
            const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
            // Exactly two boxes, so clicking all of them means one click for each flip. The log
            // below expects the horizontal box to be found first.
            ASSERT_EQ(boxes.size(), 2);
            for (QCheckBox* box : boxes)
                box->click();
            EXPECT_TRUE(backdrop.getFlipHorizontal());
            EXPECT_TRUE(backdrop.getFlipVertical());
            ASSERT_TRUE(kyChooseImage(&dialog, QStringLiteral("None")));
            EXPECT_EQ(backdrop.getTexture(), nullptr) << "None clears the image at once";
            EXPECT_EQ(chooser->text(), QStringLiteral("None"));
            // One entry for each edit, in the order made: a dialog that set all the values again
            // on every change would show more calls.
            EXPECT_EQ(backdrop.calls, QStringList({QStringLiteral("setRotation 3"), QStringLiteral("setFlipHorizontal 1"),
                                                   QStringLiteral("setFlipVertical 1"), QStringLiteral("setTexture none")}));
            // The backdrop let the first image go; the dialog's own reference keeps it.
            EXPECT_FALSE(watch.isNull());
            // Emptied so that the next comparison sees the calls of the cancel alone.
            backdrop.calls.clear();
            static_cast<QDialog&>(dialog).reject();
            // Cancelling goes through the same setters, with the values from before the dialog:
            // left turn 1, both flips 0 and the image named first.
            EXPECT_EQ(backdrop.calls,
                      QStringList({QStringLiteral("setRotation 1"), QStringLiteral("setFlipHorizontal 0"),
                                   QStringLiteral("setFlipVertical 0"), QStringLiteral("setTexture first")}));
        }
        ASSERT_FALSE(watch.isNull()) << "the backdrop holds the first image again";
        EXPECT_EQ(backdrop.getTexture(), first);
        EXPECT_EQ(backdrop.getRotation(), KyBackdrop::ROTATE_LEFT_90);
        EXPECT_FALSE(backdrop.getFlipHorizontal());
        EXPECT_FALSE(backdrop.getFlipVertical());
        // Takes away the backdrop's reference, now the last one. If the dialog had kept a
        // reference of its own, the image would survive and the guarded pointer would not be null.
        backdrop.setTexture(nullptr);
        EXPECT_TRUE(watch.isNull()) << "the dialog gave its reference back";
    }));
}

TEST(KyBackdropDialog, AcceptingAllFourChangesIsOneStepThatUndoesThemAll)
{
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        KyBackdrop* backdrop = kyScene->getBackdrop();
        // The test holds a reference too, so the image stays alive while the backdrop shows none,
        // and its address can still be compared after the undo.
        const KyTSharedPointer<KyTexture> first(new KyTexture(QStringLiteral("first.png")));
        backdrop->setTexture(first.getPointer());
        kyUndoStack->clearAll();
        KyMessageService::setInteractive(true);
        // Stays null when no dialog was found or the menu has no such entry, and the check after
        // the dialog then fails.
        QString chosen;
        QTimer::singleShot(0, [&]() {
            auto* dialog = qobject_cast<KyBackdropDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* rotate = dialog->findChild<QComboBox*>(QStringLiteral("BackdropRotate"));
            rotate->setCurrentIndex(2);
            emit rotate->activated(2);
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                box->click();
            chosen = kyChooseImage(dialog, QStringLiteral("None")) ? QStringLiteral("None") : QString();
            static_cast<QDialog*>(dialog)->accept();
        });
        backdrop->showOptions();
        KyMessageService::setInteractive(false);
        EXPECT_EQ(chosen, QStringLiteral("None"));
        EXPECT_EQ(backdrop->getTexture(), nullptr);
        EXPECT_EQ(backdrop->getRotation(), KyBackdrop::ROTATE_RIGHT_90);
        // The turn, two flips and the image make four changes but one item on the stack, which was
        // emptied before the dialog. The single undo below must therefore bring back all four.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Backdrop Change"));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(backdrop->getTexture(), first.getPointer());
        EXPECT_EQ(backdrop->getRotation(), KyBackdrop::NO_ROTATION);
        EXPECT_FALSE(backdrop->getFlipHorizontal());
        EXPECT_FALSE(backdrop->getFlipVertical());
    }));
}

// ---------------------------------------------------------------------------------------------
// On the X server's GL, against ImageMagick

namespace {

// Sides that are powers of two, so that the backdrop's texture holds the image's own pixels.
constexpr int kyImageWidth = 32;
// Half the width, so that a quarter turn changes the shape of the picture and a mix-up of width
// and height shows.
constexpr int kyImageHeight = 16;

// Red at the upper left, green at the lower right, a smaller yellow patch at the lower left and
// plain blue at the upper right: no turn or flip maps the picture onto itself, so each orientation
// looks different.
QImage kyAsymmetricImage()
{
    QImage image(kyImageWidth, kyImageHeight, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    QPainter painter(&image);
    painter.fillRect(0, 0, 8, 6, QColor(220, 0, 0));
    painter.fillRect(24, 10, 8, 6, QColor(0, 220, 0));
    painter.fillRect(0, 12, 4, 4, QColor(240, 240, 0));
    return image;
}

// Another picture for the same backdrop: the image upside down, its blue turned grey.
QImage kyOtherImage()
{
    // mirrored without arguments swaps top and bottom and leaves left and right alone.
    QImage image = kyAsymmetricImage().mirrored();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Exact comparison works because the patches are painted without blending, and both
            // pixel and qRgb give an opaque alpha here.
            if (image.pixel(x, y) == qRgb(0, 0, 200))
                image.setPixel(x, y, qRgb(128, 128, 128));
        }
    }
    return image;
}

} // namespace

TEST_F(KyBackdropFixture, TheDrawnImageIsImageMagicksTurnedAndFlippedImage)
{
    const QString source = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(kyAsymmetricImage().save(source));

    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
    ASSERT_NE(gl, nullptr);

    KyBackdrop backdrop;
    KyTSharedPointer<KyDrawStyle> style(new KyTexturedStyle());
    // Draws into a new frame buffer object of the asked size, cleared to black so that a backdrop
    // that draws nothing gives a black image. The viewport has the same size, which puts one texel
    // on one pixel when the size fits the image. The result is converted to RGB32, the format of
    // the images it is compared with.
    auto drawn = [&](int width, int height, const KyDrawStyle& with) {
        QOpenGLFramebufferObject target(width, height);
        target.bind();
        gl->glViewport(0, 0, width, height);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        backdrop.draw(with, width, height, QRect(0, 0, width, height));
        gl->glFinish();
        QImage image = target.toImage().convertToFormat(QImage::Format_RGB32);
        target.release();
        return image;
    };
    QImage black(kyImageWidth, kyImageHeight, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(drawn(kyImageWidth, kyImageHeight, *style), black) << "no image, nothing drawn";

    backdrop.setTexture(new KyTexture(source));
    // The image is set by now, so a black result comes from the picking style and not from a
    // missing texture.
    KyTSharedPointer<KyDrawStyle> picking(new KyPickStyle());
    EXPECT_EQ(drawn(kyImageWidth, kyImageHeight, *picking), black) << "nothing in the picking pass";

    struct Case
    {
        // ImageMagick counts positive angles clockwise, so the left turn, rotation 1, is -90 and
        // the right turn, rotation 2, is 90.
        int rotation;
        const char* turn;
    } const turns[] = {{0, "0"}, {1, "-90"}, {2, "90"}, {3, "180"}};
    for (const Case& c : turns) {
        for (int flips = 0; flips < 4; ++flips) {
            // The two bits of the counter are the flips: 0 is none, 1 vertical, 2 horizontal and 3
            // both. With four turns that makes 16 pictures.
            const bool vertical = flips & 1;
            const bool horizontal = flips & 2;
            backdrop.setRotation(KyBackdrop::Rotation(c.rotation));
            backdrop.setFlipVertical(vertical);
            backdrop.setFlipHorizontal(horizontal);
            // A quarter turn swaps the sides, so the target is 16 by 32 instead of 32 by 16 and
            // the picture still fills it without scaling.
            const bool sideways = c.rotation == 1 || c.rotation == 2;
            const QImage got = drawn(sideways ? kyImageHeight : kyImageWidth, sideways ? kyImageWidth : kyImageHeight, *style);
            const QString gotPath = dir.filePath(QStringLiteral("got-%1-%2.png").arg(c.rotation).arg(flips));
            const QString wantPath = dir.filePath(QStringLiteral("want-%1-%2.png").arg(c.rotation).arg(flips));
            ASSERT_TRUE(got.save(gotPath));
            // ImageMagick applies the operations in the order given, so the turn has to come
            // before the flips, as the flips of the backdrop act on the turned picture.
            QStringList args{source, QStringLiteral("-rotate"), QString::fromLatin1(c.turn)};
            // -flip swaps top and bottom, the vertical flip; -flop swaps left and right, the
            // horizontal one.
            if (vertical)
                args << QStringLiteral("-flip");
            if (horizontal)
                args << QStringLiteral("-flop");
            args << wantPath;
            // A program that is missing or fails gives a result other than 0, so the comparison
            // does not run against a picture that was not made.
            ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), args), 0);
            QProcess compare;
            // The AE metric counts the pixels that differ by more than the fuzz, here 8 percent,
            // and null: discards the difference picture. The count comes on standard error. The
            // exit code is not checked, as it is nonzero for pictures that merely differ.
            compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                                                      QStringLiteral("8%"), gotPath, wantPath, QStringLiteral("null:")});
            ASSERT_TRUE(compare.waitForFinished(30000));
            const QString differing = QString::fromLatin1(compare.readAllStandardError()).trimmed();
            bool ok = false;
            const double count = differing.toDouble(&ok);
            // An error message in place of a number fails here and is shown as it is.
            ASSERT_TRUE(ok) << differing.toStdString();
            // Two of the 512 pixels may differ.
            EXPECT_LE(count, 2.0) << "rotation " << c.rotation << " flips " << flips;
        }
    }

    // The image is the material's texture: built at the first draw, and drawn anew once the
    // texture points at another file.
    KyTexture* texture = backdrop.getTexture();
    EXPECT_EQ(texture->getGLTextureSize().toSize(), QSize(kyImageWidth, kyImageHeight));
    const QString other = dir.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(kyOtherImage().save(other));
    // The loop ended with the half turn and both flips on. They are reset so that the new file can
    // be compared as it is.
    backdrop.setRotation(KyBackdrop::NO_ROTATION);
    backdrop.setFlipVertical(false);
    backdrop.setFlipHorizontal(false);
    // The texture object stays the same and its source changes, so a GL texture kept from the
    // first file would show the old picture here.
    texture->changeSource(other);
    const QImage again = drawn(kyImageWidth, kyImageHeight, *style);
    const QImage want = kyOtherImage();
    ASSERT_EQ(again.size(), want.size());
    int differing = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = again.pixel(x, y);
            const QRgb b = want.pixel(x, y);
            // Up to 2 steps in each channel are allowed for rounding: a grey of 130 in place of
            // 128 still passes, 131 counts as a differing pixel.
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    context.doneCurrent();
}
