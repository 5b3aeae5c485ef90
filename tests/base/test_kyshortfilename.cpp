// File names without their folders, as the plug-in loader logs them.
#include "fileio/kyfileio.h"

#include <gtest/gtest.h>

TEST(KyFileIONames, ShortFileName)
{
    struct
    {
        const char* path;
        const char* shortName;
    } const cases[] = {
        {"/home/user/plugins/b.so", "b.so"},
        {"plugins/x/c.so", "c.so"},
        {"c.so", "c.so"},
        {"/home/user/plugins/", ""},
        {"", ""},
        {"C:\\Program Files\\KAV\\plugins\\old.dll", "old.dll"},
        {"mixed/folder\\name.txt", "name.txt"},
        {"/a.b/noext", "noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyFileIO::getShortFileName(QString::fromLatin1(c.path)).toStdString(), c.shortName)
            << c.path;
}
