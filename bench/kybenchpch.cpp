// The host of the benchmarks' precompiled header: the programs reuse what compiling this built.
