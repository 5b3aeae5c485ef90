// The content database: records and fields, the statement library on a real SQLite file, the
// executor with its transactions and lock, checked from outside with the sqlite3 program.
#include "kyapptestcore.h"
#include "kycontentdbtest.h"

#include "base/kyapp.h"
#include "content/database/kystopwatch.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

// Runs the external sqlite3 program on the file with one SQL text and hands back its standard
// output followed by its error output, trimmed. Several SELECTs therefore come back as lines
// joined by newlines, and an SQL error lands in the returned text, where a comparison shows it. As
// the program opens the file by itself, it sees what is really on disk and not what the tested
// connection holds in memory.
QString kySqlite3(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    // False comes back after thirty seconds and also when the program could not be started, so
    // both cases yield the fixed text below, which matches none of the results the tests expect.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<sqlite3 did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// Keeps the process object out of the header. The flag means more than a running process: it is
// set once the SQL handed in has been worked through.
struct KySqlite3Holder::Private
{
    QProcess process;
    bool started = false;
};

// Feeds the SQL to a sqlite3 process through its standard input and leaves that input open, so the
// process stays alive with its transaction open. The shell works through its input in order, so
// the word "holding" is printed after the SQL before it has been run; a test can then rely on the
// lock being in place once started() is true.
KySqlite3Holder::KySqlite3Holder(const QString& file, const QString& sql)
    : d(new Private)
{
    d->process.start(QStringLiteral("sqlite3"), {file});
    if (!d->process.waitForStarted(10000))
        return;
    d->process.write((sql + QStringLiteral("\nSELECT 'holding';\n")).toUtf8());
    QByteArray out;
    // The output is collected because the marker may arrive in pieces. The marker is looked for
    // before waiting, so no further wait happens once it is there, and ten seconds without new
    // output end the loop with started left false.
    while (!out.contains("holding") && d->process.waitForReadyRead(10000))
        out += d->process.readAllStandardOutput();
    d->started = out.contains("holding");
}

// Releasing first ends the sqlite3 process even when a test leaves early through a failed ASSERT,
// so the lock on the file does not outlive the test.
KySqlite3Holder::~KySqlite3Holder()
{
    release();
    delete d;
}

bool KySqlite3Holder::started() const
{
    return d->started;
}

// May be called more than once: a test calls it in the middle and the destructor calls it again,
// which the state check turns into a no-op. It takes back the open transaction, asks the shell to
// quit and closes its input.
void KySqlite3Holder::release()
{
    if (d->process.state() == QProcess::NotRunning)
        return;
    d->process.write("ROLLBACK;\n.quit\n");
    d->process.closeWriteChannel();
    // Waiting for the end makes the release synchronous. The caller starts a transaction of its
    // own straight afterwards, which would still meet the lock if the process were only on its way
    // out.
    if (!d->process.waitForFinished(10000))
        d->process.kill();
}

namespace {

// An application core for the reports, and a database file in a folder of the test's own.
void kyRunDb(const std::function<void(const QString& folder)>& body)
{
    // The core has to exist before the body runs, because the reports are caught as a signal of
    // the application object and the log is read through it.
    KyAppTestCore core({}, false, false);
    bool ran = false;
    // A failed ASSERT inside the lambda leaves the lambda alone, not the test function. The flag
    // shows that the lambda was entered at all, so a core that never called it cannot pass as a
    // test without failures.
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The slash belongs to the folder text: the tests append file names such as "Content" to
        // it directly.
        body(dir.path() + QLatin1Char('/'));
    }));
    EXPECT_TRUE(ran);
}

// An open database with its schema made.
struct KyOpenDb
{
    // Opens the file "Content" in the folder and, unless told otherwise, makes the tables. EXPECT
    // is used because GoogleTest's ASSERT returns from the function, which a constructor does not
    // allow; a failed open is thus recorded and the test goes on. Passing false for the schema
    // leaves a database without tables.
    explicit KyOpenDb(const QString& folder, bool schema = true)
        : db(folder)
        , file(folder + QStringLiteral("Content"))
    {
        QString text;
        EXPECT_TRUE(db.B_OpenDatabaseConnection(text)) << text.toStdString();
        if (schema)
            EXPECT_TRUE(db.DestroyAndRecreateTheDatabase(text)) << text.toStdString();
    }
    // The result is not looked at, since a test may have closed the connection itself, and a
    // second close answers false with an error text.
    ~KyOpenDb()
    {
        QString text;
        db.B_CloseDatabaseConnection(text);
    }
    Ky_DB_Content db;
    QString file;
};

// Inserts one row; the six values are filename, path, creationTimestamp, description, keywords and
// metadata. The id is not passed but given by the database, counting from 1 in a new table, and
// several tests rely on that. Filename and path together must be new without regard to case, or
// the insert fails.
void kyAddContent(Ky_DB_Content& db, const QString& name, const QString& path = QStringLiteral("/lib"))
{
    KyRecordset rows;
    QString text;
    EXPECT_TRUE(kyDbRun(db, SSL::TBL_Content_INSERT, rows, {name, path, "20260101000000", "", "", ""}, &text))
        << name.toStdString() << ": " << text.toStdString();
}

// Column 1 is the filename in a star SELECT on Content, as column 0 holds the id. The order of the
// rows is kept, so the result can also check an ORDER BY.
QStringList kyNames(const KyRecordset& rows, int column = 1)
{
    QStringList names;
    for (const KyRecord& r : rows.GetRows())
        names << r.GetFieldValueStringAt(unsigned(column));
    return names;
}

// Catches what the database reports: the debug lines, and whether each also reached the log.
struct KyDbReports
{
    // The spy connects to the application object on construction, so this has to be built inside
    // kyRunDb and before the call whose report is wanted; earlier reports are not seen.
    KyDbReports()
        : spy(kyApp, &KyApp::debugMsg)
    {
    }
    QStringList lines() const
    {
        QStringList all;
        for (const QList<QVariant>& args : spy)
            all << args.at(0).toString();
        return all;
    }
    // Compares whole lines, not parts of them, so an expected text has to be written out in full
    // with its prefix.
    bool has(const QString& text) const { return lines().contains(text); }
    QSignalSpy spy;
};

} // namespace

// --- Records and fields ---

