#pragma once

#include "base/kycoreexport.h"

// Processor time of a stretch of database work, in seconds.
class KYCORE_EXPORT Ky_StopWatch
{
public:
    Ky_StopWatch() = default;
    Ky_StopWatch(const Ky_StopWatch& other) = default;
    Ky_StopWatch& operator=(const Ky_StopWatch& other) = default;
    virtual ~Ky_StopWatch();

    void Start();
    // The processor seconds since Start.
    double Stop() const;

private:
    long m_start = 0;
};
