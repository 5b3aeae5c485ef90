// Storables: their names, their own files, their table, and the reader's search for them.
#include "base/kyapp.h"
#include "base/kycorefactories.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kymessagecatcher.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

// Checks how storables, objects kept in files of their own, are named, saved, loaded and found
// again through references in other files. SetUp() creates the folders but maps none of them; a
// test that needs names relative to a folder calls mapFolders() first. Input comes from the real
// writer through save() or KyOutFile, or from KyTestBytes where it has to be old, damaged or odd,
// and is read back with loadFromFile() or KyInFile. The table behind KyStorable::find(), the
// message requests, the progress switch and the static hooks of KyTestStorable outlive a single
// object, so tests drop their pointers and put switches back before they end.
class KyStorableTest : public KyFileTestCase
{
protected:
    void SetUp() override
    {
        KyFileTestCase::SetUp();
        // A failed ASSERT in the base SetUp() returns only from that function, so without this
        // check the rest would run on a core that did not start.
        if (HasFatalFailure())
            return;
        home = KyTestHome::path();
        content = home + QStringLiteral("/content");
        ASSERT_TRUE(QDir().mkpath(content));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/second")));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/runtime")));
        // Requests are kept statically; clearing them lets a test count only the message boxes it
        // caused.
        KyMessageService::clearRequests();
    }

    // Kept out of SetUp() because mapping changes what getFilename() returns: with these folders
    // known, a name below one of them is stored relative to it.
    void mapFolders()
    {
        KyContentMgr* mgr = kyApp->getContentMgr();
        mgr->addContentDirectory(content);
        mgr->addContentDirectory(home + QStringLiteral("/second"));
        mgr->addPoserDirectory(home + QStringLiteral("/runtime"));
    }

    // A storable held by the test.
    static KyTSharedPointer<KyStorable> make(const QString& fullName, bool deferred = false)
    {
        KyTestStorable* s = deferred ? new KyTestDeferredStorable : new KyTestStorable;
        // Tests for null, not for empty: make(QString()) leaves the storable without a name, as
        // setFilename() is never called.
        if (!fullName.isNull())
            s->setFilename(fullName, false);
        // From here the shared pointer owns the object. Dropping the last such pointer also takes
        // the storable out of the table that find() searches.
        return KyTSharedPointer<KyStorable>(s);
    }

    // The cast gives null for another class, and callers use the result unchecked, so pass only
    // storables that make() or a reader created as test storables.
    static KyTestStorable* test(const KyTSharedPointer<KyStorable>& s)
    {
        return qobject_cast<KyTestStorable*>(s.getPointer());
    }

    // A section of one reference to a test storable's file, written value by value.
    static void writeStorableReference(KyOutFile& out, const QString& name)
    {
        // Order matters, since the reader takes the values back one by one: the tag 0xF3 for a
        // storable reference, the pointer id, the class GUID, then the name as given, with no
        // conversion to a relative one.
        out.startSection(KyTestIds::Pointers);
        out.writeShort(0xF3);
        out.writeShort(1);
        out.writeGUID(KyTestClassIds::storable());
        out.writeString(name);
        out.endSection();
    }

    QString home;
    QString content;
};

TEST_F(KyStorableTest, FilenameRelativeToItsFolder)
{
    mapFolders();
    const struct
    {
        QString full;
        QString stored;
    } cases[] = {
        {content + QStringLiteral("/geom/a.kso"), QStringLiteral("geom/a.kso")},
        {home + QStringLiteral("/second/b.kso"), QStringLiteral("b.kso")},
        {home + QStringLiteral("/runtime/geometries/c.kso"), QStringLiteral("geometries/c.kso")},
        // ".../content" does not hold ".../content2".
        {home + QStringLiteral("/content2/a.kso"), home + QStringLiteral("/content2/a.kso")},
        {QStringLiteral("/elsewhere/d.kso"), QStringLiteral("/elsewhere/d.kso")},
    };
    // Both directions are checked: the stored name loses the folder it lies in, so
    // content/geom/a.kso becomes geom/a.kso, and the full name must come back unchanged. A path
    // under no mapped folder is stored whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full.toStdString());
        const KyTSharedPointer<KyStorable> s = make(c.full);
        EXPECT_EQ(s->getFilename(), c.stored);
        EXPECT_EQ(s->getFullFilename(), c.full);
        EXPECT_TRUE(s->hasFilename());
    }
    const KyTSharedPointer<KyStorable> unnamed = make(QString());
    EXPECT_TRUE(unnamed->getFilename().isEmpty());
    EXPECT_FALSE(unnamed->hasFilename());
}

