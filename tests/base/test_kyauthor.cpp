// The author record: its file, read through libgcrypt's Twofish; moving it from the home folder;
// damaged files; failed writes; editing it in the setup wizard; and the real program handing it
// to a start-up script.
#include "base/kyauthor.h"
#include "base/kylocalcipher.h"
#include "base/kymessageservice.h"
#include "interface/kysetupwizard.h"
#include "interface/kywhatsthis.h"

#include "kybasetestapp.h"
#include "kymessagecatcher.h"
#include "kytestprogram.h"
#include "kytwofishoracle.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWizardPage>
#include <QtWidgets/QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the record lives once the core has started. A record found directly in the home folder is
// moved here during init(), so tests that start from the old place use a path of their own.
QString kyAuthorTestResources()
{
    return KyTestHome::path() + QStringLiteral("/resources/kavstudio.dau");
}

// The plain record as libgcrypt deciphers the file.
QByteArray kyAuthorTestOpen(const QByteArray& file)
{
    // The false selects deciphering. ECB takes whole 16-byte blocks, so for a file of another
    // length the oracle returns the text "cipher failed" and the comparison after it fails instead
    // of passing by chance.
    return kyTwofishOracle(kyTwofishOracleDefaultKey(), file, false);
}

// One text as the record stores it: UTF-16 units, low byte first, closed by a zero unit and
// without a length in front. "Ann" becomes 41 00 6e 00 6e 00 00 00, which is 8 bytes, and an empty
// text still takes the 2 bytes of its terminator.
QByteArray kyAuthorTestUnits(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes + QByteArray(2, '\0');
}

// Puts the version in front as four little-endian bytes, so 0x02000010 becomes 10 00 00 02. The
// rest is appended unchecked, which lets a test build records with missing texts or without a
// final terminator.
QByteArray kyAuthorTestRecord(quint32 version, const QByteArray& rest)
{
    QByteArray record(4, '\0');
    qToLittleEndian<quint32>(version, record.data());
    return record + rest;
}

// Answers the setup wizard once it is shown: fills the fields and finishes, or cancels.
void kyAuthorTestAnswerWizard(bool accept, const QString& name = QString())
{
    // The caller arms this before it makes the blocking call; the timer then fires inside the
    // event loop of the modal wizard. The values are captured by copy because this function has
    // long returned by that time.
    QTimer::singleShot(50, [accept, name] {
        auto* wizard = qobject_cast<KySetupWizard*>(QApplication::activeModalWidget());
        if (!wizard) {
            // The wizard may not be up after 50 ms, so the function arms itself again until one is
            // the active modal widget.
            kyAuthorTestAnswerWizard(accept, name);
            return;
        }
        if (!accept) {
            wizard->reject();
            return;
        }
        wizard->findChild<QLineEdit*>(QStringLiteral("m_authorNameEdit"))->setText(name);
        wizard->findChild<QLineEdit*>(QStringLiteral("m_authorEmailEdit"))->setText(QStringLiteral("new@example.org"));
        wizard->findChild<QLineEdit*>(QStringLiteral("m_authorWebsiteEdit"))->setText(QString());
        // Clicking the button takes the same path as a user, including the wizard's own checks on
        // finishing. A disabled button would ignore the click.
        wizard->button(QWizard::FinishButton)->click();
    });
}

} // namespace

