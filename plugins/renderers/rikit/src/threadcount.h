#pragma once
// How many threads rikit works on: every core, or fewer as the environment variable
// RIKIT_THREADS asks (the benchmarks measure each count).

namespace rikit {

int threadCount();

} // namespace rikit
