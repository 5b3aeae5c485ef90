#pragma once

#include "base/kybox3.h"
#include "base/kycoreexport.h"
#include "base/kytimerange.h"
#include "base/kyvec3.h"
#include "elements/kynode.h"

#include <QtCore/QRect>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("elements/kylight.h")

class KyDrawStyle;
class KyRenderSettings;
class KyLight;
struct KyEmbeddedMesh;

// The node through which the scene can be looked at: a viewport's fixed view camera, a camera
// of the user's scene, or a light that renders its shadow map. It fixes the lens and projection
// interface the viewports and the renderer use, and draws its avatar in the viewports.
class KYCORE_EXPORT KyCamera : public KyNode
{
    Q_OBJECT
    Q_PROPERTY(double focalDistance READ getFocalDistance WRITE setFocalDistance)
    Q_PROPERTY(double focalLength READ getFocalLength WRITE setFocalLength)
    Q_PROPERTY(int type READ getTypeAsInt)
    Q_PROPERTY(double nearClippingPlane READ getNearClippingPlane)
    Q_PROPERTY(double farClippingPlane READ getFarClippingPlane)
    Q_PROPERTY(double aspectRatio READ getAspectRatio WRITE setAspectRatio)

public:
    enum CameraType {
        FRONT_CAMERA = 0,
        BACK_CAMERA = 1,
        LEFT_CAMERA = 2,
        RIGHT_CAMERA = 3,
        TOP_CAMERA = 4,
        BOTTOM_CAMERA = 5,
        PERSPECTIVE_CAMERA = 6,
        ORTHO_CAMERA = 7,
        GENERAL_CAMERA = 8
    };
    Q_ENUM(CameraType)

    ~KyCamera() override;

    // Loads the projection and view matrices for drawing the part view of a width x height
    // picture through the camera, in pass pass of totalPasses.
    virtual void setGL(int width, int height, const QRect& view, int pass, int totalPasses, bool depthOfField) = 0;
    virtual void setFocalDistance(double distance) = 0;
    virtual void setFocalLength(double length) = 0;
    virtual void setAspectRatio(double aspect);
    // Describes the camera to the settings' renderer for a width x height picture.
    virtual void setProjection(const KyRenderSettings& settings, float width, float height) const = 0;
    virtual double getFocalDistance() const = 0;
    // In millimetres.
    virtual double getFocalLength() const = 0;
    virtual double getAspectRatio() const;
    virtual double getNearClippingPlane() const = 0;
    virtual double getFarClippingPlane() const = 0;

    CameraType getType() const;
    int getTypeAsInt() const;

    void draw(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;

    // A built-in avatar mesh and the box round its vertices; null and empty for a name the
    // program has no mesh of.
    struct Avatar
    {
        const KyEmbeddedMesh* mesh = nullptr;
        KyBox3 box;
    };
    static Avatar findAvatar(const char* name);

    // The jitter of pass i % 16, in pixel fractions, which multi-pass drawing shifts by.
    static const float (&jitter(int i))[2];

    // Runs change, which moves or sets up the camera: as it stands for a view camera, whose
    // changes nobody undoes, else as one undo step with the caption.
    void changeAsStep(const QString& caption, const std::function<void()>& change);

public slots:
    // A view camera's label is its object name: another text is refused with 0.
    unsigned int setLabel(const QString& label) override;
    virtual void reset() = 0;
    virtual void aimAt(const KyVec3& pos) = 0;
    virtual void frame(const KyBox3& box, float aspect) = 0;
    KyBox3 getLocalBoundingBox() override;
    // The light that lights the scene from this camera when the scene has none; made on first
    // call, deleted with the camera.
    KyLight* getHeadlight() const;
    // The point at the focal distance in front of the camera.
    KyVec3 getFocalPoint() const;
    // In radians: what a lens of the focal length covers across a 35 mm film frame.
    double getFieldOfView() const;
    bool isViewCamera() const;

signals:
    void projectionChanged();
    void focalDistanceChanged(const KyTimeRange& range);
    void focalLengthChanged(const KyTimeRange& range);
    void aspectRatioChanged();

protected:
    KyCamera(CameraType type, bool isViewCamera);

    // The frustum shifted by sub-pixel (antiAlias) and eye (depthOfField) jitter of the pass, so
    // that passes added in an accumulation buffer smooth edges and blur what is out of focus.
    // Multiplies the current projection, then the model-view matrix by the eye's shift.
    void accFrustum(float left, float right, float bottom, float top, float zNear, float zFar, float focus,
                    bool antiAlias, bool depthOfField, int pass, const QRect& viewport) const;
    // The perspective frustum of view, cut down to its part part.
    void accPerspective(float fovy, float aspect, float zNear, float zFar, float focus, bool antiAlias,
                        bool depthOfField, int pass, const QRect& view, const QRect& part) const;

    void setCameraType(CameraType type);

    // Draws mesh at the node's world-space transform as a wire avatar in wireColor (pick colours
    // in the picking style); nothing for a null mesh. What throws while the polygons are drawn is
    // reported as the debug message failure, when there is one, and drawing ends normally.
    void drawAvatar(const KyDrawStyle& style, const KyEmbeddedMesh* mesh, const float (&wireColor)[3],
                    const char* failure = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
