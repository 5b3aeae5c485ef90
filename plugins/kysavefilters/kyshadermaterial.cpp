#include "kyshadermaterial.h"

#include "kyrslshader.h"
#include "kyshadersupportscript.h"
#include "kyscriptsfolder.h"
#include "kyundolock.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>

#include <vector>


struct KyShaderMaterial::Private
{
    QString definitionFile;
    QString materialName = QStringLiteral("Custom");
    std::vector<std::unique_ptr<KyRSLShader>> shaders;
    KyColorProperty* diffuseColor = nullptr;
    KyFloatProperty* opacityStrength = nullptr;
};

KyShaderMaterial::KyShaderMaterial()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    makeProperties();
}

KyShaderMaterial::KyShaderMaterial(const QString& definitionFile)
    : KyShaderMaterial()
{
    const KyUndoLock lock;
    setDefinitionFile(definitionFile);
}

KyShaderMaterial::~KyShaderMaterial() = default;

void KyShaderMaterial::makeProperties()
{
    const KyUndoLock lock;
    d->diffuseColor = new KyColorProperty(QStringLiteral("Diffuse Color"), false, false, QColor(210, 210, 210));
    d->diffuseColor->setLabel(QCoreApplication::translate("KyShaderMaterial", "Diffuse Color"));
    addProperty(d->diffuseColor);
    d->opacityStrength = new KyFloatProperty(QStringLiteral("Opacity Strength"), false, false, 1.0f);
    d->opacityStrength->setLabel(QCoreApplication::translate("KyShaderMaterial", "Opacity Strength"));
    addProperty(d->opacityStrength);
}

void KyShaderMaterial::connectProperties()
{
    for (int i = 0; i < getNumProperties(); ++i) {
        if (KyProperty* prop = getProperty(i))
            connect(prop, &KyProperty::currentValueChanged, this, &KyMaterial::settingsChanged, Qt::UniqueConnection);
    }
}

int KyShaderMaterial::getNumShaders() const
{
    return int(d->shaders.size());
}

KyRSLShader* KyShaderMaterial::getShader(int index) const
{
    return index >= 0 && index < getNumShaders() ? d->shaders[size_t(index)].get() : nullptr;
}

void KyShaderMaterial::setMaterialName(const QString& name)
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyShaderMaterial::setMaterialName()");
        return;
    }
    d->materialName = name;
}

QString KyShaderMaterial::getMaterialName() const
{
    return d->materialName;
}

void KyShaderMaterial::setDefinitionFile(const QString& definitionFile)
{
    if (!d->definitionFile.isEmpty()) {
        qWarning("Material already has definition in KyShaderMaterial::setDefinitionFile(), materials can not be "
                 "redefined!");
        return;
    }
    if (definitionFile.isEmpty()) {
        qWarning("Empty definition file name passed to KyShaderMaterial::setDefinitionFile(), material can not be "
                 "defined!");
        return;
    }
    // Fixed before the script runs, so a failed script blocks later definitions too.
    d->definitionFile = definitionFile;
    {
        const KyUndoLock lock;
        KyShaderSupportScript script(this, QStringLiteral("Material"));
        const QString path = kyScriptInScriptsFolder(definitionFile);
        if (path.isEmpty())
            qWarning("Invalid render time file name passed to KyShaderMaterial::setDefinitionFile().");
        else if (!script.loadFromFile(path))
            qWarning("Error loading definition file in KyShaderMaterial::setDefinitionFile().");
        else if (!script.execute())
            qWarning("Error executing definition file in KyShaderMaterial::setDefinitionFile().");
    }
    connectProperties();
}

QString KyShaderMaterial::getDefinitionFile() const
{
    return d->definitionFile;
}

bool KyShaderMaterial::addShader(KyRSLShader* shader)
{
    if (!shader) {
        qWarning("NULL pointer passed to KyShaderMaterial::addShader()!");
        return false;
    }
    for (const auto& s : d->shaders) {
        if (s.get() == shader)
            return false;
    }
    KyScriptOwnership::take(shader);
    d->shaders.emplace_back(shader);
    shader->setOwner(this);
    return true;
}

void KyShaderMaterial::setShader(const KyRenderSettings& settings) const
{
    for (const auto& s : d->shaders)
        s->setShader(settings);
}

void KyShaderMaterial::copyFrom(const KyElement* source)
{
    if (!source) {
        qWarning("NULL pointer passed to KyShaderMaterial::copyFrom()");
        return;
    }
    if (const auto* other = qobject_cast<const KyShaderMaterial*>(source)) {
        const KyUndoLock lock;
        setDefinitionFile(other->getDefinitionFile());
    }
    KyMaterial::copyFrom(source);
}

KyColorProperty* KyShaderMaterial::getDiffuseProperty() const
{
    return d->diffuseColor;
}

KyFloatProperty* KyShaderMaterial::getOpacityProperty() const
{
    return d->opacityStrength;
}

void KyShaderMaterial::setDiffuseColor(const QColor& color)
{
    if (d->diffuseColor)
        d->diffuseColor->setColorValue(color);
}

QColor KyShaderMaterial::getDiffuseColor() const
{
    return d->diffuseColor ? d->diffuseColor->getColorValue() : QColor();
}

void KyShaderMaterial::setBaseOpacity(float val)
{
    if (d->opacityStrength)
        d->opacityStrength->setValue(val);
}

double KyShaderMaterial::getBaseOpacity() const
{
    return d->opacityStrength ? d->opacityStrength->getValue() : 1.0;
}

bool KyShaderMaterial::isColorMappable() const
{
    return d->diffuseColor && d->diffuseColor->isMappable();
}

bool KyShaderMaterial::isOpacityMappable() const
{
    return d->opacityStrength && d->opacityStrength->isMappable();
}

void KyShaderMaterial::setColorMap(const KyTexture* img)
{
    if (isColorMappable())
        d->diffuseColor->setMap(img);
}

void KyShaderMaterial::setOpacityMap(const KyTexture* img)
{
    if (isOpacityMappable())
        d->opacityStrength->setMap(img);
}

KyTexture* KyShaderMaterial::getColorMap() const
{
    return isColorMappable() ? d->diffuseColor->getMapValue() : nullptr;
}

KyTexture* KyShaderMaterial::getOpacityMap() const
{
    return isOpacityMappable() ? d->opacityStrength->getMapValue() : nullptr;
}

bool KyShaderMaterial::isOpaque() const
{
    if (getOpacityMap())
        return false;
    return getBaseOpacity() >= 1.0;
}

int KyShaderMaterial::getNumUVMaps() const
{
    const int maps = (getColorMap() ? 1 : 0) + (getOpacityMap() ? 1 : 0);
    if (multiTexturingSupported())
        return maps;
    return maps > 0 ? 1 : 0;
}
