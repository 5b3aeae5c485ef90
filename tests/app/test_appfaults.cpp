// Hardware faults end the process with their description in the log.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each test ends a child process on purpose and then reads what reached the log file. The
// statement inside EXPECT_EXIT or EXPECT_DEATH runs in the child, which starts a core, logs some
// text and then faults or calls qFatal. Nothing in the child's memory survives, so the parent's
// assertions look in the file for the logged text followed by the closing message. The table of
// faults feeds one parameterized test through function pointers.
struct KyAppFaultCase
{
    const char* name;
    void (*fault)();
    const char* description;
};

void PrintTo(const KyAppFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

void kyFaultRead()
{
    // The volatile access keeps the compiler from dropping a read whose value is unused. The low
    // address is normally unmapped, and the log is expected to pad it to eight digits, 0x00001234.
    volatile int* address = reinterpret_cast<volatile int*>(0x1234);
    volatile int value = *address;
    (void)value;
}

void kyFaultWrite()
{
    volatile int* address = reinterpret_cast<volatile int*>(0x1234);
    *address = 7;
}

void kyFaultDivide()
{
    // Volatile hides the zero from the compiler, so the division happens at run time instead of
    // being folded away.
    volatile int zero = 0;
    volatile int value = 10 / zero;
    (void)value;
}

void kyFaultOther()
{
    // No faulting instruction stands behind this signal. Its case expects an empty description, so
    // the line reads "C Exception: . KAV Studio must now shut down."
    std::raise(SIGILL);
}

} // namespace

class KyAppFault : public testing::TestWithParam<KyAppFaultCase>
{
};

TEST_P(KyAppFault, FaultIsLoggedWithWhatWasBufferedAndEndsTheProcess)
{
    // The threadsafe style starts the test binary afresh for the child instead of only forking, so
    // the child repeats this body up to the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const KyAppFaultCase& c = GetParam();
    // Exit code 1 has to come from the fault's handling: a fault that returned would reach
    // _Exit(0) and fail the predicate.
    EXPECT_EXIT(
        {
            KyAppTestCore core;
            core.init();
            core->log(QStringLiteral("written before the fault"));
            c.fault();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    const QStringList lines = KyAppTest::logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("written before the fault"));
    EXPECT_EQ(lines.last(), QStringLiteral("Unhandled exception: C Exception: %1. KAV Studio must now shut down.")
                                .arg(QLatin1String(c.description)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KyAppFault,
    testing::Values(
        KyAppFaultCase{"Read", kyFaultRead, "Memory Access Violation - Attempted to read memory at address 0x00001234"},
        KyAppFaultCase{"Write", kyFaultWrite,
                       "Memory Access Violation - Attempted to write memory at address 0x00001234"},
        KyAppFaultCase{"DivideByZero", kyFaultDivide, "Integer divide by zero"},
        KyAppFaultCase{"RaisedSignal", kyFaultOther, ""}),
    [](const testing::TestParamInfo<KyAppFaultCase>& info) { return std::string(info.param.name); });

TEST(KyAppFaultLog, BufferedTextIsWrittenAsUtf8)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Three bytes a character, so the text crosses the handler's pieces in the middle of one.
    const QString euros(500, QChar(0x20ac));
    // In UTF-8 these take two bytes, four bytes (a surrogate pair in UTF-16) and, for the lone
    // surrogate, which has no encoding, the "?" expected below.
    const QString mixed = QString(QChar(0xe9)) + QString::fromUcs4(U"\U0001F600", 1) + QChar(0xd800)
        + QLatin1Char('x');
    // Flushing first gets the start-up lines out of the way, so the fault finds only these two
    // texts buffered.
    EXPECT_EXIT(
        {
            KyAppTestCore core;
            core.init();
            core->flushLogBuffer();
            core->log(euros);
            core->log(mixed);
            kyFaultRead();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    const QByteArray log = KyTestHome::readFile(KyAppTest::logPath());
    const QByteArray expected = QByteArray("\xe2\x82\xac").repeated(500) + "\n\xc3\xa9\xf0\x9f\x98\x80?x\n"
        + "Unhandled exception: C Exception: Memory Access Violation";
    EXPECT_TRUE(log.contains("\n" + expected)) << log.right(200).toStdString();
}

TEST(KyAppFatal, FatalMessageIsWrittenToTheLogBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH accepts any end but exit code 0, which suits qFatal's abort, and matches the
    // message on standard error; the log is checked separately below.
    EXPECT_DEATH(
        {
            KyAppTestCore core;
            core.init();
            core->log(QStringLiteral("written before the fatal message"));
            qFatal("cannot go on");
        },
        "FATAL: cannot go on");
    const QStringList lines = KyAppTest::logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("written before the fatal message"));
    EXPECT_EQ(lines.last(), QStringLiteral("FATAL: cannot go on"));
}
