#pragma once

// What the content benchmarks' peers do on SQLite's C interface directly.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

// A peer's step that fails ends the program: its figure would mean nothing.
inline void kyBenchCheck(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

inline sqlite3_stmt* kyBenchPrepare(sqlite3* db, const char* text)
{
    sqlite3_stmt* st = nullptr;
    kyBenchCheck(sqlite3_prepare_v2(db, text, -1, &st, nullptr), db);
    return st;
}

// The file-name search's statement text, prepared once on the file.
inline sqlite3_stmt* kyBenchPrepareSearch(sqlite3* db)
{
    return kyBenchPrepare(db, "SELECT * FROM Content WHERE [filename] LIKE ? ESCAPE '*' ORDER BY [filename] ASC;");
}

// One run of the prepared search with the pattern bound, every column of every row read as the
// executor reads it into a record; gives the number of rows.
inline int kyBenchStepSearch(sqlite3_stmt* st, const QByteArray& pattern)
{
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    int hits = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        int id = sqlite3_column_int(st, 0);
        benchmark::DoNotOptimize(id);
        for (int c = 1; c < 7; ++c) {
            QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c));
            benchmark::DoNotOptimize(value);
        }
        ++hits;
    }
    sqlite3_reset(st);
    return hits;
}

// The search peer's timed loop over the file, opened read-only; gives the hits of the last run.
inline int kyBenchSearchDirect(benchmark::State& state, const QString& file, const QByteArray& pattern)
{
    sqlite3* db = nullptr;
    kyBenchCheck(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* st = kyBenchPrepareSearch(db);
    int hits = 0;
    for (auto _ : state)
        hits = kyBenchStepSearch(st, pattern);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["hits"] = double(hits);
    return hits;
}
