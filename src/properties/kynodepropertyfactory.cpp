/*
 * Hands the id to the template base and adds nothing.
 */
#include "properties/kynodepropertyfactory.h"

KyNodePropertyFactory::KyNodePropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}