TEST(KyContentDbRecords, FieldsRecordsAndRecordsets)
{
    kyRunDb([](const QString&) {
        KyDbReports reports;
        // Each case runs one action and names the report it must cause. A null report means that
        // nothing at all may be reported during the action.
        struct Case
        {
            const char* name;
            std::function<void()> act;
            const char* report;
        };
        const Case cases[] = {
            {"a field of an unknown type throws",
             [] {
                 // Without the flag, a constructor that did not throw would pass unnoticed,
                 // because the comparison sits in the handler.
                 bool threw = false;
                 try {
                     KyField bad('x');
                 } catch (const QString& text) {
                     threw = true;
                     EXPECT_EQ(text, QStringLiteral("KyField::KyField( )->Invalid data type specified on construction"));
                 }
                 EXPECT_TRUE(threw);
             },
             "KyField::KyField( )->Invalid data type specified on construction"},
            {"unset fields read their empty values",
             [] {
                 // The empty values are -1 for an integer, 0 for a character and an empty text for
                 // a string. NULL columns from the database are read as the same values.
                 EXPECT_EQ(KyField('i').GetValueIntField(), -1);
                 EXPECT_EQ(KyField('c').GetValueCharField(), 0);
                 EXPECT_EQ(KyField('s').GetValueStringField(), QString());
             },
             nullptr},
            {"a string set on an integer field is refused",
             [] {
                 KyField f('i');
                 // The 7 is set first so that the refused write can be seen to leave the old value
                 // alone, rather than resetting it to -1.
                 f.SetValueIntField(7);
                 f.SetValueStringField(QStringLiteral("x"));
                 EXPECT_EQ(f.GetValueIntField(), 7);
             },
             "KyField::SetValueStringField( )->Invalid data type specified"},
            {"an integer read of a string field",
             [] {
                 KyRecord r = kyDbRecord({"text"});
                 EXPECT_EQ(r.GetFieldValueIntAt(0), -1);
             },
             "KyRecord::GetFieldValueIntAt( )->Invalid field type specified"},
            {"a bad field index",
             [] {
                 KyRecord r = kyDbRecord({1});
                 EXPECT_EQ(r.GetFieldValueStringAt(3), QString());
                 EXPECT_EQ(r.GetFieldTypeAt(3), 0);
             },
             "KyRecord::GetFieldValueStringAt( )->Invalid field index specified"},
            {"a copied record grows alone",
             [] {
                 KyRecord a = kyDbRecord({1, "two"});
                 // The copy is changed in two ways, by growing and by clearing, and the source is
                 // checked after each. A copy that shared its fields with the source would show
                 // three fields or none in it.
                 KyRecord b = a;
                 KyField extra('i');
                 extra.SetValueIntField(3);
                 b.AddField(extra);
                 EXPECT_EQ(a.GetFieldCount(), 2);
                 EXPECT_EQ(b.GetFieldCount(), 3);
                 EXPECT_EQ(a.GetFieldValueStringAt(1), QStringLiteral("two"));
                 EXPECT_EQ(b.GetFieldValueIntAt(2), 3);
                 b.Clear();
                 EXPECT_EQ(b.GetFieldCount(), 0);
                 EXPECT_EQ(a.GetFieldCount(), 2);
             },
             nullptr},
            {"a cell of an empty recordset",
             [] {
                 KyRecordset rows;
                 // Starts as true so that the false checked below must have been written by the
                 // call.
                 bool ok = true;
                 EXPECT_EQ(rows.i(0, 0, &ok), -1);
                 EXPECT_FALSE(ok);
                 EXPECT_TRUE(rows.IsEmpty());
             },
             "KyRecordset::i( )->Invalid row index specified"},
            {"a string read of an integer column",
             [] {
                 KyRecordset rows;
                 // The row has an integer in column 0, a text in column 1 and no column 2. Reading
                 // a text from column 0 fails on the type, reading it from column 1 works and sets
                 // ok back to true, and reading column 2 fails on the index.
                 rows.Rows()->append(kyDbRecord({5, "five"}));
                 bool ok = true;
                 EXPECT_EQ(rows.s(0, 0, &ok), QString());
                 EXPECT_FALSE(ok);
                 EXPECT_EQ(rows.s(0, 1, &ok), QStringLiteral("five"));
                 EXPECT_TRUE(ok);
                 EXPECT_EQ(rows.i(0, 2, &ok), -1);
                 EXPECT_FALSE(ok);
             },
             "KyRecordset::s( )->Invalid field datatype specified"},
        };
        for (const Case& c : cases) {
            // Emptied for each case, so that a report left by an earlier one can neither satisfy
            // this case nor break one that expects silence.
            reports.spy.clear();
            c.act();
            if (c.report) {
                const QString text = QString::fromUtf8(c.report);
                EXPECT_TRUE(reports.has(text)) << c.name << ": " << reports.lines().join(QLatin1Char('|')).toStdString();
                // Log lines still in the buffer are written out first, as the check reads the log
                // itself.
                kyApp->flushLogBuffer();
                EXPECT_TRUE(KyAppTest::readLog().contains(text)) << c.name;
            } else {
                EXPECT_EQ(reports.spy.count(), 0) << c.name << ": " << reports.lines().join(QLatin1Char('|')).toStdString();
            }
        }
    });
}

// The properties are one letter and one name per field, in field order: the types 'i', 's' and 'c'
// come back as the text "isc". Both counts start at 9 so that a call which left them untouched
// would be noticed.
TEST(KyContentDbRecords, RecordsetPropertiesComeFromTheFirstRow)
{
    kyRunDb([](const QString&) {
        KyRecordset rows;
        KyRecord first;
        for (auto [type, name] : {std::pair{'i', "id"}, std::pair{'s', "filename"}, std::pair{'c', "flag"}}) {
            KyField f(type);
            f.SetFieldName(QString::fromLatin1(name));
            first.AddField(f);
        }
        rows.Rows()->append(first);
        rows.Rows()->append(first);
        unsigned int rowCount = 9, fieldCount = 9;
        QString types, text;
        QStringList names;
        ASSERT_TRUE(rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text));
        EXPECT_EQ(text, QStringLiteral("Success"));
        EXPECT_EQ(rowCount, 2u);
        EXPECT_EQ(fieldCount, 3u);
        EXPECT_EQ(types, QStringLiteral("isc"));
        EXPECT_EQ(names, (QStringList{"id", "filename", "flag"}));
        // Clearing the source after the copy shows that the copy has rows of its own. Cell (1, 2)
        // is then the character field of the second row, which was never set and so reads 0.
        KyRecordset copy = rows;
        rows.Clear();
        EXPECT_TRUE(rows.IsEmpty());
        EXPECT_FALSE(copy.IsEmpty());
        EXPECT_EQ(copy.c(1, 2), 0);
    });
}

// --- The statement library ---

