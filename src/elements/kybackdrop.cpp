/*
 * Puts one image behind the drawn view and the render, turned in quarter steps and mirrored as its
 * properties say. Setters, the options dialog and files all change the same material and three
 * properties, whose signals lead to drawnDataChanged. draw() reads them back to texture an OpenGL
 * quad, while render() passes them to an imager shader. When a file is read, loadSection() takes
 * the sections and setPointer() swaps in the objects they refer to.
 */
#include "elements/kybackdrop.h"

#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kybackdropdlg.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kytexturedstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"

#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <utility>

namespace {

// These ids are stored in files, so existing numbers must keep their meaning. The two old sections
// are read by loadSection() but not written by save().
enum : short {
    kyBackdropMaterialSection = 0x20,
    kyBackdropOldRotationSection = 0x21,
    kyBackdropOldFlipSection = 0x22,
    kyBackdropRotationSection = 0x23,
    kyBackdropHFlipSection = 0x24,
    kyBackdropVFlipSection = 0x25
};

} // namespace

struct KyBackdrop::Private
{
    // Owned by the backdrop. The constructor binds the first one and bindMaterial() refuses null,
    // so the other methods use it unchecked.
    KyDefaultMaterial* material = nullptr;
    // A file can hand the backdrop properties that other objects of the file own and delete;
    // guarded, so that the backdrop then falls back to the ones it made itself.
    QPointer<KyEnumProperty> rotation;
    QPointer<KyBoolProperty> flipVertical;
    QPointer<KyBoolProperty> flipHorizontal;
    // The constructor's own properties, kept apart so that the control functions have something to
    // return once a bound property is deleted and its guarded pointer turns null.
    QPointer<KyEnumProperty> ownRotation;
    QPointer<KyBoolProperty> ownFlipVertical;
    QPointer<KyBoolProperty> ownFlipHorizontal;

    KyEnumProperty* rotationControl() const { return rotation ? rotation.data() : ownRotation.data(); }
    KyBoolProperty* verticalFlipControl() const { return flipVertical ? flipVertical.data() : ownFlipVertical.data(); }
    KyBoolProperty* horizontalFlipControl() const
    {
        return flipHorizontal ? flipHorizontal.data() : ownFlipHorizontal.data();
    }

    // Null, or the property already in the slot, changes nothing. The old property is disconnected
    // so that its later changes no longer count as changes of this backdrop.
    template <class T>
    static void bind(KyBackdrop* backdrop, QPointer<T>& slot, T* prop)
    {
        if (!prop || prop == slot)
            return;
        if (slot)
            QObject::disconnect(slot, &KyProperty::currentValueChanged, backdrop, &KyBackdrop::drawnDataChanged);
        slot = prop;
        QObject::connect(prop, &KyProperty::currentValueChanged, backdrop, &KyBackdrop::drawnDataChanged);
    }
};

