/*
 * Passes the legacy id to KyTPropertyFactory and adds nothing else.
 */
#include "properties/kyskeletonpropertyfactory.h"

KySkeletonPropertyFactory::KySkeletonPropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}