TEST(KyContentDbStatements, LocatingAndCheckingParameters)
{
    kyRunDb([](const QString& folder) {
        // This database is not opened, so the first half also shows that finding a statement and
        // checking its parameters needs no connection.
        Ky_DB_Content db(folder);
        KyDbReports reports;
        const QString prefix = QStringLiteral("DB_ERROR: Ky_SQLStatementLibrary::LocateAndPrepareTheSQLStatement( )->");
        struct Case
        {
            int id;
            KyRecord parameters;
            QString text;
        };
        // Ids 0 and 67 name no statement. Statement 3 takes exactly one integer: none or two fail
        // on the count, a text "1" fails on the type, and the integer 1 passes with an empty error
        // text. The count cases and the type case are told apart by their texts.
        const Case cases[] = {
            {0, kyDbRecord({}), prefix + "Unable to locate requested SQL statement-> /eSSID = 0/"},
            {67, kyDbRecord({}), prefix + "Unable to locate requested SQL statement-> /eSSID = 67/"},
            {3, kyDbRecord({}), prefix + "Parameter count mismatch"},
            {3, kyDbRecord({1, 2}), prefix + "Parameter count mismatch"},
            {3, kyDbRecord({"1"}), prefix + "Parameter type mismatch"},
            {3, kyDbRecord({1}), QString()},
        };
        for (const Case& c : cases) {
            KyRecord parameters = c.parameters;
            // A text from before the call. The successful case expects an empty text, which proves
            // that the lookup clears it.
            QString text = QStringLiteral("stale");
            const SSL::SQLStatementStruct s =
                KyContentDbTestAccess::locate(db, SSL::eSQLStatementId(c.id), parameters, text);
            EXPECT_EQ(text, c.text) << c.id;
            EXPECT_EQ(s.isEmpty(), !c.text.isEmpty()) << c.id;
            if (!c.text.isEmpty())
                EXPECT_TRUE(reports.has(c.text)) << c.id;
            else
                EXPECT_EQ(s.returnFieldTypes, QStringLiteral("iiiisis"));
        }
        // Through the executor the library's own text stands.
        KyOpenDb open(folder);
        KyRecordset rows;
        QString text;
        EXPECT_FALSE(kyDbRun(open.db, SSL::TBL_Categories_SELECT_StarWhere_index, rows, {}, &text));
        EXPECT_EQ(text, prefix + "Parameter count mismatch");
        EXPECT_EQ(KyContentDbTestAccess::slotCount(db, SSL::TBL_Content_SELECT_StarWhere_idInCategory), 2);
        EXPECT_EQ(KyContentDbTestAccess::slotOf(db, SSL::TBL_Content_SELECT_StarWhere_idInCategory), 402);
        EXPECT_EQ(KyContentDbTestAccess::slotCount(db, SSL::TBL_Content_INSERT), 1);
        EXPECT_EQ(KyContentDbTestAccess::slotOf(db, SSL::TBL_Categories_DestroyAndRecreate), 0);
        EXPECT_EQ(KyContentDbTestAccess::slotOf(db, SSL::DB_UpgradeSchema), 500);
    });
}

// Values bind as values: quotes, semicolons and SQL in a name are only text.
TEST(KyContentDbStatements, TextsNeverChangeAStatement)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        const QString names[] = {QStringLiteral("O'Brien's hat.kav"), QStringLiteral("x'); DROP TABLE Content; --"),
                                 QStringLiteral("semi;colon\"quote"), QStringLiteral("Grüße ✓.kav")};
        for (const QString& name : names)
            kyAddContent(open.db, name);
        for (const QString& name : names) {
            KyRecordset rows;
            QString text;
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_StarWhere_filenameAnd_path, rows, {name, "/lib"}, &text))
                << text.toStdString();
            // Exactly one row per name: the odd characters must neither miss the row nor match its
            // neighbours.
            ASSERT_EQ(rows.GetRows().size(), 1) << name.toStdString();
            EXPECT_EQ(rows.s(0, 1), name);
        }
        // The three tables are still there, so the DROP TABLE inside the second name was stored
        // and not run. The filter leaves out the tables whose names start with "sqlite", which
        // SQLite keeps for itself.
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name;")),
                  QStringLiteral("Categories\nCategoriesContent\nContent"));
        // The sqlite3 program reads the same characters back.
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT filename FROM Content WHERE id = 4;")), names[3]);
    });
}

TEST(KyContentDbStatements, SearchCriteriaAreEscaped)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        // The names come in pairs that differ only where a wildcard would matter: "50%.kav" beside
        // "505.kav", "under_score" beside "underXscore", "a*b.kav" beside "ab.kav". A criterion
        // that was not escaped would bring back the second of a pair as well.
        for (const char* name : {"b.kav", "a.kav", "50%.kav", "505.kav", "5x0.kav", "under_score", "underXscore",
                                 "a*b.kav", "ab.kav", "A*B caps"})
            kyAddContent(open.db, QString::fromUtf8(name));
        struct Case
        {
            const char* criterion;
            const char* bound;
            QStringList found;
        };
        // The star is the escape character and the text is wrapped in percent signs. An underscore
        // becomes "*_", a star becomes "**", and a percent sign becomes "*%%", which is an escaped
        // percent followed by a free wildcard. So "50%" is bound as "%50*%%%" and finds "50%.kav"
        // but not "505.kav", while "5%0" needs a real percent right after a 5 and finds nothing.
        // An empty criterion gives "%%" and finds all ten rows.
        const Case cases[] = {
            {"50%", "%50*%%%", {"50%.kav"}},
            {"_", "%*_%", {"under_score"}},
            {"", "%%", {"50%.kav", "505.kav", "5x0.kav", "A*B caps", "a*b.kav", "a.kav", "ab.kav", "b.kav", "under_score", "underXscore"}},
            {"a*b", "%a**b%", {"A*B caps", "a*b.kav"}},
            {"5%0", "%5*%%0%", {}},
        };
        for (const Case& c : cases) {
            KyRecord parameters = kyDbRecord({c.criterion});
            QString text;
            const SSL::SQLStatementStruct s = KyContentDbTestAccess::locate(
                open.db, SSL::TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, parameters, text);
            ASSERT_FALSE(s.isEmpty()) << c.criterion;
            EXPECT_EQ(s.parameters.GetFieldValueStringAt(0), QString::fromUtf8(c.bound)) << c.criterion;
            KyRecordset rows;
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, rows,
                                {c.criterion}, &text))
                << text.toStdString();
            // The order is checked too, and it ignores case: "under_score" comes before
            // "underXscore" because the X is compared as a small x, which sorts after the
            // underscore. By plain byte values the two would be the other way round.
            EXPECT_EQ(kyNames(rows), c.found) << c.criterion;
        }
        // A criterion that is no text reads as empty and finds every row.
        KyRecordset rows;
        EXPECT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, rows, {7}));
        EXPECT_EQ(rows.GetRows().size(), 10);
    });
}

