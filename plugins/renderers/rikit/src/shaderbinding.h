#pragma once
// Turns shader requests into the standard models that the in-process renderer runs: the
// description's recorded model, its defaults, then the request's values.
#include "context.h"

namespace rikit {

void bindSurface(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                 const std::vector<Param>& params);
// Makes the light in the scene; its index, or -1 when no light could be made.
int makeLight(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
              const std::vector<Param>& params, bool area);
// "kydisplace" (or a user's displacement recorded as it): the moves and bumps of the surfaces
// that follow. Anything else leaves the surfaces as they are.
void bindDisplacement(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                      const std::vector<Param>& params);
void bindImager(Context& c, const char* name, const std::shared_ptr<const SdlShader>& sdl,
                const std::vector<Param>& params);

} // namespace rikit