TEST_F(KyStorableTest, TableLookups)
{
    // Stays alive during the lookup below, so that an empty name is shown to match nothing even
    // while a storable without a name exists.
    const KyTSharedPointer<KyStorable> unnamed = make(QString());
    EXPECT_EQ(KyStorable::find(QString()), nullptr);
    const QString name = content + QStringLiteral("/x.kso");
    // Two storables may share one full name; the lookup then returns the one that was named first.
    KyTSharedPointer<KyStorable> first = make(name);
    const KyTSharedPointer<KyStorable> second = make(name);
    EXPECT_EQ(KyStorable::find(name), first.getPointer());
    // Names are compared exactly: neither a different case nor a trailing blank finds the
    // storable.
    EXPECT_EQ(KyStorable::find(content + QStringLiteral("/X.kso")), nullptr);
    EXPECT_EQ(KyStorable::find(name + QStringLiteral(" ")), nullptr);
    // A second owner, so that clearing first does not destroy the object yet. Only clearing
    // firstHeld as well removes it and lets the lookup fall through to second.
    KyTSharedPointer<KyStorable> firstHeld = first;
    first = nullptr;
    EXPECT_EQ(KyStorable::find(name), firstHeld.getPointer()) << "still held";
    firstHeld = nullptr;
    EXPECT_EQ(KyStorable::find(name), second.getPointer()) << "the first is gone from the table";
}

TEST_F(KyStorableTest, StorablePaths)
{
    const struct
    {
        // The unmapped case has to come first: the loop maps the content folder at the first case
        // that asks for it and never unmaps it.
        bool mapped;
        // The object name becomes a single path component, so characters that would change the
        // path are written as their hex code in braces: '/' as {2F}, ':' as {3A}. The name \"..\"
        // turns into {2E}{2E} and cannot lead out of the folder.
        QString object;
        QString folder;
        QString expected;
    } cases[] = {
        // Without a content folder, the home folder's content folder takes its place.
        {false, QStringLiteral("Figure 1"), QStringLiteral("data/"), home + QStringLiteral("/content/data/Figure 1.kso")},
        {true, QStringLiteral("Figure 1"), QStringLiteral("data/"), content + QStringLiteral("/data/Figure 1.kso")},
        {true, QStringLiteral("a/b:c"), QString(), content + QStringLiteral("/a{2F}b{3A}c.kso")},
        {true, QStringLiteral(".."), QStringLiteral("x/"), content + QStringLiteral("/x/{2E}{2E}.kso")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object.toStdString());
        if (c.mapped && kyApp->getContentMgr()->getNumContentDirectories() == 0)
            kyApp->getContentMgr()->addContentDirectory(content);
        const KyTSharedPointer<KyStorable> s = make(QString());
        s->setObjectName(c.object);
        // Setting the object name alone leaves the flag untouched, so the change seen after
        // setStorablePaths() comes from the new file name.
        EXPECT_FALSE(s->hasChanged());
        s->setStorablePaths(c.folder);
        EXPECT_EQ(s->getFullFilename(), c.expected);
        EXPECT_TRUE(s->hasChanged());
    }
    // A named storable keeps its name and stays unchanged.
    const KyTSharedPointer<KyStorable> named = make(content + QStringLiteral("/kept.kso"));
    // The object name no longer matters once a file name exists; a later rename must not move the
    // storable to another file.
    named->setObjectName(QStringLiteral("other"));
    named->setStorablePaths(QStringLiteral("data/"));
    EXPECT_EQ(named->getFullFilename(), content + QStringLiteral("/kept.kso"));
    EXPECT_FALSE(named->hasChanged());
}

