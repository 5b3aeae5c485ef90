// Image properties: setting a texture with its undo and the references it holds, the edit cycle,
// copying and the clipboard, and section 48 with file names relative to the content folders.
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytesthome.h"
#include "kytypedpropertytest.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "properties/kyimageproperty.h"
#include "properties/kyimagepropertyclipboard.h"
#include "properties/kyintproperty.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>

using KyImageValues = KyFloatPropertyCase;
using KyImageFiles = KyFloatPropertyCase;

namespace {

// An undo item that saves one value of a property keeps two 32-bit words, whatever the machine's
// pointers take: the property and the value.
constexpr int kyImageTestUndoItem = 2 * int(sizeof(qint32));

// A texture of its own, held by the test.
struct KyImageTestTexture
{
    // The shared pointer takes the first reference, so a texture that nothing else holds has a
    // count of 1. The tests below count from there.
    explicit KyImageTestTexture(const QString& name)
        : texture(new KyTexture(name))
    {
    }
    KyTSharedPointer<KyTexture> texture;
    KyTexture* get() const { return texture.getPointer(); }
};

// A file at path, its folders made; the image manager takes any file for a texture.
QString kyImageTestFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A non-fatal check is needed here: ASSERT_TRUE returns without a value, which does not
    // compile in a function that returns a string.
    EXPECT_TRUE(KyTestHome::writeFile(path, "image"));
    return path;
}

} // namespace

TEST_F(KyImageValues, SettingTheSameTextureChangesNothing)
{
    KyImageTestTexture a(QStringLiteral("/maps/a.png"));
    KyImageProperty p(QStringLiteral("Map"), false);
    EXPECT_FALSE(p.canAnimate());
    EXPECT_FALSE(p.isNumeric());
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyImagePropertyWgt"));
    EXPECT_EQ(p.getValue(), nullptr);
    KyTypedSignalLog log(&p);
    EXPECT_EQ(kyFloatRecorded([&] { EXPECT_TRUE(p.setValue(a.get())); }), QList<int>{kyImageTestUndoItem});
    // One reference is the test's and one the property's. The undo item adds none, because the old
    // value it saved was null.
    EXPECT_EQ(a.get()->getRefCount(), 2);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(log.current, 1);
    log.clear();
    // Setting the texture already held still returns true. The return value says that the property
    // accepts the texture, not that something changed.
    EXPECT_EQ(kyFloatRecorded([&] { EXPECT_TRUE(p.setValue(a.get())); }), QList<int>{});
    EXPECT_TRUE(log.ranges.isEmpty());
    EXPECT_EQ(a.get()->getRefCount(), 2);

    p.lock(true);
    // Under the lock the call returns false and the texture stays, even when the new value is
    // null.
    EXPECT_FALSE(p.setValue(nullptr));
    EXPECT_EQ(p.getValue(), a.get());
}

TEST_F(KyImageValues, UndoAndRedoKeepTheReferencesInStep)
{
    KyImageTestTexture a(QStringLiteral("/maps/a.png"));
    KyImageTestTexture b(QStringLiteral("/maps/b.png"));
    // Held by a pointer so that the property can be destroyed before the textures and its
    // reference seen to go.
    auto p = std::make_unique<KyImageProperty>(QStringLiteral("Map"), true);
    p->setValue(a.get());
    // The property already holds a, so a starts at 2 and b at 1. These counts are the base for the
    // sums below.
    const int aBefore = a.get()->getRefCount();
    const int bBefore = b.get()->getRefCount();
    kyFloatRecorded([&] { p->setValue(b.get()); });
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p->getValue(), a.get());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p->getValue(), b.get());
    // A second round trip, because a reference lost or gained at each swap would add up and show
    // in the counts.
    ASSERT_TRUE(kyUndoStack->undo());
    ASSERT_TRUE(kyUndoStack->redo());
    // The property holds b, the step holds a: as many references as before the change, moved.
    EXPECT_EQ(a.get()->getRefCount() + b.get()->getRefCount(), aBefore + bBefore + 1);
    EXPECT_EQ(b.get()->getRefCount(), bBefore + 1);
    // Dropping the step releases the old value it kept, so a falls from 2 to 1, the test's own
    // reference.
    kyUndoStack->clearAll();
    EXPECT_EQ(a.get()->getRefCount(), aBefore - 1) << "the step let go of a";
    p.reset();
    EXPECT_EQ(a.get()->getRefCount(), 1);
    EXPECT_EQ(b.get()->getRefCount(), 1);
}

