/*
 * Settles one thread count from the hardware and the environment, never below 1.
 */
#include "threadcount.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace rikit {

int threadCount()
{
    int n = int(std::thread::hardware_concurrency());
    if (n < 1)
        n = 1;
    if (const char* env = std::getenv("RIKIT_THREADS")) {
        // atoi gives 0 for text without a number, which leaves the count unchanged.
        const int e = std::atoi(env);
        if (e >= 1)
            n = std::min(n, e);
    }
    return n;
}

} // namespace rikit
