#pragma once

#include "cbvhheader.h"
#include "cskelheader.h"

#include <QtCore/QString>

#include <memory>

class KyNode;

// Proposes which figure bone each BVH joint drives: by name while the hierarchy is read, then
// from the shape of both skeletons once it is whole. Every mapping stays the user's to change.
class CBvhJointMatcher
{
public:
    // figure is the skeleton node whose first child is the figure's top bone.
    CBvhJointMatcher(const CSkelHeaderList& bones, CBvhHeaderList& joints, KyNode* figure);
    ~CBvhJointMatcher();
    CBvhJointMatcher(const CBvhJointMatcher&) = delete;
    CBvhJointMatcher& operator=(const CBvhJointMatcher&) = delete;

    // Appends a record for the node and each bone below it, depth first; a node that is no bone
    // ends its branch.
    static void buildBoneRecords(CSkelHeaderList& bones, KyNode* node, int depth);
    // A wildcard pattern (*, ? and [...]) found anywhere in the name, in any case.
    static bool wildcardMatch(const QString& pattern, const QString& name);
    // Joints that name no body part and end the climb towards the root.
    static bool isIgnored(const QString& name);

    // Matches the reader's current record by its name.
    void matchJoint(CBvhHeader& current);
    // Fills the gaps from the skeletons' structure once the hierarchy is read.
    void completeMapping();
    const CSkelHeader* findBoneRecord(const QString& pattern) const;
    // Unmaps every joint in the list that drives the node: a bone follows one joint, the last.
    void releaseBone(KyNode* node);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