TEST(KyContentDbStatements, TheFiveColumnSearchChecksItsRecord)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        kyAddContent(open.db, QStringLiteral("5%off"));
        kyAddContent(open.db, QStringLiteral("50 off"));
        KyDbReports reports;
        const QString software = QStringLiteral(
            "DBERR: Ky_SQLStatementLibrary::LIKEClauseWildCardCheckOnSearchCriteria( )->Software error on /$Z_TESTING/");
        // Builds a record of string fields that carry names, since this search checks the field
        // names. One value is taken for each name without a check, so the second list must be at
        // least as long as the first.
        auto named = [](std::initializer_list<const char*> names, std::initializer_list<const char*> values) {
            KyRecord r;
            auto v = values.begin();
            for (const char* n : names) {
                KyField f('s');
                f.SetFieldName(QString::fromLatin1(n));
                f.SetValueStringField(QString::fromUtf8(*v++));
                r.AddField(f);
            }
            return r;
        };
        // Named as it should be: "%" matches itself.
        KyRecord right = named({"filename", "path", "description", "keywords", "metadata"}, {"5%", "", "", "", ""});
        KyRecordset rows;
        QString text;
        // The empty texts match both rows, so the filename alone decides: the percent is escaped,
        // and "50 off" is left out although it starts with a 5.
        ASSERT_TRUE(open.db.executor->ExecuteSQL(SSL::Z_TESTING, rows, right, text)) << text.toStdString();
        EXPECT_EQ(kyNames(rows), QStringList{"5%off"});
        EXPECT_FALSE(reports.has(software));
        // Misnamed: reported, and run with the texts as they are, so "%" is a wildcard.
        KyRecord wrong = named({"name", "path", "description", "keywords", "metadata"}, {"5%", "%", "%", "%", "%"});
        // The misnamed record is reported, yet the call still succeeds. Taken as it stands, "5%"
        // means anything that starts with a 5, so both "5%off" and "50 off" are found.
        ASSERT_TRUE(open.db.executor->ExecuteSQL(SSL::Z_TESTING, rows, wrong, text)) << text.toStdString();
        EXPECT_TRUE(reports.has(software));
        EXPECT_EQ(rows.GetRows().size(), 2);
    });
}

TEST(KyContentDbStatements, ResultColumnsAreNamedAsDeclared)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        kyAddContent(open.db, QStringLiteral("a.kav"));
        struct Case
        {
            SSL::eSQLStatementId id;
            std::initializer_list<KyDbValue> values;
            QStringList names;
            const char* types;
        };
        // A column without an alias gets the text of its expression as its name, as in
        // "MAX([id])", so code that looks a column up by name depends on how the statement is
        // written. The single row per case comes from the aggregates, which give one row even over
        // an empty table, and from the one file added above.
        const Case cases[] = {
            {SSL::TBL_Content_SELECT_Count, {}, {"COUNT(*)"}, "i"},
            {SSL::TBL_Content_SELECT_MaxId, {}, {"MAX([id])"}, "i"},
            {SSL::TBL_Categories_SELECT_MaxIndexInRanges, {0, 9999, -1, -1}, {"MAX([index])"}, "i"},
            {SSL::TBL_Content_SELECT_Star_OrderBy_filename_ASC, {},
             {"id", "filename", "path", "creationTimestamp", "description", "keywords", "metadata"}, "issssss"},
        };
        for (const Case& c : cases) {
            KyRecordset rows;
            QString text;
            ASSERT_TRUE(kyDbRun(open.db, c.id, rows, c.values, &text)) << text.toStdString();
            unsigned int rowCount = 0, fieldCount = 0;
            QString types;
            QStringList names;
            ASSERT_TRUE(rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text));
            EXPECT_EQ(names, c.names) << int(c.id);
            EXPECT_EQ(types, QString::fromLatin1(c.types)) << int(c.id);
            EXPECT_EQ(rowCount, 1u) << int(c.id);
        }
        // The maximum over no rows reads -1.
        KyRecordset rows;
        // An aggregate over no rows gives NULL, and a NULL integer column is read as -1. The
        // caller can tell this from a real index because the indexes used here are not negative.
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Categories_SELECT_MaxIndexInRanges, rows, {10000, 99999, -1, -1}));
        EXPECT_EQ(rows.i(0, 0), -1);
        // Either range may hold the highest; the root and "Unassigned" never count.
        for (int index : {0, 1, 5, 10003, 100007, 100009}) {
            const QString name = QStringLiteral("c%1").arg(index);
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Categories_INSERT, rows, {index, 1, 0, 0, name, 1, name}));
        }
        const struct
        {
            // Each case gives two ranges and the highest index expected; the pair -1, -1 stands
            // for a range that is not used. With 0, 1, 5, 10003, 100007 and 100009 stored, 0 to
            // 9999 gives 5, and 0 to 1 gives -1 because both of its rows are left out. The range
            // 100000 to 100008 gives 100007, as 100009 lies beyond it. The order of the two ranges
            // does not matter.
            int low1, high1, low2, high2, highest;
        } ranges[] = {
            {10000, 99999, -1, -1, 10003}, {-1, -1, 100000, 199999, 100009}, {0, 9999, 10000, 99999, 10003},
            {10000, 99999, 0, 9999, 10003}, {0, 9999, -1, -1, 5},            {0, 1, -1, -1, -1},
            {100000, 100008, 0, 9999, 100007},
        };
        for (const auto& r : ranges) {
            SCOPED_TRACE(r.highest);
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Categories_SELECT_MaxIndexInRanges, rows, {r.low1, r.high1, r.low2, r.high2}));
            EXPECT_EQ(rows.i(0, 0), r.highest);
        }
    });
}

// --- The schema, seen by the sqlite3 program ---

