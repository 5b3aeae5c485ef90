#include "elements/kynode.h"

KyNode::KyNode() = default;

KyNode::~KyNode() = default;
