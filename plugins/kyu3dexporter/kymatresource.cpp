/*
 * Fills a U3D material from a scene material once, in the constructor, scaling 8-bit colour
 * channels to floats.
 */
#include "kymatresource.h"

#include "render/kydefaultmaterial.h"

#include <QtGui/QColor>

namespace {

// A channel of 255 at strength 0.5 gives 0.5; a strength above 1 is not clamped.
void setColour(float* out, const QColor& colour, float strength)
{
    out[0] = float(colour.red()) / 255.0f * strength;
    out[1] = float(colour.green()) / 255.0f * strength;
    out[2] = float(colour.blue()) / 255.0f * strength;
}

} // namespace

KyMatResource::KyMatResource(const U3DString& name, const KyMaterial* material)
    : U3DMaterial(name)
{
    attributes = 0x3F;
    opacity = float(material->getBaseOpacity());
    setColour(diffuse, material->getDiffuseColor(), 1.0f);
    // Other materials keep the base class's initial reflectivity, ambient and specular.
    if (auto* standard = qobject_cast<const KyDefaultMaterial*>(material)) {
        reflectivity = float(standard->getGlossinessStrength());
        setColour(ambient, standard->getAmbientColor(), float(standard->getAmbientStrength()));
        setColour(specular, standard->getSpecularColor(), float(standard->getSpecularStrength()));
    }
}