KyBackdrop::KyBackdrop(QObject* parent) : d(kyPropertyNew<Private>())
{
    setObjectName(QStringLiteral("Backdrop"));
    setParent(parent);
    if (kyUndoStack)
        kyUndoStack->lock();
    bindMaterial(kyPropertyNew<KyDefaultMaterial>());
    d->rotation = kyPropertyNew<KyEnumProperty>(QStringLiteral("Rotation"), false, false);
    d->rotation->setLabel(tr("Rotation"));
    // An item's index is the rotation value, so this order has to match the Rotation enum and the
    // rows of the table in texCoords().
    for (const QString& item : {tr("No Rotation"), tr("Rotate Left 90 degrees"), tr("Rotate Right 90 degrees"),
                                tr("Rotate 180 degrees")})
        d->rotation->addItem(item);
    d->flipVertical = kyPropertyNew<KyBoolProperty>(QStringLiteral("Flip Vertical"), false, false, false);
    d->flipVertical->setLabel(tr("Flip Vertical"));
    d->flipHorizontal = kyPropertyNew<KyBoolProperty>(QStringLiteral("Flip Horizontal"), false, false, false);
    d->flipHorizontal->setLabel(tr("Flip Horizontal"));
    // At first the bound and the own properties are the same objects; setPointer() replaces just
    // the bound ones.
    d->ownRotation = d->rotation;
    d->ownFlipVertical = d->flipVertical;
    d->ownFlipHorizontal = d->flipHorizontal;
    for (KyProperty* prop : {static_cast<KyProperty*>(d->rotation), static_cast<KyProperty*>(d->flipVertical),
                             static_cast<KyProperty*>(d->flipHorizontal)}) {
        addPropertyToList(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyBackdrop::drawnDataChanged);
    }
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyBackdrop::~KyBackdrop()
{
    delete d->material;
}

// Takes over the material and deletes the one before it. A refused material stays with its holder
// and the backdrop keeps what it has. The current material has to return early, or it would be
// deleted and then stored again.
void KyBackdrop::bindMaterial(KyDefaultMaterial* material)
{
    if (!material || material == d->material)
        return;
    // One that another object holds already stays with it: a file can name one material for two
    // backdrops (a backdrop written as the root of a file is defined again for its tree), and
    // both would delete it. The same goes for one that shapes share by reference.
    if ((material->parent() && material->parent() != this) || material->getRefCount() > 0)
        return;
    delete d->material;
    d->material = material;
    // A child, so that whoever looks for the owner of a read material finds the backdrop.
    material->setParent(this);
    connect(material, &KyMaterial::settingsChanged, this, &KyBackdrop::drawnDataChanged);
}

// ---------------------------------------------------------------------------------------------
// Values

void KyBackdrop::setFlipHorizontal(bool onOff)
{
    if (KyBoolProperty* control = d->horizontalFlipControl())
        control->setValue(onOff ? 1 : 0);
}

void KyBackdrop::setFlipVertical(bool onOff)
{
    if (KyBoolProperty* control = d->verticalFlipControl())
        control->setValue(onOff ? 1 : 0);
}

void KyBackdrop::setRotation(Rotation rotation)
{
    if (KyEnumProperty* control = d->rotationControl())
        control->setValue(int(rotation));
}

bool KyBackdrop::getFlipHorizontal() const
{
    const KyBoolProperty* control = d->horizontalFlipControl();
    return control && control->getValue() != 0;
}

bool KyBackdrop::getFlipVertical() const
{
    const KyBoolProperty* control = d->verticalFlipControl();
    return control && control->getValue() != 0;
}

// A bound property can hold a number outside the enum: 7, for example, reads as no rotation, so
// draw() and render() get one of the four turns.
KyBackdrop::Rotation KyBackdrop::getRotation() const
{
    const KyEnumProperty* control = d->rotationControl();
    const int value = control ? control->getValue() : int(NO_ROTATION);
    return value >= NO_ROTATION && value <= ROTATE_180 ? Rotation(value) : NO_ROTATION;
}

// Both maps are set together, and clear() removes both; getTexture() reads back the diffuse one.
void KyBackdrop::setTexture(const KyTexture* map)
{
    d->material->setColorMap(map);
    d->material->setAmbientColorMap(map);
}

KyTexture* KyBackdrop::getTexture() const
{
    return d->material->getDiffuseColorControl()->getMapValue();
}

void KyBackdrop::clear()
{
    d->material->setColorMap(nullptr);
    d->material->setAmbientColorMap(nullptr);
    setRotation(NO_ROTATION);
    setFlipHorizontal(false);
    setFlipVertical(false);
}

KyDefaultMaterial* KyBackdrop::getMaterial() const
{
    return d->material;
}

KyEnumProperty* KyBackdrop::getRotationControl() const
{
    return d->rotationControl();
}

KyBoolProperty* KyBackdrop::getVerticalFlipControl() const
{
    return d->verticalFlipControl();
}

KyBoolProperty* KyBackdrop::getHorizontalFlipControl() const
{
    return d->horizontalFlipControl();
}

void KyBackdrop::showOptions()
{
    showOptions(nullptr);
}

void KyBackdrop::showOptions(QWidget* parent)
{
    KyBackdropDlg dialog(parent, this);
    // The hold begins before the dialog runs and has to be closed below by accept() or cancel().
    if (kyUndoStack)
        kyUndoStack->beginHold();
    const int result = KyMessageService::execDialog(&dialog);
    if (!kyUndoStack)
        return;
    // A cancelled dialog is no step: its changes are reverted and the redo steps stay.
    if (result == QDialog::Accepted)
        kyUndoStack->accept(tr("Backdrop Change"));
    else
        kyUndoStack->cancel();
}

// ---------------------------------------------------------------------------------------------
// Drawing and rendering

void KyBackdrop::texCoords(int rotation, bool flipVertical, bool flipHorizontal, float (&st)[4][2])
{
    // One row per rotation, one coordinate per screen corner in the order lower left, lower right,
    // upper right, upper left, as in the corners of draw(). Row 1 puts (0, 1), the image's upper
    // left, at the lower left: a quarter turn to the left.
    static const float table[4][4][2] = {
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
    };
    const int r = rotation >= 0 && rotation < 4 ? rotation : 0;
    for (int corner = 0; corner < 4; ++corner) {
        st[corner][0] = table[r][corner][0];
        st[corner][1] = table[r][corner][1];
    }
    auto swapCorners = [&st](int a, int b) {
        std::swap(st[a][0], st[b][0]);
        std::swap(st[a][1], st[b][1]);
    };
    // Flips come after the turn and swap screen corners, so they mirror the picture as it is seen.
    // In row 1 a vertical flip gives the lower left (1, 1) and the upper left (0, 1).
    if (flipVertical) {
        swapCorners(0, 3);
        swapCorners(1, 2);
    }
    if (flipHorizontal) {
        swapCorners(0, 1);
        swapCorners(3, 2);
    }
}

void KyBackdrop::draw(const KyDrawStyle& style, int width, int height, const QRect& rect) const
{
    if (!getTexture() || style.shadeStyle() == KyDrawStyle::PICK)
        return;
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    // The image goes on the quad as any material's map does, through its texture: the lit GLSL
    // style's shader draws it, every other style the textured one.
    KyTSharedPointer<KyDrawStyle> textured;
    if (style.shadeStyle() != KyDrawStyle::DEFAULT_SHADED)
        textured = new KyTexturedStyle();
    // The shared pointer keeps the substitute style alive while this reference is in use.
    const KyDrawStyle& drawn = textured ? *textured : style;
    float st[4][2];
    texCoords(getRotation(), getFlipVertical(), getFlipHorizontal(), st);
    // The whole picture's edges where the part drawn spans -1 to 1; the part's right and bottom
    // edges lie one past its last pixel, or the image would hang over by one pixel.
    const float rw = float(rect.right() - rect.left() + 1);
    const float rh = float(rect.bottom() - rect.top() + 1);
    // For the right half of an 800 by 600 picture, x from 400 to 799, rw is 400, left is -1 -
    // 400/200 = -3 and right is 1 - 0/200 = 1: the quad is twice as wide as the view. Pixel rows
    // count downwards, so the rect's top edge goes with the upper end. The rect must hold at least
    // one pixel, as rw and rh are divisors.
    const float left = -1.0f - float(rect.left()) / (rw / 2.0f);
    const float right = 1.0f - float(rect.right() + 1 - width) / (rw / 2.0f);
    const float bottom = float(rect.bottom() + 1 - height) / (rh / 2.0f) - 1.0f;
    const float top = 1.0f + float(rect.top()) / (rh / 2.0f);
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};

    // With both matrices at identity the corners serve directly as clip coordinates. Each push
    // needs its pop below in the same matrix mode.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // The matrix mode is not among the saved groups, which is why it is set by hand at the end.
    gl->glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    // Without the depth test the depth buffer is not written either, so what is drawn later covers
    // the image, while anything drawn earlier is painted over.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_LIGHTING);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    d->material->setGL(drawn);
    gl->glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        // The texture coordinate has to come first, because glVertex3f() takes whatever is
        // current. A z of 1 lies on the far plane, still inside the clip volume.
        gl->glTexCoord2f(st[corner][0], st[corner][1]);
        gl->glVertex3f(corners[corner][0], corners[corner][1], 1.0f);
    }
    gl->glEnd();
    d->material->unsetGL(drawn);
    gl->glPopAttrib();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_MODELVIEW);
}

