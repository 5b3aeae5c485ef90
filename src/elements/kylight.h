#pragma once

#include "base/kycoreexport.h"
#include "elements/kycamera.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyenumproperty.h")

class KyEnumProperty;
class QOpenGLFunctions_2_1;

// The base of every light. A light is a camera so that it can look at the scene for its shadow
// map; it switches itself into an OpenGL light slot for the viewports, sets up its OpenGL shadow
// map and declares itself to the renderer.
class KYCORE_EXPORT KyLight : public KyCamera
{
    Q_OBJECT

public:
    enum ShadowType { None = 0, DeepShadowMap = 1, Raytraced = 2 };
    Q_ENUM(ShadowType)

    ~KyLight() override;

    // Declares the light to the settings' renderer for one render pass; an empty map name asks
    // for ray-traced shadows where the light has them.
    virtual void create(const KyRenderSettings& settings, const QString& shadowMap) const = 0;
    // The renderer's camera looking from the light, for a shadow-map pass.
    virtual void setShadowTransform(const KyRenderSettings& settings, const KyCamera* camera) const = 0;
    virtual bool canViewThrough() const;
    // Starts drawing the scene's depth from the light into its OpenGL shadow map; the edge of
    // the map goes to shadowMapSize when one is made.
    virtual void setGLShadow(int pass, int totalPasses, int* shadowMapSize) = 0;
    virtual void unsetGLShadow() = 0;

    // Switches the light on in OpenGL: into GL_LIGHT0 when light0, else into a free slot of the
    // light manager. An off or hidden light, or one that finds no free slot, stays off.
    void setGLLight(const KyDrawStyle& style, int pass, int totalPasses, bool light0);
    void unsetGLLight(const KyDrawStyle& style);
    // The manager's slot number (0 for GL_LIGHT1); -1 without one and in GL_LIGHT0.
    int getOGLLightIndex() const;

    // A light has no lens: these do nothing, and the lens reads 1.
    void setFocalLength(double length) override;
    void setProjection(const KyRenderSettings& settings, float width, float height) const override;
    double getFocalDistance() const override;
    double getFocalLength() const override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    QPixmap getIcon() const override;

public slots:
    // A slot, so scripts reach it as they reach the camera property.
    void setFocalDistance(double distance) override;
    virtual bool isDirectional() const;
    // The world-space rotation applied to (0, 0, -1).
    virtual KyVec3 getWSDirection() const;
    virtual bool isAreaLight() const;
    virtual QColor getDiffuseColor() const = 0;
    virtual bool isOn() const = 0;
    ShadowType getShadowType() const;
    KyEnumProperty* getShadowTypeControl() const;
    void reset() override;
    void aimAt(const KyVec3& pos) override;
    void frame(const KyBox3& box, float aspect) override;

protected:
    KyLight();

    // Loads the OpenGL light parameters into the enumerant the light holds.
    virtual void setGLLighting(const KyDrawStyle& style, int pass, int totalPasses) = 0;
    virtual void unsetGLLighting(const KyDrawStyle& style) = 0;
    // The OpenGL enumerant the light is switched into, -1 for none.
    int getLightIndex() const;
    // The entry points of the current context; null while none is current.
    static QOpenGLFunctions_2_1* gl();
    // The custom style pixmap of that number.
    static QPixmap stylePixmap(unsigned int number);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
