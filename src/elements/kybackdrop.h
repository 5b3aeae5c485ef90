#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

#include <QtCore/QObject>
#include <QtCore/QRect>

#include <memory>

Q_MOC_INCLUDE("properties/kyboolproperty.h")
Q_MOC_INCLUDE("properties/kyenumproperty.h")
Q_MOC_INCLUDE("render/kydefaultmaterial.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyBoolProperty;
class KyDefaultMaterial;
class KyDrawStyle;
class KyEnumProperty;
class KyRenderSettings;
class KyTexture;
class QWidget;

// The image behind everything the viewports and renders show, turned and flipped as the user
// chose. The scene makes one when it is prepared and owns it. The image is the colour map of a
// default material, so it loads and saves like any other texture.
class KYCORE_EXPORT KyBackdrop : public KyElement
{
    Q_OBJECT
    Q_PROPERTY(bool flipHorizontal READ getFlipHorizontal WRITE setFlipHorizontal)
    Q_PROPERTY(bool flipVertical READ getFlipVertical WRITE setFlipVertical)
    Q_PROPERTY(Rotation rotation READ getRotation WRITE setRotation)

public:
    enum Rotation { NO_ROTATION = 0, ROTATE_LEFT_90 = 1, ROTATE_RIGHT_90 = 2, ROTATE_180 = 3 };
    Q_ENUM(Rotation)

    Q_INVOKABLE explicit KyBackdrop(QObject* parent = nullptr);
    ~KyBackdrop() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    virtual void setFlipHorizontal(bool onOff);
    virtual void setFlipVertical(bool onOff);
    virtual void setRotation(Rotation rotation);
    // Fills the rect part of a width x height picture behind everything else.
    virtual void draw(const KyDrawStyle& style, int width, int height, const QRect& rect) const;
    // Declares the backdrop imager to the settings' renderer.
    virtual void render(const KyRenderSettings& settings, int width, int height) const;
    virtual bool getFlipHorizontal() const;
    virtual bool getFlipVertical() const;
    virtual Rotation getRotation() const;

    // The texture coordinates of the corners lower left, lower right, upper right and upper
    // left, as (s, t) pairs, for a rotation and flips.
    static void texCoords(int rotation, bool flipVertical, bool flipHorizontal, float (&st)[4][2]);

public slots:
    // Colour and ambient map both.
    virtual void setTexture(const KyTexture* map);
    void showOptions();
    // Runs the backdrop dialog as one undo step "Backdrop Change"; a cancelled dialog leaves
    // nothing behind, not even the steps that could be redone before.
    virtual void showOptions(QWidget* parent);
    // No image, no rotation, no flips.
    virtual void clear();
    virtual KyDefaultMaterial* getMaterial() const;
    virtual KyTexture* getTexture() const;
    KyEnumProperty* getRotationControl() const;
    KyBoolProperty* getVerticalFlipControl() const;
    KyBoolProperty* getHorizontalFlipControl() const;

signals:
    void drawnDataChanged();

private:
    void bindMaterial(KyDefaultMaterial* material);

    struct Private;
    std::unique_ptr<Private> d;
};