void KyBackdrop::render(const KyRenderSettings& settings, int width, int height) const
{
    KyTexture* map = d->material->getColorMap();
    KyRenderer* r = settings.renderEngine();
    if (!map || !r)
        return;
    const QByteArray shader = r->getShaderPath(QStringLiteral("backdrop"), true).toLocal8Bit();
    // The byte arrays and the locals below must stay alive during the call, since the parameter
    // list holds addresses: pairs of token and pointer, closed by a null pointer.
    const QByteArray colorMap = map->getTempFilename().toLocal8Bit();
    float w = float(width);
    float h = float(height);
    float rotation = float(getRotation());
    float flipH = getFlipHorizontal() ? 1.0f : 0.0f;
    float flipV = getFlipVertical() ? 1.0f : 0.0f;
    const char* colorMapValue = colorMap.constData();
    r->KiImager(const_cast<char*>(shader.constData()), "float width", &w, "float height", &h, "float rotation",
                &rotation, "float flipHorizontal", &flipH, "float flipVertical", &flipV, "string colorMap",
                &colorMapValue, nullptr);
}

// ---------------------------------------------------------------------------------------------
// File

void KyBackdrop::save(KyOutFile* file) const
{
    // Writes the controls in use, bound or own. Each has its own section, so setPointer() can go
    // by the section id alone.
    file->writePointerSection(kyBackdropMaterialSection, d->material, 0);
    file->writePointerSection(kyBackdropRotationSection, d->rotationControl(), 0);
    file->writePointerSection(kyBackdropHFlipSection, d->horizontalFlipControl(), 0);
    file->writePointerSection(kyBackdropVFlipSection, d->verticalFlipControl(), 0);
    KyElement::save(file);
}

