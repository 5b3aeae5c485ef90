// main() of every test program: first moves the run into a fresh home folder of its own.
#include "kytesthome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    int status = 0;
    if (KyTestHome::runInFreshHome(argc, argv, &status))
        return status;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