TEST(KyContentDbSchema, TheFileHoldsTheThreeTablesAsWritten)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        // SQLite keeps each text as written after its leading keywords, which it writes with
        // single spaces.
        const QString schema = kySqlite3(open.file, QStringLiteral(".schema"));
        // The parts are compared character for character, including the spacing, so "DEFAULT (1)"
        // in one table and "DEFAULT(0)" in another are both meant literally. A change of layout in
        // the statements fails here as well as a change of meaning.
        for (const char* part :
             {"CREATE TABLE Categories([index] [integer] NOT NULL PRIMARY KEY,[active] [integer] NOT NULL DEFAULT (1)",
              "CREATE UNIQUE INDEX Categories_activeAndDeletedAndNameAndParentIndex on Categories ([active], [deleted], "
              "[name], [parentIndex] ASC);",
              "CREATE TABLE CategoriesContent([categoryIndex] [integer] NOT NULL,[contentIndex] [integer] NOT NULL,[new] "
              "[integer] NOT NULL DEFAULT(0));",
              "CREATE UNIQUE INDEX CategoriesContent_categoryIndexAndContentIndexAndNew on CategoriesContent "
              "([categoryIndex], [contentIndex], [new] ASC);",
              "[filename] [varchar](255) NOT NULL COLLATE NOCASE,[path] [varchar](255) NOT NULL COLLATE NOCASE",
              "CREATE UNIQUE INDEX Content_filenameAndPath on Content ([filename], [path] ASC);",
              "[creationTimestamp] [char](15) NOT NULL,[description] [varchar](255) NOT NULL DEFAULT ('') COLLATE NOCASE"})
            EXPECT_TRUE(schema.contains(QString::fromUtf8(part))) << part << "\n" << schema.toStdString();
        // Indexes that SQLite makes by itself have no SQL text and so fall out of the LIKE. In the
        // sorted result "CategoriesContent_" comes before "Categories_", because a capital C has a
        // lower byte value than an underscore.
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                                                      "'CREATE UNIQUE INDEX%' ORDER BY name;")),
                  QStringLiteral("CategoriesContent_categoryIndexAndContentIndexAndNew\n"
                                 "Categories_activeAndDeletedAndNameAndParentIndex\nContent_filenameAndPath"));
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        // Names and paths compare without regard to case.
        kyAddContent(open.db, QStringLiteral("Hat.kav"), QStringLiteral("/Lib/Props"));
        KyRecordset rows;
        QString text;
        // Differs from the stored row in case alone. Both columns are declared NOCASE, so the
        // unique index takes the two as equal and refuses the insert.
        EXPECT_FALSE(kyDbRun(open.db, SSL::TBL_Content_INSERT, rows, {"hat.KAV", "/lib/props", "0", "", "", ""}, &text));
        EXPECT_TRUE(text.contains(QLatin1String("UNIQUE constraint failed: Content.filename, Content.path"))) << text.toStdString();
        // This is SQLite's extended result code, which names the kind of constraint; the plain
        // SQLITE_CONSTRAINT would not be equal to it.
        EXPECT_EQ(open.db.executor->GetLastResultCode(), SQLITE_CONSTRAINT_UNIQUE);
    });
}

TEST(KyContentDbSchema, RecreatingContentRestartsItsIds)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        kyAddContent(open.db, QStringLiteral("a"));
        kyAddContent(open.db, QStringLiteral("b"));
        KyRecordset rows;
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Categories_INSERT, rows, {5, 1, 0, 0, "Props", 1, "Props"}));
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_CategoriesContent_INSERT, rows, {5, 1, 1}));
        // Drops and makes the Content table alone. The category and the link row to content 1
        // stay, and the next file added gets id 1 again, so the old link then refers to the new
        // file.
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_DestroyAndRecreate, rows));
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT COUNT(*) FROM Content; SELECT COUNT(*) FROM Categories; "
                                                      "SELECT COUNT(*) FROM CategoriesContent;")),
                  QStringLiteral("0\n1\n1"));
        kyAddContent(open.db, QStringLiteral("c"));
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT id FROM Content;")), QStringLiteral("1"));
        // The schema check.
        QString text;
        EXPECT_TRUE(open.db.executor->Execute_ISDATABASECONSTRUCTED(text)) << text.toStdString();
        QTemporaryDir other;
        // Opened without a schema, in a folder of its own. The folder object is declared first and
        // is therefore destroyed last, after the connection in it has been closed.
        KyOpenDb bare(other.path() + QLatin1Char('/'), false);
        EXPECT_FALSE(bare.db.executor->Execute_ISDATABASECONSTRUCTED(text));
        EXPECT_TRUE(text.contains(QLatin1String("no such table: Categories"))) << text.toStdString();
        // The tables are made over the same open connection on which the check has just failed, so
        // that failure must leave the connection usable.
        EXPECT_TRUE(bare.db.DestroyAndRecreateTheDatabase(text));
        EXPECT_TRUE(bare.db.executor->Execute_ISDATABASECONSTRUCTED(text)) << text.toStdString();
    });
}

// --- Execution ---

TEST(KyContentDbExecution, OpeningClosingAndNames)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        QString text;
        EXPECT_FALSE(open.db.B_OpenDatabaseConnection(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_DB_BaseClass::B_OpenDatabaseConnection( )->A database connection "
                                       "is already open; cannot open it twice"));
        // The first connection still works.
        kyAddContent(open.db, QStringLiteral("still.kav"));
        EXPECT_EQ(open.db.B_GetDatabaseName(), folder + QStringLiteral("Content"));
        bool threw = false;
        try {
            // An empty name is refused with an exception that is a plain C string, so the handler
            // has to catch const char* and compares the text.
            KyContentDbTestAccess::setName(open.db, QString());
        } catch (const char* what) {
            threw = QLatin1String(what) == QLatin1String("Empty database name exception");
        }
        EXPECT_TRUE(threw);
        EXPECT_TRUE(open.db.B_CloseDatabaseConnection(text));
        EXPECT_EQ(text, QStringLiteral("Success"));
        EXPECT_FALSE(open.db.B_CloseDatabaseConnection(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_DB_BaseClass::B_CloseDatabaseConnection( )->Database connection "
                                       "close operation attempted with a NULL database pointer"));
        // Open again after a close: the kept statements were dropped with the old connection.
        EXPECT_TRUE(open.db.B_OpenDatabaseConnection(text));
        KyRecordset rows;
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_Count, rows));
        // The row added before the close is counted again, so closing keeps the data and reopening
        // does not remake the tables.
        EXPECT_EQ(rows.i(0, 0), 1);
    });
}