TEST_F(KyImageValues, ADragIsOneStep)
{
    KyImageTestTexture a(QStringLiteral("/maps/a.png"));
    KyImageTestTexture b(QStringLiteral("/maps/b.png"));
    KyImageProperty p(QStringLiteral("Map"), false);
    p.setValue(a.get());
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.beginEdit();
                  // Beginning twice does not nest: the single finishEdit() below closes the edit
                  // and records it.
                  p.beginEdit();
                  // A value passed through on the way is not recorded. The one item leads from a,
                  // the value at the start, straight to b.
                  p.setValue(nullptr);
                  p.setValue(b.get());
                  p.finishEdit();
              }),
              QList<int>{kyImageTestUndoItem});
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.beginEdit();
                  // This edit ends on b, where it began, so finishing it records nothing.
                  p.setValue(a.get());
                  p.setValue(b.get());
                  p.finishEdit();
              }),
              QList<int>{});
    p.beginEdit();
    p.setValue(nullptr);
    // Cancelling puts back b, the value held when the edit began.
    p.cancelEdit();
    EXPECT_EQ(p.getValue(), b.get());
    // The last step on the stack is still the first drag, since neither the second nor the
    // cancelled edit left one. Undoing it therefore returns to a.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getValue(), a.get());
}

TEST_F(KyImageValues, CopyingAndTheClipboard)
{
    KyImageTestTexture a(QStringLiteral("/maps/a.png"));
    KyImageProperty source(QStringLiteral("Map"), false);
    source.setValue(a.get());
    KyImageProperty copy(QStringLiteral("Copy"), false);
    copy.copyFrom(&source);
    EXPECT_EQ(copy.getValue(), a.get());
    KyIntProperty ints(QStringLiteral("Ints"), true, false, 0);
    // A source of another kind is ignored, so the copy keeps its texture.
    copy.copyFrom(&ints);
    EXPECT_EQ(copy.getValue(), a.get());

    // The caller owns the clipboard it gets back. Destroying it further down is what gives up the
    // clipboard's reference.
    std::unique_ptr<KyPropertyClipboard> clip(source.copyToClipboard());
    auto* images = qobject_cast<KyImagePropertyClipboard*>(clip.get());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->getTexture(), a.get());
    // Four at this point: the test, the source, the copy and the clipboard. The clipboard's own
    // reference keeps the content valid after the source lets go.
    const int held = a.get()->getRefCount();
    source.setValue(nullptr);
    KyImageProperty target(QStringLiteral("Target"), false);
    EXPECT_EQ(clip->paste(&target), 0u);
    EXPECT_EQ(target.getValue(), a.get());
    // A property of the wrong kind and a null target get the same error code, and neither paste
    // changes the count.
    EXPECT_EQ(clip->paste(&ints), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(clip->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(a.get()->getRefCount(), held) << "the source let go, the target took one";
    clip.reset();
    EXPECT_EQ(a.get()->getRefCount(), 3) << "the test, the copy and the target; the clipboard let go";

    KyMessageCatcher messages;
    // A null source gives a usable but empty clipboard and a warning. The catcher has to exist
    // first, because the warning comes from the constructor.
    KyImagePropertyClipboard empty(nullptr);
    EXPECT_TRUE(messages.hasWarning(
        QStringLiteral("Bad pointer passed to KyImagePropertyClipboard::KyImagePropertyClipboard()!")));
    EXPECT_EQ(empty.getTexture(), nullptr);
}

TEST_F(KyImageFiles, NoTextureNoSection)
{
    KyImageProperty p(QStringLiteral("Map"), false);
    // The braces are needed: with round brackets this line would declare a function instead of a
    // texture.
    KyImageTestTexture unnamed{QString()};
    KyImageProperty q(QStringLiteral("Unnamed"), false);
    q.setValue(unnamed.get());
    const QString file = KyPropertyTestFiles::path(QStringLiteral("nomap.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p, &q}), 0u);
    // Entry 48 is left out both for a property without a texture and for a texture without a name,
    // so neither leaves an empty file name to resolve on reading.
    EXPECT_EQ(kyTypedIds(kyTypedSection(file, 576, QStringLiteral("Map"))), (QList<int>{32, 33}));
    EXPECT_EQ(kyTypedIds(kyTypedSection(file, 576, QStringLiteral("Unnamed"))), (QList<int>{32, 33}));
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyImageProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getValue(), nullptr);
}

TEST_F(KyImageFiles, ANameRelativeToAContentFolderIsFoundWhereverThatFolderIs)
{
    KyContentMgr* content = kyApp->getContentMgr();
    KyImageMgr* images = kyApp->getImageMgr();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(images, nullptr);
    // All three kinds of folder are emptied, so the names below can be resolved against the
    // folders this test adds and no others.
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    content->removeAllImportDirectories();
    const QString here = KyTestHome::path() + QStringLiteral("/here");
    const QString there = KyTestHome::path() + QStringLiteral("/there");
    const QString written = kyImageTestFile(here + QStringLiteral("/Textures/skin.png"));
    // The same relative name under a second root. The root alone tells the two files apart.
    const QString elsewhere = kyImageTestFile(there + QStringLiteral("/Textures/skin.png"));
    content->addContentDirectory(here);

    KyImageProperty p(QStringLiteral("Map"), false);
    KyTSharedPointer<KyTexture> texture(images->getImage(written));
    ASSERT_TRUE(p.setValue(texture.getPointer()));
    const QString file = KyPropertyTestFiles::path(QStringLiteral("map.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p}), 0u);
    const QJsonObject entry = kyTypedSection(file, 576, QStringLiteral("Map"));
    EXPECT_EQ(kyTypedIds(entry), (QList<int>{32, 33, 48}));
    // The content folder is cut off and the rest keeps its leading slash, so the name can be
    // joined to another root when read.
    EXPECT_EQ(entry.value(QStringLiteral("48")).toString(), QStringLiteral("/Textures/skin.png"));

    // On the reading side the same folder is mapped from somewhere else, and the written file
    // is gone.
    content->removeAllContentDirectories();
    content->addContentDirectory(there);
    // With the original file gone, a reader that went back to the path it was written from could
    // not find a texture and would fail.
    ASSERT_TRUE(QFile::remove(written));
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyImageProperty>(0);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getValue(), nullptr);
    EXPECT_EQ(back->getValue()->getFilename(), elsewhere);
    // The property just read is the one counted holder, so the image manager's own record of the
    // texture does not add to the count.
    EXPECT_EQ(back->getValue()->getRefCount(), 1);

    // A name outside every content folder is written as it is and read from where it is.
    const QString loose = kyImageTestFile(KyTestHome::path() + QStringLiteral("/loose/wood.png"));
    KyImageProperty direct(QStringLiteral("Direct"), false);
    // This pointer keeps the texture alive during the round trip, so reading can find the same
    // object again and the pointers compare equal.
    KyTSharedPointer<KyTexture> looseTexture(images->getImage(loose));
    direct.setValue(looseTexture.getPointer());
    KyTestFileRoot directRoot;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("direct.kav"), {&direct}, directRoot), 0u);
    auto* directBack = directRoot.readAt<KyImageProperty>(0);
    ASSERT_NE(directBack, nullptr);
    EXPECT_EQ(directBack->getValue(), looseTexture.getPointer()) << "one texture per file";
}

TEST_F(KyImageFiles, AMissingFileLeavesTheTextureAsItWas)
{
    KyContentMgr* content = kyApp->getContentMgr();
    ASSERT_NE(content, nullptr);
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    content->removeAllImportDirectories();
    // Nothing creates this file. The texture is made directly with its name and not through the
    // image manager, so the property can hold it all the same.
    KyImageTestTexture gone(KyTestHome::path() + QStringLiteral("/nowhere/gone.png"));
    KyImageProperty p(QStringLiteral("Map"), false);
    p.setValue(gone.get());
    const QString file = KyPropertyTestFiles::path(QStringLiteral("gone.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p}), 0u);
    KyTestFileRoot root;
    // A missing image does not fail the load: reading returns 0 and the property comes back with
    // no texture.
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyImageProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getValue(), nullptr);
}
