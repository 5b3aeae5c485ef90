// The host of the plug-ins' precompiled header: their classes and libraries reuse what compiling
// this built.