void KyBackdrop::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyBackdropMaterialSection:
    case kyBackdropRotationSection:
    case kyBackdropHFlipSection:
    case kyBackdropVFlipSection:
        // Only the reference is read here; the object itself comes in through setPointer() under
        // the same section id.
        file->readPointer();
        break;
    case kyBackdropOldRotationSection: {
        // Only the four turns there are: any other number would be no value of the rotation.
        int rotation = 0;
        // A result of 0 means the read worked. A stored 5 is ignored and the rotation stays as it
        // was.
        if (file->readInt(rotation) == 0 && rotation >= NO_ROTATION && rotation <= ROTATE_180)
            setRotation(Rotation(rotation));
        break;
    }
    case kyBackdropOldFlipSection: {
        bool vertical = false;
        bool horizontal = false;
        // Vertical is stored before horizontal. Both are read before either is set, so a failed
        // read leaves both flips unchanged.
        if (file->readBool(vertical) == 0 && file->readBool(horizontal) == 0) {
            setFlipVertical(vertical);
            setFlipHorizontal(horizontal);
        }
        break;
    }
    default:
        KyElement::loadSection(file, sectionId);
        break;
    }
}

void KyBackdrop::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // bindMaterial() and bind() ignore null, so a cast that gives null leaves the current object
    // in place.
    switch (sectionId) {
    case kyBackdropMaterialSection:
        bindMaterial(kyPropertyCast<KyDefaultMaterial>(target, "KyDefaultMaterial"));
        break;
    case kyBackdropRotationSection:
        Private::bind(this, d->rotation, kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
        break;
    case kyBackdropHFlipSection:
        Private::bind(this, d->flipHorizontal, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    case kyBackdropVFlipSection:
        Private::bind(this, d->flipVertical, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    default:
        KyElement::setPointer(file, sectionId, pointerId, target);
        break;
    }
}
