#pragma once

#include "base/kycoreexport.h"

class KyDrawStyle;
class KyTexture;
class QOpenGLFunctions_2_1;

// A material's colour and opacity maps on the texture units, in the textured shade styles only
// (wire textured and textured). With multi-texturing and both maps, unit 0 shows the colour map
// and unit 1 the opacity map as transparency; otherwise the opacity map alone wins, so that what
// is clear stays clear, and else the colour map shows.
KYCORE_EXPORT void kySetGLMaterialMaps(QOpenGLFunctions_2_1* gl, const KyDrawStyle& style, bool multiTexturing,
                                       const KyTexture* colorMap, const KyTexture* opacityMap);
// Undoes what kySetGLMaterialMaps did with the same maps.
KYCORE_EXPORT void kyUnsetGLMaterialMaps(QOpenGLFunctions_2_1* gl, const KyDrawStyle& style, bool multiTexturing,
                                         const KyTexture* colorMap, const KyTexture* opacityMap);