// A name that another object's file or another storable in memory holds is taken: the storable
// gets the first free one of name2, name3, ... A file that appears under a name claimed but not
// yet written is left alone, the save is refused with the file's name, and the next naming finds
// a free name.
TEST_F(KyStorableTest, NamesTakenByOtherObjectsAreNeverWrittenOver)
{
    mapFolders();
    const QString folder = content + QStringLiteral("/plain/");
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("geometry.kso"), QByteArray("another scene's")));
    // The link's target does not exist, so a plain existence check, which follows links, would
    // call the name free. It has to count as taken all the same.
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/nowhere"), folder + QStringLiteral("geometry3.kso")));
    const KyTSharedPointer<KyStorable> first = make(QString());
    const KyTSharedPointer<KyStorable> second = make(QString());
    const KyTSharedPointer<KyStorable> third = make(QString());
    // Names are claimed in this order and nothing is written yet. The first takes 2 because the
    // bare name exists on disk; the second passes over 2, held in memory, and 3, the link, and
    // gets 4; the third gets 5.
    for (const auto& s : {first, second, third}) {
        s->setObjectName(QStringLiteral("geometry"));
        s->setStorablePaths(QStringLiteral("plain/"));
    }
    EXPECT_EQ(first->getFullFilename(), folder + QStringLiteral("geometry2.kso")) << "the file is another's";
    EXPECT_EQ(second->getFullFilename(), folder + QStringLiteral("geometry4.kso"))
        << "a storable in memory holds 2, and a link stands at 3";
    EXPECT_EQ(third->getFullFilename(), folder + QStringLiteral("geometry5.kso"));

    // Something else wrote the second's name after it was claimed.
    ASSERT_TRUE(KyTestHome::writeFile(second->getFullFilename(), QByteArray("written meanwhile")));
    KyMessageCatcher catcher;
    // The refusal of the second must not affect its neighbours: the files of the first and the
    // third are written in the same round.
    for (const auto& s : {first, second, third})
        s->save(nullptr);
    EXPECT_EQ(KyTestHome::readFile(folder + QStringLiteral("geometry.kso")), QByteArray("another scene's"));
    EXPECT_EQ(KyTestHome::readFile(folder + QStringLiteral("geometry4.kso")), QByteArray("written meanwhile"));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral(
        "The file \"%1geometry4.kso\" holds another object's data; storable \"geometry\" gets a free name at its next save.")
                                       .arg(folder)))
        << catcher.all().join(QLatin1Char('\n')).toStdString();
    // The refused storable stays changed, so its data still counts as unsaved, and gives up its
    // name. Without that, setStorablePaths() would keep the old name, as it does for any named
    // storable.
    EXPECT_TRUE(second->hasChanged());
    EXPECT_FALSE(second->hasFilename());
    EXPECT_TRUE(KyTestHome::readFile(folder + QStringLiteral("geometry2.kso")).startsWith("KAVB"));
    EXPECT_TRUE(KyTestHome::readFile(folder + QStringLiteral("geometry5.kso")).startsWith("KAVB"));
    // By now 2, 4 and 5 exist as files and 3 is the link, so the search ends at 6.
    second->setStorablePaths(QStringLiteral("plain/"));
    EXPECT_EQ(second->getFullFilename(), folder + QStringLiteral("geometry6.kso"));
    second->save(nullptr);
    EXPECT_FALSE(second->hasChanged());

    // A written name is the storable's own: saving it again replaces it.
    first->markChanged();
    first->save(nullptr);
    EXPECT_FALSE(first->hasChanged());
    EXPECT_EQ(first->getFullFilename(), folder + QStringLiteral("geometry2.kso"));
}

