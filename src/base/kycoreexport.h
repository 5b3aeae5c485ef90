#pragma once

// The core library builds with hidden symbols; what plug-ins, the bridge and the start-up program
// may use is marked with KYCORE_EXPORT.
#define KYCORE_EXPORT __attribute__((visibility("default")))
