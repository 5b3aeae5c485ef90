#include "content/database/kystopwatch.h"

#include <ctime>

Ky_StopWatch::~Ky_StopWatch() = default;

void Ky_StopWatch::Start()
{
    m_start = long(std::clock());
}

double Ky_StopWatch::Stop() const
{
    // The clock's own rate: Linux counts microseconds, not milliseconds.
    return double(long(std::clock()) - m_start) / double(CLOCKS_PER_SEC);
}