TEST(KyContentDbExecution, EmptyResultsAndTheTwoPaths)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        KyRecordset rows;
        QString text;
        // Finding no rows is a success, with the text "Success" and an empty recordset. An
        // aggregate over the same empty table, run further down, gives one row that reads -1
        // instead, so IsEmpty() does not tell whether a table is empty in that case.
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_Star_OrderBy_filename_ASC, rows, {}, &text));
        EXPECT_EQ(text, QStringLiteral("Success"));
        EXPECT_TRUE(rows.IsEmpty());
        unsigned int rowCount = 9, fieldCount = 9;
        QString types;
        QStringList names;
        rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text);
        EXPECT_EQ(rowCount, 0u);
        EXPECT_EQ(fieldCount, 0u);
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_MaxId, rows));
        ASSERT_EQ(rows.GetRows().size(), 1);
        EXPECT_EQ(rows.i(0, 0), -1);

        const QString data = QStringLiteral("DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnData( )->");
        const QString noData = QStringLiteral("DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnNoData( )->");
        KyRecord insert = kyDbRecord({"f", "p", "t", "", "", ""});
        SSL::SQLStatementStruct none;
        // The two low-level calls are split by whether the statement returns rows. An INSERT sent
        // to the one that returns data is stopped because it has no return field types, and a
        // SELECT sent to the other is stopped because it has some.
        EXPECT_FALSE(KyContentDbTestAccess::returnData(open.db, SSL::TBL_Content_INSERT, rows, insert, none, text));
        EXPECT_EQ(text, data + "Error: no return field types specified /eSSID = 50/");
        KyRecord empty;
        // Emptied again, so the second call starts without a statement whatever the first one left
        // in it.
        none = {};
        EXPECT_FALSE(KyContentDbTestAccess::returnNoData(open.db, SSL::TBL_Content_SELECT_Star_OrderBy_filename_ASC, empty, none, text));
        EXPECT_EQ(text, noData + "Error: return field types specified /eSSID = 44/");
        // Made by hand so that its parts contradict each other. The return type "i" gets it past
        // the first check, and the DELETE in the text is then caught by the check on the statement
        // itself.
        SSL::SQLStatementStruct odd;
        odd.id = SSL::TBL_Content_DELETE_All;
        odd.returnFieldTypes = QStringLiteral("i");
        odd.statementText = QStringLiteral("DELETE FROM Content;");
        EXPECT_FALSE(KyContentDbTestAccess::returnData(open.db, SSL::TBL_Content_DELETE_All, rows, empty, odd, text));
        EXPECT_EQ(text, data + "Error: A SQL statement other than /SELECT/ was specified for a return data expectation /eSSID = 47/");
        odd.id = SSL::TBL_Content_SELECT_Count;
        odd.returnFieldTypes.clear();
        // Written in small letters to show that SELECT is recognised without regard to case.
        odd.statementText = QStringLiteral("select COUNT(*) FROM Content;");
        EXPECT_FALSE(KyContentDbTestAccess::returnNoData(open.db, SSL::TBL_Content_SELECT_Count, empty, odd, text));
        EXPECT_EQ(text, noData + "Error: SELECT SQL statement specified for a return no data method call /eSSID = 49/");
        // A statement handed in runs with its own text, which is emptied once run.
        odd.id = SSL::TBL_Content_SELECT_Count;
        odd.returnFieldTypes = QStringLiteral("ii");
        odd.statementText = QStringLiteral("SELECT COUNT(*), 7 FROM Content;");
        EXPECT_TRUE(KyContentDbTestAccess::returnData(open.db, SSL::TBL_Content_SELECT_Count, rows, empty, odd, text));
        // The library's own statement for this id returns one column, so a 7 in a second column
        // can come only from the text handed in.
        EXPECT_EQ(rows.i(0, 1), 7);
        EXPECT_TRUE(odd.statementText.isEmpty());
        // Rows of another shape than expected stop the query.
        odd.returnFieldTypes = QStringLiteral("i");
        // The text has to be set again before each call, because a run empties it.
        odd.statementText = QStringLiteral("SELECT COUNT(*), 7 FROM Content;");
        KyDbReports reports;
        // The query gives two columns where one type is declared. The mismatch is found when a row
        // arrives, the call fails, and the recordset is left empty rather than half filled.
        EXPECT_FALSE(KyContentDbTestAccess::returnData(open.db, SSL::TBL_Content_SELECT_Count, rows, empty, odd, text));
        EXPECT_TRUE(rows.IsEmpty());
        EXPECT_TRUE(reports.has(QStringLiteral("DB_ERROR: S_Callback( )->The expected number of fields does NOT match the actual number of fields")));
        odd.returnFieldTypes = QStringLiteral("x");
        odd.statementText = QStringLiteral("SELECT COUNT(*) FROM Content;");
        EXPECT_FALSE(KyContentDbTestAccess::returnData(open.db, SSL::TBL_Content_SELECT_Count, rows, empty, odd, text));
        EXPECT_TRUE(reports.has(QStringLiteral("DB_ERROR: S_Callback( )->Unrecognized field type; data acquisition aborted")));
    });
}

TEST(KyContentDbExecution, NullColumnsReadTheirEmptyValues)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        KyRecord empty;
        KyRecordset rows;
        QString text;
        SSL::SQLStatementStruct s;
        s.id = SSL::TBL_Content_SELECT_Count;
        s.returnFieldTypes = QStringLiteral("ics");
        // One NULL for each of the types integer, character and string, in the order of "ics".
        // Each must be read as the empty value of its type instead of failing the query.
        s.statementText = QStringLiteral("SELECT NULL, NULL, NULL;");
        ASSERT_TRUE(KyContentDbTestAccess::returnData(open.db, s.id, rows, empty, s, text)) << text.toStdString();
        EXPECT_EQ(rows.i(0, 0), -1);
        EXPECT_EQ(rows.c(0, 1), 0);
        EXPECT_EQ(rows.s(0, 2), QString());
    });
}

TEST(KyContentDbExecution, AFileThatIsNoDatabase)
{
    kyRunDb([](const QString& folder) {
        QFile junk(folder + QStringLiteral("Content"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'J'));
        junk.close();
        Ky_DB_Content db(folder);
        QString text;
        // The open succeeds because SQLite does not read the file until the first statement needs
        // it. The damage is therefore reported by the statements below, not here.
        ASSERT_TRUE(db.B_OpenDatabaseConnection(text));
        EXPECT_FALSE(db.DestroyAndRecreateTheDatabase(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_DB_Content::DestroyAndRecreateTheDatabase( )->SQLite error: unknown; "
                                       "/DESTROY AND RECREATE THE DATABASE/ failed"));
        KyRecordset rows;
        EXPECT_FALSE(kyDbRun(db, SSL::TBL_Content_SELECT_Count, rows, {}, &text));
        EXPECT_TRUE(text.contains(QLatin1String("file is not a database"))) << text.toStdString();
        EXPECT_FALSE(kyDbRun(db, SSL::TBL_Content_DELETE_All, rows, {}, &text));
        EXPECT_TRUE(text.contains(QLatin1String("file is not a database"))) << text.toStdString();
        EXPECT_FALSE(db.TruncateAllTables(text));
        // Recreating, reading, deleting and truncating have all failed by now, and the count shows
        // that each way out gave its lock back.
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
        EXPECT_TRUE(db.B_CloseDatabaseConnection(text));
    });
}

