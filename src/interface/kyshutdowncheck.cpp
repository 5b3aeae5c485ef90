/*
 * Gives the abstract close check its constructor and destructor, both defaulted.
 */
#include "interface/kyshutdowncheck.h"

KyShutDownCheck::KyShutDownCheck() = default;

KyShutDownCheck::~KyShutDownCheck() = default;
