/*
 * Gives the abstract class an out-of-line destructor, its one non-pure virtual.
 */
#include "kygroupmap.h"

KyGroupMap::~KyGroupMap() = default;
