/*
 * Hands the legacy id on to the property factory template.
 */
#include "properties/kyenumpropertyfactory.h"

KyEnumPropertyFactory::KyEnumPropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}
