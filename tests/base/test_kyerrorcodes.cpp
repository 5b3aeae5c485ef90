// Error codes and their messages.
#include "base/kyerrorcodes.h"

#include <gtest/gtest.h>

namespace {

// Looks up each table code with getErrorMessage and compares the text, and the table mixes codes
// that have a message with neighbours such as 0x54, 0x66 and 0x205 that must fall back to "Unknown
// error".
struct KyErrorMessageCase
{
    unsigned int code;
    const char* message;
};

const KyErrorMessageCase kyErrorMessageCases[] = {
    {0, "No error"},
    {0x50, "Item already exists"},
    {0x53, "Illegal hierarchy"},
    {0x54, "Unknown error"},
    {0x60, "Illegal argument"},
    {0x65, "Unhandled exception during operation"},
    {0x66, "Unknown error"},
    {0x71, "Class factory not found"},
    {0x80, "Script parse error"},
    {0x90, "Memory allocation error"},
    {0x102, "Not bound"},
    {0x200, "Unable to open file"},
    {0x204, "File Format Invalid"},
    {0x205, "Unknown error"},
    {0x300, "Invalid Selection"},
    {0x400, "User Interface Not Available"},
    {0xFFFFFFFFu, "Unknown error"},
    // A script's -1 arrives as the largest code.
    {static_cast<unsigned int>(-1), "Unknown error"},
};

} // namespace

TEST(KyErrorCodes, MessageOfEachCode)
{
    // std::hex prints a failing code the way the table writes it, so 0x204 shows as 204 and not as
    // 516.
    for (const KyErrorMessageCase& c : kyErrorMessageCases)
        EXPECT_EQ(getErrorMessage(c.code).toStdString(), c.message) << std::hex << c.code;
}
