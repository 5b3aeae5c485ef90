#pragma once

#include "base/kycoreexport.h"
#include "elements/kycamera.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyboolproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")

class KyBoolProperty;
class KyFloatProperty;

// The camera of the scene and of the viewports: a lens of five properties (perspective switch,
// focal length, focal distance, f/stop, depth of field), drawn through in OpenGL, described to
// the renderer, aimed and framed, and the way back from window points into the scene.
class KYCORE_EXPORT KyBasicCamera : public KyCamera
{
    Q_OBJECT
    Q_PROPERTY(bool isPerspective READ isPerspective WRITE setPerspective)
    Q_PROPERTY(double currentViewWidth READ getCurrentViewWidth)
    Q_PROPERTY(double currentViewHeight READ getCurrentViewHeight)
    Q_PROPERTY(double fStop READ getFStop WRITE setFStop)
    Q_PROPERTY(bool depthOfField READ getDepthOfField WRITE setDepthOfField)

public:
    Q_INVOKABLE KyBasicCamera() : KyBasicCamera(PERSPECTIVE_CAMERA, false) {}
    KyBasicCamera(CameraType type, bool isViewCamera);
    ~KyBasicCamera() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    void setGL(int width, int height, const QRect& view, int pass, int totalPasses, bool depthOfField) override;
    // Raised to at least 0.01.
    void setFocalDistance(double distance) override;
    void setFocalLength(double length) override;
    void setProjection(const KyRenderSettings& settings, float width, float height) const override;
    double getFocalDistance() const override;
    double getFocalLength() const override;
    // 5 in perspective, -4000 in orthographic projection.
    double getNearClippingPlane() const override;
    // Behind the scene's box along the view direction, and never below 4000.
    double getFarClippingPlane() const override;

    virtual void setFStop(double fStop);
    virtual void setDepthOfField(bool onOff);
    // The orthographic view rectangle the last orthographic setGL set.
    virtual double getCurrentViewWidth() const;
    virtual double getCurrentViewHeight() const;
    virtual double getFStop() const;
    virtual bool getDepthOfField() const;
    // Half the height the orthographic view shows.
    virtual float getOrthoZoom() const;
    virtual void getViewportMatrix(int* viewport) const;

    bool isPerspective() const;
    void setPerspective(bool onOff);

public slots:
    void reset() override;
    void aimAt(const KyVec3& target) override;
    void frame(const KyBox3& box, float aspect) override;
    void setType(KyCamera::CameraType type);
    KyFloatProperty* getFocalDistChannel() const;
    KyFloatProperty* getFocalLengthChannel() const;
    KyFloatProperty* getFStopChannel() const;
    KyBoolProperty* getDepthOfFieldChannel() const;
    // The scene point at window point (x, y) (y downward) and depth z, through the matrices of
    // the last setGL.
    virtual KyVec3 cursorToScene(int x, int y, float z) const;
    // The direction from the near to the far plane at (x, y), y as OpenGL counts it.
    virtual KyVec3 cursorToRay(int x, int y) const;

signals:
    void fStopChanged(const KyTimeRange& range);
    void depthOfFieldChanged();

private slots:
    void updateProjection();

private:
    void aimPerspective(const KyVec3& target);
    void aimOrtho(const KyVec3& target);
    void bindLens(int id, KyProperty* prop);
    // After a read, the projection's three channels are properties this camera lists.
    void keepProjectionListed();

    struct Private;
    std::unique_ptr<Private> d;
};