// A name that SQLite cannot open as a file (here a folder) fails the open and leaves no
// connection.
TEST(KyContentDbExecution, AFileThatCannotBeOpened)
{
    kyRunDb([](const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Content")));
        Ky_DB_Content db(folder);
        QString text;
        EXPECT_FALSE(db.B_OpenDatabaseConnection(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_DB_BaseClass::B_OpenDatabaseConnection( )->A call to the "
                                       "/sqlite3_open( )/ method call failed"));
        KyRecordset rows;
        EXPECT_FALSE(kyDbRun(db, SSL::TBL_Content_SELECT_Count, rows, {}, &text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnData( )->Database connection is invalid, pointer is NULL"));
        EXPECT_FALSE(kyDbRun(db, SSL::TBL_Content_DELETE_All, rows, {}, &text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnNoData( )->Database connection is invalid, pointer is NULL"));
        // With no connection each operation answers with an error text of its own instead of
        // reaching SQLite, and the folder standing in the place of the file is left as it is.
        EXPECT_FALSE(db.DestroyAndRecreateTheDatabase(text));
        EXPECT_EQ(text, QStringLiteral("DB_ERROR: Ky_DB_Content::DestroyAndRecreateTheDatabase( )->Destroy and recreate "
                                       "database operation attempted with a NULL database pointer"));
        // Starts at 0 so that the -1 checked below must have been written by the failing call; a
        // caller that ignored the result would still not hold an index that looks usable.
        int index = 0;
        QString name = QStringLiteral("X");
        EXPECT_FALSE(db.GetCategoriesTable()->AddUserCategory(index, true, false, 0, name, 1, text));
        EXPECT_EQ(index, -1);
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

TEST(KyContentDbExecution, AReadOnlyFileFailsEveryChange)
{
    kyRunDb([](const QString& folder) {
        {
            // The inner block closes the connection before the permissions change. A connection
            // that was already open for writing would keep that right and make the test
            // meaningless.
            KyOpenDb open(folder);
            kyAddContent(open.db, QStringLiteral("kept.kav"));
        }
        QFile::setPermissions(folder + QStringLiteral("Content"), QFile::ReadOwner | QFile::ReadUser);
        // A user such as root can write the file in spite of its permission bits, and then nothing
        // below would fail.
        if (QFileInfo(folder + QStringLiteral("Content")).isWritable())
            GTEST_SKIP() << "running as a user who writes read-only files";
        Ky_DB_Content db(folder);
        QString text;
        // SQLite opens a write-protected file for reading instead of refusing it, so the open
        // succeeds and the first change is what fails.
        ASSERT_TRUE(db.B_OpenDatabaseConnection(text));
        KyRecordset rows;
        EXPECT_FALSE(kyDbRun(db, SSL::TBL_Content_DELETE_All, rows, {}, &text));
        EXPECT_TRUE(text.contains(QLatin1String("readonly"))) << text.toStdString();
        db.B_CloseDatabaseConnection(text);
    });
}

// --- Transactions and the lock ---

TEST(KyContentDbTransactions, TheLockFollowsTheTransaction)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        // The counts belong to the class and not to one database object, so the test compares with
        // the value from before instead of expecting fixed numbers.
        const int before = Ky_DB_BaseClass::B_GetDatabaseLockCount();
        const int calls = Ky_DB_BaseClass::B_GetDatabaseLockCallCounter();
        QString text;
        ASSERT_TRUE(open.db.executor->Execute_BEGIN_TRANSACTION(text)) << text.toStdString();
        // A transaction holds one level of the lock from BEGIN until COMMIT or ROLLBACK. The
        // insert inside it takes and returns a level of its own, so the count is the same again
        // after it.
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), before + 1);
        kyAddContent(open.db, QStringLiteral("in.kav"));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), before + 1);
        ASSERT_TRUE(open.db.executor->Execute_COMMIT_TRANSACTION(text)) << text.toStdString();
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), before);
        EXPECT_GT(Ky_DB_BaseClass::B_GetDatabaseLockCallCounter(), calls);
        // Locks taken less locks returned must equal the number held now. A path that locked
        // without unlocking would show up here as a difference.
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCallCounter() - Ky_DB_BaseClass::B_GetDatabaseUnLockCallCounter(),
                  before);
        // A rollback takes the row back and the lock too.
        ASSERT_TRUE(open.db.executor->Execute_BEGIN_TRANSACTION(text));
        kyAddContent(open.db, QStringLiteral("gone.kav"));
        ASSERT_TRUE(open.db.executor->Execute_ROLLBACK_TRANSACTION(text));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), before);
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT filename FROM Content;")), QStringLiteral("in.kav"));
        // SQLite refuses VACUUM inside a transaction, so its success also shows that the rollback
        // really ended the last one.
        EXPECT_TRUE(open.db.executor->Execute_VACUUM(text)) << text.toStdString();
    });
}

TEST(KyContentDbTransactions, ABeginAgainstALockHeldElsewhereFailsAtOnce)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        // A lock held by another process cannot be seen by the lock count of this one, so it is
        // SQLite itself that has to refuse. An exclusive transaction keeps out readers as well,
        // which the SELECT below relies on.
        KySqlite3Holder holder(open.file, QStringLiteral("BEGIN EXCLUSIVE;"));
        ASSERT_TRUE(holder.started());
        const int before = Ky_DB_BaseClass::B_GetDatabaseLockCount();
        QString text;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(open.db.executor->Execute_BEGIN_TRANSACTION(text));
        // The limit shows that the call reports the locked file without a long wait for it to
        // become free.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(text.contains(QLatin1String("database is locked"))) << text.toStdString();
        // BEGIN takes the program's own lock for the transaction, so when SQLite refuses, that
        // level must be returned; otherwise other threads would wait for a transaction that never
        // began.
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), before);
        KyRecordset rows;
        EXPECT_FALSE(kyDbRun(open.db, SSL::TBL_Content_SELECT_Count, rows, {}, &text));
        EXPECT_TRUE(text.contains(QLatin1String("database is locked"))) << text.toStdString();
        holder.release();
        EXPECT_TRUE(open.db.executor->Execute_BEGIN_TRANSACTION(text)) << text.toStdString();
        EXPECT_TRUE(open.db.executor->Execute_COMMIT_TRANSACTION(text));
    });
}

