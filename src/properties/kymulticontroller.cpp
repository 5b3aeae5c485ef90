/*
 * Holds only the constructor and destructor; subclasses do the computing.
 */
#include "properties/kymulticontroller.h"

KyMultiController::KyMultiController() = default;

KyMultiController::~KyMultiController() = default;