// Writes each record with the core, deciphers the file with libgcrypt and compares it with bytes
// built by hand, then reads it back with the core. A mistake shared by the core's writer and
// reader would pass the second half but not the first.
TEST(KyAuthor, RecordLayoutAsAnIndependentCipherReadsIt)
{
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getCurrentAuthor(), nullptr) << "no record, no author";
    struct
    {
        QString name, email, url;
        int plainBytes;
        int fileBytes;
    } const cases[] = {
        {QString(), QString(), QString(), 10, 16},
        {QStringLiteral("Ann"), QStringLiteral("a@b.c"), QString(), 26, 32},
        {QStringLiteral("Zo\u00eb \u65e5\u672c"), QStringLiteral("z@example.org"),
         QStringLiteral("https://example.org/~zoe"), 4 + 14 + 28 + 50, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const KyAuthor author(c.name, c.email, c.url);
        ASSERT_TRUE(writeAuthorData(&author));
        const QByteArray file = KyTestHome::readFile(kyAuthorTestResources());
        EXPECT_EQ(file.size(), c.fileBytes);
        const QByteArray expected = kyAuthorTestRecord(
            0x02000010, kyAuthorTestUnits(c.name) + kyAuthorTestUnits(c.email) + kyAuthorTestUnits(c.url));
        // Checks the hand-counted size in the table before it is used to split the deciphered data
        // into record and fill.
        ASSERT_EQ(expected.size(), c.plainBytes);
        const QByteArray plain = kyAuthorTestOpen(file);
        EXPECT_EQ(plain.left(c.plainBytes).toHex(), expected.toHex());
        // The bytes after the record up to the end of the block are zeros. In the 96-byte case
        // both sides are empty.
        EXPECT_EQ(plain.mid(c.plainBytes), QByteArray(c.fileBytes - c.plainBytes, '\0'));

        // readAuthorData() hands over a new object that the caller must delete, hence the
        // unique_ptr here and in the other tests.
        std::unique_ptr<KyAuthor> back(readAuthorData());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getName(), c.name);
        EXPECT_EQ(back->getEmail(), c.email);
        EXPECT_EQ(back->getUrl(), c.url);
        const KyAuthor copy(*back);
        EXPECT_EQ(copy.getUrl(), c.url);
    }
}

TEST(KyAuthor, RecordInTheHomeFolderMovesToTheResourcesFolder)
{
    const QString old = KyTestHome::path() + QStringLiteral("/kavstudio.dau");
    // The record is enciphered with the core's own cipher, which the layout test compares with
    // libgcrypt. It must be in place before init(), because that is when the core looks for it,
    // moves it and loads the author.
    const QByteArray record = kyLocalEncrypt(kyAuthorTestRecord(
        0x02000010, kyAuthorTestUnits(QStringLiteral("Old Place")) + kyAuthorTestUnits(QStringLiteral("o@p")) +
                        kyAuthorTestUnits(QString())));
    ASSERT_TRUE(KyTestHome::writeFile(old, record));
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    EXPECT_FALSE(QFileInfo::exists(old));
    // The enciphered bytes arrive unchanged at the new place.
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), record);
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    EXPECT_EQ(core->getCurrentAuthor()->getName(), QStringLiteral("Old Place"));
    EXPECT_EQ(core->getCurrentAuthor()->getEmail(), QStringLiteral("o@p"));
}