TEST(KyContentDbTransactions, TheLockIsRecursiveAndHoldsOffOtherThreads)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        QString text;
        ASSERT_TRUE(open.db.B_LockDatabase(text));
        ASSERT_TRUE(open.db.B_LockDatabase(text));
        // Taken after two locks, so the count goes from held to held + 1 at BEGIN, back to held at
        // COMMIT and down to held - 2 after the two unlocks.
        const int held = Ky_DB_BaseClass::B_GetDatabaseLockCount();
        ASSERT_TRUE(open.db.executor->Execute_BEGIN_TRANSACTION(text));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), held + 1);
        std::atomic<bool> committed{false};
        std::atomic<bool> otherDone{false};
        std::atomic<bool> sawCommit{false};
        // The second thread uses the same connection with a recordset, record and text of its own.
        // It makes no checks itself but leaves its findings in atomics, which the main thread
        // reads.
        std::thread other([&] {
            KyRecordset rows;
            KyRecord none;
            QString t;
            open.db.executor->ExecuteSQL(SSL::TBL_Content_SELECT_Count, rows, none, t);
            // Read after the query has returned. It can be true only if the query was held back
            // until the main thread had set the flag.
            sawCommit = committed.load();
            otherDone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(otherDone.load());
        kyAddContent(open.db, QStringLiteral("mine.kav"));
        // Set before the commit and the two unlocks, so the flag is in place before the last level
        // of the lock is given up and the other thread can go on.
        committed = true;
        ASSERT_TRUE(open.db.executor->Execute_COMMIT_TRANSACTION(text));
        open.db.B_UnlockDatabase(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The commit and one unlock have returned two of the three levels. The one that is left
        // must still hold the other thread back; only the next unlock lets it run.
        EXPECT_FALSE(otherDone.load());
        open.db.B_UnlockDatabase(text);
        other.join();
        EXPECT_TRUE(sawCommit.load());
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), held - 2);
    });
}

TEST(KyContentDbTransactions, RecreatingAndTruncating)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        kyAddContent(open.db, QStringLiteral("a"));
        kyAddContent(open.db, QStringLiteral("b"));
        QString text;
        ASSERT_TRUE(open.db.DestroyAndRecreateTheDatabase(text)) << text.toStdString();
        EXPECT_EQ(text, QStringLiteral("Success"));
        kyAddContent(open.db, QStringLiteral("c"));
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT id FROM Content;")), QStringLiteral("1"));
        kyAddContent(open.db, QStringLiteral("d"));
        KyRecordset rows;
        // The indexes lie around the limit that truncating keeps to: 5, 10000 and 199999 are
        // removed, while 200000 stays.
        for (int index : {5, 10000, 199999, 200000})
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Categories_INSERT, rows, {index, 0, 1, 0, QString::number(index), 1, ""}));
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_CategoriesContent_INSERT, rows, {5, 1, 0}));
        ASSERT_TRUE(open.db.TruncateAllTables(text)) << text.toStdString();
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT [index] FROM Categories; SELECT COUNT(*) FROM Content; "
                                                      "SELECT COUNT(*) FROM CategoriesContent;")),
                  QStringLiteral("200000\n0\n0"));
        kyAddContent(open.db, QStringLiteral("e"));
        // Truncating deletes the rows but keeps the id counter: "c" and "d" had 1 and 2, so "e"
        // gets 3. Recreating the database, as above, starts again from 1.
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT id FROM Content;")), QStringLiteral("3"));
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    });
}

TEST(KyContentDbTransactions, TheStopWatchCountsProcessorSeconds)
{
    Ky_StopWatch watch;
    watch.Start();
    // Volatile keeps the compiler from removing the loop. The loop has to keep the processor busy,
    // as sleeping for the same time would hardly add to processor time.
    volatile double x = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until)
        x = x + 1;
    const double seconds = watch.Stop();
    // The bounds are wide on purpose, since a busy machine gives the loop less than its full 200
    // milliseconds of processor time.
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 2.0);
    // The copy takes the start time along, and stopping does not reset it, so a second stop
    // measures from the same start and cannot give less.
    Ky_StopWatch copy = watch;
    EXPECT_GE(copy.Stop(), seconds);
}

// A library of a few thousand files, filled by number in one transaction as the scanner fills it.
TEST(KyContentDbTransactions, AFilledLibraryIsSoundOnDisk)
{
    kyRunDb([](const QString& folder) {
        KyOpenDb open(folder);
        QString text;
        // One transaction around the ten thousand inserts. Outside it each insert would be
        // committed to disk by itself, which takes far longer.
        ASSERT_TRUE(open.db.executor->Execute_BEGIN_TRANSACTION(text));
        KyRecordset rows;
        for (int i = 0; i < 5000; ++i) {
            const QString name = QStringLiteral("item%1.poz").arg(i, 6, 10, QLatin1Char('0'));
            const QString path = QStringLiteral("/library/path%1").arg(i % 500);
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_INSERT, rows, {name, path, "20260101120000", "", "", ""}, &text))
                << text.toStdString();
            // The link uses i + 1 as the content id, which holds because the table is new and the
            // ids count up from 1 in the order of the inserts. The first file, i = 0, has id 1 and
            // goes to category 10000.
            ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_CategoriesContent_INSERT, rows, {10000 + i % 50, i + 1, 1}, &text))
                << text.toStdString();
        }
        ASSERT_TRUE(open.db.executor->Execute_COMMIT_TRANSACTION(text)) << text.toStdString();
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        EXPECT_EQ(kySqlite3(open.file, QStringLiteral("SELECT COUNT(*) FROM Content; SELECT COUNT(DISTINCT path) FROM Content; "
                                                      "SELECT COUNT(DISTINCT categoryIndex) FROM CategoriesContent;")),
                  QStringLiteral("5000\n500\n50"));
        ASSERT_TRUE(kyDbRun(open.db, SSL::TBL_Content_SELECT_StarWhere_idInCategory, rows, {10007}));
        // The files are dealt out over 50 categories in turn, so 10007 gets i = 7, 57, 107 and so
        // on up to 4957, which makes 100. No row was added to Categories, so this query works from
        // the links alone.
        EXPECT_EQ(rows.GetRows().size(), 100);
    });
}
