/*
 * Passes the class name "KyShaderFilter" to the shared preset action.
 */
#include "kyshaderfilteraction.h"

KyShaderFilterAction::KyShaderFilterAction() : KyPresetFilterAction("KyShaderFilter")
{
}

KyShaderFilterAction::~KyShaderFilterAction() = default;