TEST(KyAuthor, ShortDamagedAndForeignRecords)
{
    // A record cut off by the end of its data: the e-mail fills the second block to its last byte.
    const QByteArray cut = kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Ann")) +
                                                              QByteArray("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0", 20));
    // The bytes follow a fixed formula, so every run sees the same data. 64 bytes are four whole
    // blocks: the file has a valid length and can be refused only for what it deciphers to.
    QByteArray random(64, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 73 + 41) ^ 0x5c);
    // author tells whether readAuthorData() returns an object or null. The cut record is 4 + 8 +
    // 20 = 32 bytes, so neither a terminator nor fill follows its e-mail, and the end of the data
    // has to end the text. The record of the later build has no third text; its 20 bytes are
    // filled with zeros to 32, and the website reads as empty from that fill. Version 0x02000020
    // is accepted and 0x03000000 refused, so a difference in the low part alone does not make a
    // record foreign.
    struct
    {
        const char* name;
        QByteArray file;
        bool author;
        QString email;
    } const cases[] = {
        {"empty file: fewer than 12 deciphered bytes", QByteArray(), false, QString()},
        {"string cut off by the end of the data", kyLocalEncrypt(cut), true, QStringLiteral("abcdefghij")},
        {"a few bytes of something else", QByteArray("\x01\x02\x03\x04\x05", 5), false, QString()},
        {"a foreign file", random, false, QString()},
        {"a record of a later build", kyLocalEncrypt(kyAuthorTestRecord(0x02000020, kyAuthorTestUnits(QStringLiteral("Ann")) +
                                                                          kyAuthorTestUnits(QStringLiteral("a@b")))),
         true, QStringLiteral("a@b")},
        {"a record of another major version", kyLocalEncrypt(kyAuthorTestRecord(0x03000000, QByteArray(6, '\0'))),
         false, QString()},
    };
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is replaced after init() and read directly, so the core's current author plays
        // no part in these cases.
        ASSERT_TRUE(KyTestHome::writeFile(kyAuthorTestResources(), c.file));
        KyMessageCatcher catcher;
        std::unique_ptr<KyAuthor> author(readAuthorData());
        EXPECT_EQ(bool(author), c.author);
        if (author) {
            EXPECT_EQ(author->getName(), QStringLiteral("Ann"));
            EXPECT_EQ(author->getEmail(), c.email);
            EXPECT_TRUE(author->getUrl().isEmpty());
        }
        // A record that cannot be used is no author, but it raises no message either. The catcher
        // is made anew for each case, so a message is reported under the case that caused it.
        EXPECT_TRUE(catcher.isEmpty());
    }
    // The log stays free of the error line as well: a damaged record is treated like a missing
    // one.
    EXPECT_FALSE(core.log().contains(QStringLiteral("Error reading author data!")));
}

TEST(KyAuthor, AFileLargerThanAnyRecordIsDamagedAndNotReadWhole)
{
    const QByteArray record = kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Ann")) +
                                                                 kyAuthorTestUnits(QStringLiteral("a@b")) +
                                                                 kyAuthorTestUnits(QString()));
    // 65536 bytes, or 4096 cipher blocks. A file of exactly this size is still read, while 65552
    // bytes, the next whole block, is refused.
    const qint64 bound = 64 * 1024;
    // A valid record at the start of each file: only its size can make it no author.
    struct
    {
        const char* name;
        qint64 size;
        bool author;
    } const cases[] = {
        {"a record filled up to the bound", bound, true},
        {"one block past the bound", bound + 16, false},
        {"300 MB, sparse", 300ll << 20, false},
    };
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(kyAuthorTestResources());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The record is 4 + 8 + 8 + 2 = 22 bytes and enciphers to 32, which is why the fill below
        // is counted from 32.
        ASSERT_EQ(file.write(kyLocalEncrypt(record)), 32);
        // Enciphered zeros are no zeros: the fill inside the bound is written as a record's fill.
        if (c.size <= bound)
            ASSERT_EQ(file.write(kyLocalEncrypt(QByteArray(int(c.size - 32), '\0'))), c.size - 32);
        // For the case at the bound the size is already right and nothing changes. For the larger
        // ones this extends the file with zeros that are never written out, so the 300 MB cost no
        // time and, where the file system supports holes, hardly any space.
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<KyAuthor> author(readAuthorData());
        // Taken directly after the read, so that only readAuthorData() is timed and not the
        // checks.
        const qint64 elapsed = timer.elapsed();
        ASSERT_EQ(bool(author), c.author);
        if (author)
            EXPECT_EQ(author->getEmail(), QStringLiteral("a@b"));
        // Reading and deciphering 300 MB takes seconds; the bound takes a moment.
        EXPECT_LT(elapsed, 1500);
    }
    EXPECT_FALSE(core.log().contains(QStringLiteral("Error reading author data!")));
}

