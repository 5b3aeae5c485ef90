#pragma once

#include "base/kycoreexport.h"

// The GLSL text built into the program under that exact name ("default_vert",
// "defaultvars_frag", "distantlight_frag", "pointlight_frag", "spotlight_frag",
// "defaultmain_frag", "cartoon_frag"); null for any other name.
KYCORE_EXPORT const char* kyFindEmbeddedShaderSource(const char* name);
