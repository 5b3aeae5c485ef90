#pragma once

#include "kybenchpeers.h"

#include <vector>

// The memory commands' benchmark and its peer, for the program's list of pairs.
std::vector<KyBenchPeer> kyBenchMemoryActionPeers();