TEST(KyAuthor, AnOversizedRecordInTheHomeFolderStaysThereUnread)
{
    const QString old = KyTestHome::path() + QStringLiteral("/kavstudio.dau");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A valid one-block record, 4 + 8 + 2 + 2 = 16 bytes. Without the size set below it would be
    // moved and loaded like any other.
    file.write(kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Old")) +
                                                                 kyAuthorTestUnits(QString()) + kyAuthorTestUnits(QString()))));
    ASSERT_TRUE(file.resize(300ll << 20));
    file.close();
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getCurrentAuthor(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(kyAuthorTestResources()));
    // The refused file keeps its place and its size: the core neither moves, cuts nor deletes what
    // it did not accept.
    EXPECT_EQ(QFileInfo(old).size(), 300ll << 20);
}

TEST(KyAuthor, AFailedWriteKeepsTheOldRecord)
{
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    const KyAuthor old(QStringLiteral("Old"), QStringLiteral("old@example.org"), QString());
    ASSERT_TRUE(writeAuthorData(&old));
    const QByteArray before = KyTestHome::readFile(kyAuthorTestResources());
    const QString resources = KyTestHome::path() + QStringLiteral("/resources");
    // Asserted, because with a folder that is still writable the write would succeed and the
    // checks below would test nothing.
    ASSERT_TRUE(KyTestHome::denyWrites(resources));
    const KyAuthor replacement(QStringLiteral("New"), QString(), QString());
    EXPECT_FALSE(writeAuthorData(&replacement));
    EXPECT_TRUE(core.log().contains(QStringLiteral("Error writing author data!\n")));
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), before);
    // The listing shows that the failed write left no partial or temporary file beside the old
    // record.
    EXPECT_EQ(QDir(resources).entryList(QDir::Files), QStringList({"kavstudio.dau"}));
    // Gives the folder its write permission back for whatever uses the home next. The checks since
    // the denial are EXPECTs, so this line is reached even when one of them fails.
    chmod(QFile::encodeName(resources).constData(), 0755);
}

