#include "elements/kybone.h"

KyBone::KyBone() = default;

KyBone::~KyBone() = default;
