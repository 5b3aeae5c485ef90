#pragma once

#include <QtCore/QList>

class KyFloatProperty;
class KyNode;

// What a layer stores is indexed by the puppet nodes of its node: a figure's bones that follow no
// other bone, then the node itself (unless it is a following bone); a prop gives itself alone.
void kyPuppetNodes(QList<KyNode*>& list, KyNode* node);

// The float properties of one puppet node that poses store and blend: the value channels of the
// morphs on its object, then its own animatable, visible properties that are neither transform
// channels nor scales.
void kyPuppetProperties(QList<KyFloatProperty*>& list, KyNode* node);