TEST(KyAuthor, SetupWizardAuthorPage)
{
    // The wizard is made of widgets, which need an application with an interface; the default
    // slave core would not do.
    KyBaseTestApp core(true);
    ASSERT_TRUE(core.init());
    KySetupWizard wizard;
    EXPECT_EQ(wizard.objectName(), QStringLiteral("KySetupWizard"));
    // A wizard made on its own has both pages, the author page first. When the core opens it to
    // edit the author it has a single page, as the next test checks.
    EXPECT_EQ(wizard.pageIds(), QList<int>({wizard.getAuthorPageId(), wizard.getCategoryPageId()}));
    const KyAuthor author(QStringLiteral("Ann"), QStringLiteral("a@b.c"), QStringLiteral("http://ann.example"));
    wizard.setAuthor(&author);
    std::unique_ptr<KyAuthor> back(wizard.getAuthor());
    EXPECT_EQ(back->getName(), QStringLiteral("Ann"));
    EXPECT_EQ(back->getEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(back->getUrl(), QStringLiteral("http://ann.example"));
    // A null author empties the fields, so nothing of the previous author is left in the page.
    wizard.setAuthor(nullptr);
    back.reset(wizard.getAuthor());
    EXPECT_TRUE(back->getName().isEmpty());
    // Ticking the box changes nothing: the content library keeps its view.
    auto* box = wizard.findChild<QCheckBox*>(QStringLiteral("useCategoryViewCheckBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Use my existing content view"));
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(wizard.useCategoryView());
}

TEST(KyAuthor, TheAuthorPageCarriesItsTextsGeometryHelpAndWindowFlags)
{
    KyTestHome::writeFile(kyAuthorTestResources(),
                          kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Ann")) +
                                                                            kyAuthorTestUnits(QStringLiteral("a@b.c")) +
                                                                            kyAuthorTestUnits(QStringLiteral("http://ann.example")))));
    KyBaseTestApp core(true);
    ASSERT_TRUE(core.init());
    // Becomes null by itself when the object is deleted, which lets the end of the test see that
    // the old author is gone without touching freed memory.
    const QPointer<KyAuthor> old(core->getCurrentAuthor());
    ASSERT_NE(old, nullptr);
    // Makes the core show real dialogs. The switch is static and so shared by the whole test
    // process, which is why it is turned off again after the call.
    KyMessageService::setInteractive(true);
    QStringList seen;
    // Runs while editAuthorInformation() blocks below. Capturing by reference is sound because
    // that call keeps this function's variables alive.
    QTimer::singleShot(50, [&] {
        auto* wizard = qobject_cast<KySetupWizard*>(QApplication::activeModalWidget());
        if (!wizard) {
            // There is no second try here, unlike in the helper; the text ends up in seen and
            // fails the comparison after the call.
            seen << QStringLiteral("no wizard");
            return;
        }
        seen << wizard->windowTitle();
        EXPECT_EQ(wizard->pageIds().size(), 1);
        QWizardPage* page = wizard->currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), QStringLiteral("Author Information"));
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
        EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible() && wizard->button(QWizard::BackButton)->isEnabled());
        EXPECT_FALSE(wizard->button(QWizard::HelpButton)->isVisible());
        // The wizard asks for 507 x 603, but a style or font with larger needs wins in each
        // direction separately. A minimum hint of 520 x 400 would give 520 x 603.
        const QSize least = QSize(507, 603).expandedTo(wizard->minimumSizeHint());
        EXPECT_EQ(wizard->size(), least);
        const Qt::WindowFlags flags = wizard->windowFlags();
        // CustomizeWindowHint switches off the default title bar buttons, so only the hints given
        // explicitly apply: a title, but no close, minimize, maximize or system menu. The user
        // leaves through the wizard's own buttons.
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowSystemMenuHint));
        struct Field
        {
            const char* name;
            QRect geometry;
            const char* text;
            const char* toolTip;
        } const fields[] = {
            {"m_authorBriefLabel", {20, 0, 460, 60},
             "If you would like to enter this information later, you may do so within the "
             "\"Edit>Preferences>General\" menu.", ""},
            {"m_authorNameLabel", {80, 70, 50, 20}, "<p align=\"right\">Name:</p>", ""},
            {"m_authorNameEdit", {150, 70, 240, 20}, "Ann", "Enter your name here"},
            {"m_authorEmailLabel", {80, 100, 50, 20}, "<p align=\"right\">Email:</p>", ""},
            {"m_authorEmailEdit", {150, 100, 240, 20}, "a@b.c", "Enter your email address here"},
            {"m_authorWebsiteLabel", {80, 130, 50, 20}, "<p align=\"right\">Website:</p>", ""},
            {"m_authorWebsiteEdit", {150, 130, 240, 20}, "http://ann.example", "Enter your web site URL here"},
        };
        for (const Field& f : fields) {
            auto* widget = page->findChild<QWidget*>(QString::fromLatin1(f.name));
            ASSERT_NE(widget, nullptr) << f.name;
            EXPECT_EQ(widget->geometry(), f.geometry) << f.name;
            // Every widget in the table is either a label or a line edit, so what is not a label
            // can be read as a line edit.
            const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                               : qobject_cast<QLineEdit*>(widget)->text();
            EXPECT_EQ(text, QString::fromUtf8(f.text)) << f.name;
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(f.toolTip)) << f.name;
            if (qobject_cast<QLineEdit*>(widget))
                EXPECT_NE(KyWhatsThis::find(widget), nullptr) << f.name;
        }
        auto* details = page->findChild<QLabel*>(QStringLiteral("m_authorDescriptiveLabel"));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->geometry(), QRect(20, 170, 460, 120));
        EXPECT_TRUE(details->text().startsWith(QStringLiteral("<B>Details:</B><BR>The information that you enter")));
        EXPECT_TRUE(details->text().endsWith(QStringLiteral("in the 'Edit->Preferences' menu under the 'Author Info' tab.")));
        // Only the name is changed. The e-mail checked at the end must therefore have travelled
        // from the file through the page into the new author.
        page->findChild<QLineEdit*>(QStringLiteral("m_authorNameEdit"))->setText(QStringLiteral("Bea"));
        wizard->button(QWizard::FinishButton)->click();
    });
    EXPECT_TRUE(core->editAuthorInformation());
    KyMessageService::setInteractive(false);
    EXPECT_EQ(seen, QStringList({QStringLiteral("KAV Studio Setup Wizard")}));
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    // An accepted edit replaces the author object rather than changing it. A pointer from
    // getCurrentAuthor() must not be kept across such a call.
    EXPECT_TRUE(old.isNull()) << "the old record object is gone";
    EXPECT_EQ(core->getCurrentAuthor()->getName(), QStringLiteral("Bea"));
    EXPECT_EQ(core->getCurrentAuthor()->getEmail(), QStringLiteral("a@b.c"));
}

