#include "render/kyrenderbucket.h"

// Out of line, so that the virtual table lives in the core library.
KyRenderBucket::~KyRenderBucket() = default;