TEST_F(KyStorableTest, LoadFromFileClearsTheChangedFlag)
{
    const QString good = content + QStringLiteral("/good.kso");
    {
        const KyTSharedPointer<KyStorable> writer = make(good);
        test(writer)->data = {4, 5};
        writer->markChanged();
        writer->save(nullptr);
        // No folder is mapped in this test; the home's content folder accepts the file
        // nevertheless. The check also guards the cases below, which need a good file on disk.
        ASSERT_FALSE(writer->hasChanged()) << "written into the home's content folder";
    }
    ASSERT_TRUE(KyTestHome::writeFile(content + QStringLiteral("/garbage.kso"), QByteArray("not a file")));
    // Opens well, then a section runs past the end of the file.
    ASSERT_TRUE(KyTestHome::writeFile(content + QStringLiteral("/damaged.kso"),
                                      KyTestBytes::withInfo(0x02000010, QStringLiteral("Object Geometry"))
                                          .sectionWithLength(200, 1, QByteArray(4, 0))
                                          .bytes));
    const struct
    {
        QString name;
        // Tells two stages apart: a file that cannot be opened or recognised gives
        // KY_OPERATION_FAILED, while one that opens and then breaks off inside a section gives
        // KY_FILE_FORMAT_INVALID.
        unsigned int result;
    } cases[] = {
        {good, 0},
        {content + QStringLiteral("/garbage.kso"), KY_OPERATION_FAILED},
        {content + QStringLiteral("/damaged.kso"), KY_FILE_FORMAT_INVALID},
        {content + QStringLiteral("/missing.kso"), KY_OPERATION_FAILED},
        {QString(), KY_OPERATION_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const KyTSharedPointer<KyStorable> s = make(c.name);
        // Set beforehand so that a cleared flag can only come from the load.
        s->markChanged();
        // Each load runs with progress on and with it off, since it must restore the earlier state
        // and not simply switch progress on at the end, also when it fails.
        for (bool progress : {true, false}) {
            kyApp->enableProgress(progress);
            EXPECT_EQ(s->loadFromFile(), c.result);
            EXPECT_EQ(kyApp->isProgressEnabled(), progress) << "progress is left as it was";
        }
        // Clearing does not depend on success: garbage, damaged and missing files clear the flag
        // too. Only the storable without a name keeps it.
        EXPECT_EQ(s->hasChanged(), c.name.isEmpty()) << "every completed load clears it";
        if (c.result == 0) {
            EXPECT_EQ(test(s)->data, (QList<float>{4, 5}));
            EXPECT_EQ(s->getFileVersion(), int(KyApp::getVersion()));
        }
    }
    // The loop leaves progress off after its last pass, and the switch belongs to the application,
    // so it is turned on again here.
    kyApp->enableProgress(true);
}

TEST_F(KyStorableTest, NestedLoadKeepsProgressOff)
{
    // outer.kso references inner.kso; the inner load must not switch progress back on early.
    const QString inner = content + QStringLiteral("/inner.kso");
    const QString outer = content + QStringLiteral("/outer.kso");
    {
        const KyTSharedPointer<KyStorable> in = make(inner);
        in->markChanged();
        in->save(nullptr);
    }
    {
        // Written by hand to fix the order of the sections. The writer lives in its own block, so
        // the file is finished before it is loaded.
        KyOutFile out(outer, QStringLiteral("Object Geometry"), QString());
        ASSERT_EQ(out.open(false), 0u);
        writeStorableReference(out, inner);
        // A second section behind the reference makes the hook run once more in the outer file
        // after the inner load has ended, which is the moment a premature switch would show.
        out.writeIntSection(2, 0);
    }
    QList<bool> enabled;
    // Records the switch at each section a test storable loads: one for the outer reference, one
    // for the inner file, one for the outer's last section.
    KyTestStorable::sectionHook() = [&enabled](KyTestStorable*, short) {
        enabled.append(kyApp->isProgressEnabled());
    };
    const KyTSharedPointer<KyStorable> s = make(outer);
    kyApp->enableProgress(true);
    EXPECT_EQ(s->loadFromFile(), 0u);
    // The hook is static and captures a local list by reference, so it must be cleared before the
    // list goes out of scope.
    KyTestStorable::sectionHook() = nullptr;
    ASSERT_EQ(test(s)->refs.size(), 1);
    EXPECT_EQ(test(s)->refs.at(0)->getFullFilename(), inner);
    EXPECT_EQ(enabled, (QList<bool>{false, false, false})) << "outer, inner, then outer again";
    EXPECT_TRUE(kyApp->isProgressEnabled());
}

TEST_F(KyStorableTest, UnwritableTargetsKeepTheChangedFlag)
{
    mapFolders();
    // A file where the storable's folder would have to be.
    const QString locked = content + QStringLiteral("/locked");
    ASSERT_TRUE(KyTestHome::writeFile(locked, "a file"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/outside")));
    // The first name fails because its parent is a file, not a folder. The third begins with the
    // content folder's path yet leads out through \"..\", so comparing the start of the text would
    // not be enough.
    const QString cases[] = {
        locked + QStringLiteral("/a.kso"),
        // Inside no mapped folder and not beside the file being saved.
        home + QStringLiteral("/outside/b.kso"),
        content + QStringLiteral("/../outside/c.kso"),
    };
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const KyTSharedPointer<KyStorable> s = make(name);
        s->setObjectName(QStringLiteral("shape"));
        s->markChanged();
        // Made anew for each case, so a warning from an earlier name cannot satisfy the check.
        KyMessageCatcher catcher;
        KyOutFile scene(home + QStringLiteral("/scenes/s.kav"), QStringLiteral("Scene"), QString());
        ASSERT_EQ(scene.open(true), 0u);
        scene.startSection(100);
        EXPECT_EQ(scene.writePointer(s, 1), 0x62u) << "the reference is written, the storable is not";
        scene.endSection();
        // The scene file remembers the failed storable. That is why write() at the end returns the
        // same code, although the scene's own section was written.
        EXPECT_TRUE(scene.hasUnsavedStorables());
        EXPECT_EQ(scene.write(nullptr), 0x62u) << "the file's write as a whole reports it";
        EXPECT_TRUE(catcher.hasWarning(
            QStringLiteral("Unable to open file \"%1\" for saving storable \"shape\" of type \"KyTestStorable\"!").arg(name)))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(s->hasChanged());
        EXPECT_FALSE(QFileInfo::exists(name));
    }

    // Beside the file being saved is allowed.
    const KyTSharedPointer<KyStorable> beside = make(home + QStringLiteral("/scenes/geom/d.kso"));
    beside->markChanged();
    // The scenes folder is not mapped; the storable is accepted because it lies below the folder
    // of the scene being saved. Its geom folder does not exist beforehand and is created by the
    // save.
    KyOutFile scene(home + QStringLiteral("/scenes/s.kav"), QStringLiteral("Scene"), QString());
    ASSERT_EQ(scene.open(true), 0u);
    scene.startSection(100);
    EXPECT_EQ(scene.writePointer(beside, 1), 0u);
    EXPECT_FALSE(scene.hasUnsavedStorables());
    scene.endSection();
    EXPECT_FALSE(beside->hasChanged());
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/scenes/geom/d.kso")));
}

TEST_F(KyStorableTest, MissingStorableFiles)
{
    mapFolders();
    const QString missing = content + QStringLiteral("/gone.kso");
    // Outside the content folder, beside it: a relative name may not climb out of its folder.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/escape.kso"), QByteArray("KAVB")));
    struct Case
    {
        const char* name;
        // Selects both the layout of the bytes and the treatment of a missing file. With
        // 0x00090F00 the test file has a plain header and a numeric class id, and the reader makes
        // the storable even though its file is absent.
        quint32 version;
        QString stored;
        QString path;
        // True expects a signal, a log line and one message box, and no storable; false expects a
        // storable whose load failed and no message at all.
        bool reported;
    };
    const Case cases[] = {
        {"absolute, missing", 0x02000010, missing, missing, true},
        {"relative, under no folder", 0x02000010, QStringLiteral("nowhere/x.kso"), QStringLiteral("nowhere/x.kso"), true},
        {"relative, climbing out", 0x02000010, QStringLiteral("../escape.kso"), QStringLiteral("../escape.kso"), true},
        {"old file: made and tried", 0x00090F00, missing, missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyMessageService::clearRequests();
        // Two format steps matter here: from 0x00091704 on the file carries an info block, and
        // from 0x01070100 on a class is named by a GUID instead of a 32-bit id.
        KyTestBytes bytes = c.version >= 0x00091704 ? KyTestBytes::withInfo(c.version) : KyTestBytes::header(c.version);
        KyTestBytes ref;
        ref.i16(0xF3).i16(4);
        if (c.version >= 0x01070100)
            ref.guid(KyTestClassIds::storable());
        else
            ref.u32(KyTestClassIds::legacyStorable);
        ref.str(c.stored);
        // The integer section after the reference shows that reading goes on: the value 12 must
        // arrive whether or not the storable was found.
        bytes.section(100, ref.bytes).section(KyTestIds::Int, KyTestBytes().i32(12).bytes);
        const QString file = home + QStringLiteral("/in/missing.kav");
        QDir().mkpath(home + QStringLiteral("/in"));
        KyTestHome::writeFile(file, bytes.bytes);

        KyTestNode root;
        QStringList signalled;
        KyInFile in(file);
        // Connected before open() and read(), so no signal raised while reading is missed.
        QObject::connect(&in, &KyInFile::unableToFindFile, [&signalled](const QString& p) { signalled.append(p); });
        ASSERT_EQ(in.open(), 0u);
        EXPECT_EQ(in.read(&root, false), 0u);
        EXPECT_EQ(root.values.i, 12);
        // Log lines are buffered; without the flush the search in the log could miss the one just
        // written.
        kyApp->flushLogBuffer();
        const QString logLine = QStringLiteral("Unable to find file for storable: ") + c.path;
        const QList<KyMessageService::Request> boxes = KyMessageService::requests();
        if (c.reported) {
            EXPECT_EQ(signalled, QStringList{c.path});
            EXPECT_TRUE(root.pointers.isEmpty());
            // The owner reads references until the section is used up, so this code is the normal
            // end of its loop. A failure of the reference itself would stand here instead, as it
            // does for the old file.
            EXPECT_EQ(root.results.value(100), unsigned(KY_SECTION_LENGTH_EXCEEDED)) << "the reference itself read well";
            EXPECT_TRUE(KyAppTest::logLines().contains(logLine));
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.at(0).caption.toStdString(), "Unable to find Files");
            EXPECT_EQ(boxes.at(0).text,
                      QStringLiteral("One or more files could not be found while loading file: %1.\n Make sure "
                                     "that your KAV Studio content directories are correctly set in the Edit > "
                                     "Preferences > Directories menu tab.(see the log file for details)")
                          .arg(file));
            EXPECT_EQ(boxes.at(0).buttons, QStringList{QStringLiteral("&OK")});
        } else {
            EXPECT_TRUE(signalled.isEmpty());
            ASSERT_EQ(root.storables.size(), 1);
            EXPECT_EQ(root.storables.at(0)->getFullFilename(), c.path);
            EXPECT_EQ(test(root.storables.at(0))->loads, 0) << "its load was tried and failed";
            EXPECT_EQ(root.results.value(100), unsigned(KY_OPERATION_FAILED));
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
}

TEST_F(KyStorableTest, ReferencesToClassesThatMakeNoStorable)
{
    // The file exists, so the class is what decides.
    const QString present = content + QStringLiteral("/present.kso");
    ASSERT_TRUE(KyTestHome::writeFile(present, QByteArray("KAVB")));
    const KyGUID unknown = KyGUID::fromString(QStringLiteral("7e1c0a52-93d4-4b6f-a1e2-5c3d9f0b1aff"));
    // Guards the third case: if some factory were registered under this id, the expected result
    // would no longer apply.
    ASSERT_EQ(KyCoreFactories::findClassFactory(unknown), nullptr);
    struct Case
    {
        const char* name;
        KyGUID classId;
        // The result of the storable reference; after a good one the next reference is read.
        unsigned int result;
        bool logged;
    };
    const Case cases[] = {
        {"a model object, no storable", KyTestClassIds::node(), 0, true},
        {"no model object at all", KyTestClassIds::foreign(), 0, true},
        {"a class without factory", unknown, KY_CLASS_FACTORY_NOT_FOUND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyTestBytes refs;
        refs.i16(0xF3).i16(1).guid(c.classId).str(present);
        // A second reference, read as a null target with pointer id 2. Whether it reaches the
        // owner tells if reading went on after the first one.
        refs.i16(0xF2).i16(2).i32(0);
        const QString file = home + QStringLiteral("/in/class.kav");
        QDir().mkpath(home + QStringLiteral("/in"));
        KyTestHome::writeFile(file, KyTestBytes::withInfo(0x02000010).section(100, refs.bytes).bytes);

        const QString logLine = QStringLiteral("Failed to load storable: ") + present;
        kyApp->flushLogBuffer();
        // The log and the counters below keep growing from case to case, so each case compares
        // with the count taken just before reading.
        const qsizetype loggedBefore = KyAppTest::logLines().count(logLine);
        KyTestNode root;
        const qsizetype nodesBefore = KyTestNode::made().size();
        const int foreignBefore = KyTestForeign::constructed();
        KyInFile in(file);
        ASSERT_EQ(in.open(), 0u);
        EXPECT_EQ(in.read(&root, false), 0u);
        EXPECT_EQ(KyTestNode::made().size(), nodesBefore) << "nothing was made";
        EXPECT_EQ(KyTestForeign::constructed(), foreignBefore);
        EXPECT_TRUE(root.storables.isEmpty());
        if (c.result == 0) {
            EXPECT_EQ(root.results.value(100), unsigned(KY_SECTION_LENGTH_EXCEEDED)) << "read to the section's end";
            ASSERT_EQ(root.pointers.size(), 1);
            EXPECT_EQ(root.pointers.at(0).pointerId, 2) << "only the reference after it was set";
            EXPECT_EQ(root.pointers.at(0).target, nullptr);
        } else {
            // A class without a factory ends the section at once, so the second reference is never
            // set; with a wrong but known class the reader merely skips the storable.
            EXPECT_EQ(root.results.value(100), c.result);
            EXPECT_TRUE(root.pointers.isEmpty());
        }
        kyApp->flushLogBuffer();
        EXPECT_EQ(KyAppTest::logLines().count(logLine), loggedBefore + (c.logged ? 1 : 0));
        EXPECT_EQ(KyStorable::find(present), nullptr);
    }
}

TEST_F(KyStorableTest, StorableNobodyTakesIsLetGo)
{
    mapFolders();
    const QString file = content + QStringLiteral("/orphan.kso");
    {
        // Scoped so that the writing storable is gone before the scene is read. Otherwise it would
        // still be in the table and the final lookup would find it.
        const KyTSharedPointer<KyStorable> s = make(file);
        s->markChanged();
        s->save(nullptr);
        ASSERT_TRUE(QFileInfo::exists(file));
    }
    KyTestBytes ref;
    ref.i16(0xF3).i16(1).guid(KyTestClassIds::storable()).str(QStringLiteral("orphan.kso"));
    const QString scene = home + QStringLiteral("/in/orphan.kav");
    QDir().mkpath(home + QStringLiteral("/in"));
    KyTestHome::writeFile(scene, KyTestBytes::withInfo(0x02000010).section(100, ref.bytes).bytes);
    // An owner whose setPointer keeps nothing, and one whose check of the class throws.
    struct Ignoring : KyBase
    {
        bool throws = false;
        // readPointer() hands the storable to setPointer() below. Neither method stores it, so the
        // reader's own reference is the last one.
        void loadSection(KyInFile* f, short) override { f->readPointer(); }
        void setPointer(const KyInFile*, short, short, KyBase* target) override
        {
            // The target is a test storable and no KyTestNode, so the check throws in the middle
            // of reading; read() turns this into KY_UNHANDLED_EXCEPTION, and the storable must be
            // released on that path too.
            if (throws)
                target->assertCast("KyTestNode");
        }
    };
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        Ignoring owner;
        owner.throws = throws;
        KyInFile in(scene);
        ASSERT_EQ(in.open(), 0u);
        EXPECT_EQ(in.read(&owner, false), throws ? unsigned(KY_UNHANDLED_EXCEPTION) : 0u);
        EXPECT_EQ(KyStorable::find(file), nullptr) << "the storable went with the last reference";
    }
}

TEST_F(KyStorableTest, OwnFileTakesNoLocalReferences)
{
    // Mapping makes the other storable's stored name relative, which the length computed at the
    // end relies on.
    mapFolders();
    const QString file = content + QStringLiteral("/own.kso");
    const KyTSharedPointer<KyStorable> other = make(content + QStringLiteral("/other.kso"));
    KyTestNode local;
    QList<unsigned int> results;
    const KyTSharedPointer<KyStorable> s = make(file);
    // The hook is shared by all test storables, hence the comparison: only the file of s gets the
    // extra section.
    KyTestStorable::writeHook() = [&](const KyTestStorable* writing, KyOutFile* f) {
        if (writing != s.getPointer())
            return;
        f->startSection(KyTestIds::Pointers);
        // A braced list is evaluated from left to right, so the results match the order of the
        // calls. The two refused calls must not leave bytes behind, which the section length
        // checks later.
        results = {f->writePointer(nullptr, 1), f->writePointer(&local, 2), f->writePointer(other, 3)};
        f->endSection();
    };
    s->markChanged();
    s->save(nullptr);
    // Cleared before the captured locals go out of scope, as the hook is static.
    KyTestStorable::writeHook() = nullptr;
    EXPECT_FALSE(s->hasChanged());
    EXPECT_EQ(results, (QList<unsigned int>{KY_ILLEGAL_OPERATION, KY_ILLEGAL_OPERATION, 0u}))
        << "a storable's file defines no objects; other storables it may name";
    QString error;
    const QJsonObject walked = kyTestWalk(file, QJsonObject(), &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    EXPECT_TRUE(walked.value(QStringLiteral("definitions")).toArray().isEmpty());
    const QJsonArray sections = walked.value(QStringLiteral("root")).toArray();
    ASSERT_EQ(sections.size(), 2);
    // With the nine letters of other.kso this is 2 + 2 + 2 + 16 + 2 + 18 = 42 bytes; anything left
    // by a refused reference would make it longer.
    EXPECT_EQ(sections.at(1).toObject().value(QStringLiteral("length")).toInt(),
              2 + 2 + 2 + 16 + 2 + 2 * int(QStringLiteral("other.kso").size()))
        << "only the storable reference was written";
}

TEST_F(KyStorableTest, FileThatNamesTheStorableBeingLoaded)
{
    mapFolders();
    // loop.kso names itself; a scene names loop.kso.
    const QString file = content + QStringLiteral("/loop.kso");
    KyTestBytes ref;
    ref.i16(0xF3).i16(1).guid(KyTestClassIds::storable()).str(QStringLiteral("loop.kso"));
    const float value = 2.5f;
    {
        KyOutFile out(file, QStringLiteral("Object Geometry"), QString());
        ASSERT_EQ(out.open(false), 0u);
        // The reference to itself comes before the data, so the reader meets its own name while
        // the storable is still incomplete.
        writeStorableReference(out, QStringLiteral("loop.kso"));
        out.startSection(1);
        out.writeInt(1);
        out.writeFloats(&value, 1);
        out.endSection();
        // Closed explicitly so that isCommitted() can be asked before the writer is destroyed.
        out.close();
        ASSERT_TRUE(out.isCommitted());
    }
    const QString scene = home + QStringLiteral("/in/loop.kav");
    QDir().mkpath(home + QStringLiteral("/in"));
    KyTestHome::writeFile(scene, KyTestBytes::withInfo(0x02000010).section(100, ref.bytes).bytes);
    // An owner that keeps what it is given makes a cycle; one that refuses it must not lose the
    // storable while that is still being loaded.
    for (bool keeps : {false, true}) {
        SCOPED_TRACE(keeps);
        // A static switch that decides whether test storables store the references they are given;
        // it is set back to true after the loop.
        KyTestStorable::keepsPointers() = keeps;
        KyTestNode root;
        KyInFile in(scene);
        ASSERT_EQ(in.open(), 0u);
        EXPECT_EQ(in.read(&root, false), 0u);
        ASSERT_EQ(root.storables.size(), 1);
        auto* loaded = qobject_cast<KyTestStorable*>(root.storables.at(0).getPointer());
        // Checked before the pointer is used: had the refused reference destroyed the storable
        // during its load, reading its data would touch freed memory.
        ASSERT_TRUE(KyTestStorable::live().contains(loaded)) << "the storable outlives its own load";
        EXPECT_EQ(loaded->data, QList<float>{value});
        // A count of 1 means that the inner reference found the storable already in the table and
        // did not start a second load, which would recurse without end.
        EXPECT_EQ(loaded->loads, 1);
        EXPECT_EQ(loaded->refs.size(), keeps ? 1 : 0);
        // When references are kept, the storable holds a shared pointer to itself and would never
        // be freed. Emptying the list breaks the cycle.
        loaded->refs.clear();
    }
    KyTestStorable::keepsPointers() = true;
}

TEST_F(KyStorableTest, FailedWriteKeepsTheChangedFlagAndTheOldFile)
{
    const QString file = content + QStringLiteral("/big.kso");
    ASSERT_TRUE(KyTestHome::writeFile(file, QByteArray("old contents")));
    const KyTSharedPointer<KyStorable> s = make(file);
    s->setObjectName(QStringLiteral("big"));
    // 60000 floats of four bytes make 240000 bytes, well above the limit of 100000 set below, so
    // the write breaks off part way.
    test(s)->data = QList<float>(60000, 1.0f);
    s->markChanged();
    KyMessageCatcher catcher;
    {
        // The limit lasts only for this block, so the checks that follow run without it.
        const KyTestFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.isSet());
        s->save(nullptr);
    }
    EXPECT_TRUE(s->hasChanged());
    // The old contents survive even though the write had already begun, so the new data cannot
    // have gone straight into the target file.
    EXPECT_EQ(KyTestHome::readFile(file), QByteArray("old contents"));
    EXPECT_TRUE(catcher.hasWarning(
        QStringLiteral("Unable to open file \"%1\" for saving storable \"big\" of type \"KyTestStorable\"!").arg(file)));
    EXPECT_EQ(QDir(content).entryList(QDir::Files).size(), 1) << "no temporary file is left";
}