TEST(KyAuthor, FinishWithoutARecordAndEmptyFieldsWritesARecordOfThreeEmptyTexts)
{
    // The result is ignored, since a file that was not there is just as good.
    QFile::remove(kyAuthorTestResources());
    KyBaseTestApp core(true);
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getCurrentAuthor(), nullptr);
    KyMessageService::setInteractive(true);
    QTimer::singleShot(50, [] {
        if (auto* wizard = qobject_cast<KySetupWizard*>(QApplication::activeModalWidget()))
            wizard->button(QWizard::FinishButton)->click();
    });
    EXPECT_TRUE(core->editAuthorInformation());
    KyMessageService::setInteractive(false);
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    EXPECT_TRUE(core->getCurrentAuthor()->getName().isEmpty());
    const QByteArray plain = kyAuthorTestOpen(KyTestHome::readFile(kyAuthorTestResources()));
    const QByteArray expected =
        kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QString()) + kyAuthorTestUnits(QString()) + kyAuthorTestUnits(QString()));
    // Compares the 10 bytes of version and three terminators; the fill behind them is left to the
    // layout test.
    EXPECT_EQ(plain.left(expected.size()).toHex(), expected.toHex());
}

TEST(KyAuthor, AFinishedWizardOverAnUnwritableFolderLogsAndKeepsTheNewRecordInMemory)
{
    KyTestHome::writeFile(kyAuthorTestResources(),
                          kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Old")) +
                                                                            kyAuthorTestUnits(QString()) + kyAuthorTestUnits(QString()))));
    KyBaseTestApp core(true);
    ASSERT_TRUE(core.init());
    const QByteArray before = KyTestHome::readFile(kyAuthorTestResources());
    const QString resources = KyTestHome::path() + QStringLiteral("/resources");
    ASSERT_TRUE(KyTestHome::denyWrites(resources));
    KyMessageService::setInteractive(true);
    kyAuthorTestAnswerWizard(true, QStringLiteral("New"));
    // The result is true although the record could not be written, so it does not tell whether the
    // file was saved. The log line checked below does.
    EXPECT_TRUE(core->editAuthorInformation());
    KyMessageService::setInteractive(false);
    // Restored before the checks, so that a failing ASSERT cannot leave the folder closed.
    chmod(QFile::encodeName(resources).constData(), 0755);
    EXPECT_TRUE(core.log().contains(QStringLiteral("Error writing author data!\n")));
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    // After a failed write memory and disk differ: the running program uses the new author, while
    // the file still holds the old one.
    EXPECT_EQ(core->getCurrentAuthor()->getName(), QStringLiteral("New"));
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), before) << "the old file stays whole";
}

