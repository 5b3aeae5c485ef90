#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyNode;

// A node's world-space transform at each of its key times, kept while the node changes parent
// and written back afterwards, so that the node stays where it was all along its animation.
class KYCORE_EXPORT KyWSCache
{
public:
    // Takes the transforms at once.
    explicit KyWSCache(KyNode* node);
    ~KyWSCache();
    KyWSCache(const KyWSCache&) = delete;
    KyWSCache& operator=(const KyWSCache&) = delete;

    // One record per distinct key time of the ten transform properties, or one at time 0 for a
    // node without keys.
    void cacheTransforms();
    // Replaces the keys of the ten transform properties by the kept transforms.
    void applyTransforms();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
