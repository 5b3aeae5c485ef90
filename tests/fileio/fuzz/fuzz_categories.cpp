// Fuzz target of the store category list "Categories.txt". Each input is written as the list
// beside a fresh content database and imported. Besides the sanitizers' findings, an input fails
// when an import that reports failure leaves categories behind: a bad list commits nothing.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed lists there: one in any order with a
// flagged branch, one with CRLF line ends and no last line feed, and one with Latin-1 and UTF-8
// names.
#include "content/database/kydbcontent.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kytblcategories.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <climits>
#include <cstdlib>

namespace {

QString& kyFuzzListPath()
{
    static QString path;
    return path;
}

Ky_DB_Content*& kyFuzzDatabase()
{
    static Ky_DB_Content* db = nullptr;
    return db;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"order.txt", "5\tT\tChild\t4\n4\tT\tParent\t1\n1\tT\tRoot\t1\n2\tF\tHidden\t1\n3\tT\tUnder\t2\n"},
        {"crlf.txt", "1\tT\tRoot\t1\r\n4\tT\tA\t1\r\n4\tT\tRepeated\t1\r\n5\tT\tB\t4"},
        {"names.txt", "1\tT\tRoot\t1\n6\tT\tCaf\xe9\t1\n7\tT\tCaf\xc3\xa9\t6\n  +8\tT\tTail\t7 more\n"},
    };
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
}

// Every category row but the root, whatever its flags and index.
int kyFuzzCategoryRows(Ky_DB_Content& db)
{
    KyRecordset rows;
    KyRecord q;
    for (int v : {1, 0, 1, 0, INT_MIN, INT_MAX, -1, -1, -1, -1}) {
        KyField f('i');
        f.SetValueIntField(v);
        q.AddField(f);
    }
    QString text;
    if (!db.executor->ExecuteSQL(SSL::TBL_Categories_SELECT_CountQualified, rows, q, text))
        std::abort();
    return rows.i(0, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString input = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("txt"));
    const QString folder = input + QStringLiteral(".db/");
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("Content"));
    kyFuzzListPath() = folder;
    auto* db = new Ky_DB_Content(folder);
    QString text;
    if (!db->B_OpenDatabaseConnection(text))
        std::abort();
    kyFuzzDatabase() = db;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ky_DB_Content& db = *kyFuzzDatabase();
    QString folder = kyFuzzListPath();
    if (!kyFuzzWriteInput(folder + QStringLiteral("Categories.txt"), data, size))
        return 0;
    QString text;
    if (!db.DestroyAndRecreateTheDatabase(text))
        std::abort();
    const bool ok = db.GetCategoriesTable()->ImportStoreCategoriesData(folder, text);
    if (!ok && kyFuzzCategoryRows(db) != 0)
        std::abort();
    if (Ky_DB_BaseClass::B_GetDatabaseLockCount() != 0)
        std::abort();
    return 0;
}