TEST(KyAuthor, EditingIsKeptOnlyWhenTheWizardIsAccepted)
{
    const KyAuthor stored(QStringLiteral("Stored"), QStringLiteral("s@example.org"), QString());
    KyTestHome::writeFile(kyAuthorTestResources(),
                          kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(stored.getName()) +
                                                                            kyAuthorTestUnits(stored.getEmail()) +
                                                                            kyAuthorTestUnits(QString()))));
    KyBaseTestApp core(true);
    ASSERT_TRUE(core.init());
    KyAuthor* current = core->getCurrentAuthor();
    ASSERT_NE(current, nullptr);
    const QByteArray before = KyTestHome::readFile(kyAuthorTestResources());
    // The real page, driven by the test.
    KyMessageService::setInteractive(true);

    kyAuthorTestAnswerWizard(false);
    // Cancelling also returns true, so the result does not tell whether the author was changed.
    EXPECT_TRUE(core->editAuthorInformation(false, false, false, false));
    // The same object as before, not an equal copy, so the pointer may still be used on the next
    // line.
    EXPECT_EQ(core->getCurrentAuthor(), current);
    EXPECT_EQ(current->getName(), QStringLiteral("Stored"));
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), before);

    kyAuthorTestAnswerWizard(true, QStringLiteral("Edited"));
    EXPECT_TRUE(core->editAuthorInformation(false, false, false, false));
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    EXPECT_EQ(core->getCurrentAuthor()->getName(), QStringLiteral("Edited"));
    const QByteArray plain = kyAuthorTestOpen(KyTestHome::readFile(kyAuthorTestResources()));
    // The name comes from this test, the e-mail and the empty website from the helper that filled
    // the page.
    const QByteArray expected =
        kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Edited")) +
                                           kyAuthorTestUnits(QStringLiteral("new@example.org")) + kyAuthorTestUnits(QString()));
    EXPECT_EQ(plain.left(expected.size()).toHex(), expected.toHex());
}

TEST(KyAuthor, TheProgramMovesTheRecordAndScriptsReadIt)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("author"));
    KyTestHome::writeFile(home + QStringLiteral("/kavstudio.dau"),
                          kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(QStringLiteral("Script Reader")) +
                                                                            kyAuthorTestUnits(QString()) +
                                                                            kyAuthorTestUnits(QString()))));
    // The script logs the name and then quits the program, which would otherwise go on running
    // until the run times out.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/author.ks"),
                          "App.log(\"author: \" + App.getCurrentAuthor().getName());\nApp.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    // Checked first, because the exit code and the log describe a complete run only if the program
    // ended by itself.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("author: Script Reader")))
        << run.log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/kavstudio.dau")));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/resources/kavstudio.dau")));
}

TEST(KyAuthor, ACoreWithoutInterfaceIsNotHeldUpByTheAuthorPage)
{
    const KyAuthor stored(QStringLiteral("Stored"), QString(), QString());
    KyTestHome::writeFile(kyAuthorTestResources(),
                          kyLocalEncrypt(kyAuthorTestRecord(0x02000010, kyAuthorTestUnits(stored.getName()) +
                                                                            kyAuthorTestUnits(QString()) +
                                                                            kyAuthorTestUnits(QString()))));
    KyBaseTestApp core;
    ASSERT_TRUE(core.init());
    KyAuthor* current = core->getCurrentAuthor();
    ASSERT_NE(current, nullptr);
    const QByteArray before = KyTestHome::readFile(kyAuthorTestResources());

    // Nobody answers: the page counts as cancelled and nothing blocks.
    KyMessageService::clearRequests();
    EXPECT_TRUE(core->editAuthorInformation());
    EXPECT_EQ(core->getCurrentAuthor(), current);
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), before);
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().kind, KyMessageService::Dialog);
    EXPECT_TRUE(core.log().contains(QStringLiteral("Dialog \"%1\"").arg(asked.first().caption)));

    // An accepting answer keeps what the page held, and the record is written again.
    ASSERT_TRUE(QFile::remove(kyAuthorTestResources()));
    // Queued before the call, because without an interface the answer is taken from the queue and
    // no dialog waits for one.
    KyMessageService::queueAnswer(QDialog::Accepted);
    EXPECT_TRUE(core->editAuthorInformation());
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    EXPECT_EQ(core->getCurrentAuthor()->getName(), QStringLiteral("Stored"));
    // The file was removed above, so its presence proves a new write. Comparing enciphered bytes
    // works because the cipher mixes in nothing random: the same record gives the same file.
    EXPECT_EQ(KyTestHome::readFile(kyAuthorTestResources()), before);
}
