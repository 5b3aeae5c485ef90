/*
 * Implements the common part of lights: a shadow type property, an OpenGL light number and the
 * hooks for saving and loading. A draw calls setGLLight() to obtain and enable a number, then
 * unsetGLLight() to disable it and hand it back. Saving and loading go straight to KyNode, past
 * KyCamera, with one extra section that refers to the shadow property.
 */
#include "elements/kylight.h"

#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kyogllightmanager.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace {

const short kyLightShadowSection = 0x30;
const int kyGLLight0 = 0x4000;
const int kyGLLight1 = 0x4001;
// Before these the shadow type followed the node's shadow switch, and sat in no group.
const unsigned int kyLightShadowTypeVersion = 0x01030005;
const unsigned int kyLightShadowGroupVersion = 0x01030006;

} // namespace

struct KyLight::Private
{
    // Guarded: a file can point the light at a property another element owns.
    QPointer<KyEnumProperty> shadowType;
    // The OpenGL enum itself, not an offset: 0x4000 for light 0, a value from the light manager
    // otherwise, and -1 while none is held.
    int enumerant = -1;
};

KyLight::KyLight() : KyCamera(GENERAL_CAMERA, false), d(kyPropertyNew<Private>())
{
    // Must stay paired with the unlock at the end; the steps between build the initial state and
    // are not user edits.
    if (kyUndoStack)
        kyUndoStack->lock();
    // Matches getWSDirection(), which rotates the same -Z vector into world space.
    setEndPoint(KyVec3(0.0f, 0.0f, -1.0f));
    auto* shadow = kyPropertyNew<KyEnumProperty>(QStringLiteral("Shadow Type"), false, false);
    shadow->setLabel(tr("Shadow Type"));
    shadow->addItem(tr("None"), None);
    shadow->addItem(tr("Deep Shadow Map"), DeepShadowMap);
    shadow->addItem(tr("Raytraced (Software Only)"), Raytraced);
    shadow->setDefaultValue(None);
    shadow->setValue(None);
    // Set before addPropertyToList(), which files the property in the group tree under the path it
    // already has.
    shadow->setPath(QStringLiteral("/Shadow"));
    addPropertyToList(shadow);
    d->shadowType = shadow;
    connect(shadow, &KyProperty::currentValueChanged, this, &KyLight::updateTransform);
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyLight::~KyLight()
{
    // A light destroyed before unsetGLLight() still holds its number, so it is handed back here.
    KyOGLLightManager::instance().releaseLightIndex(d->enumerant);
}

QOpenGLFunctions_2_1* KyLight::gl()
{
    // Null without a current context, and also when the context cannot supply the 2.1 functions,
    // so callers test the result.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

QPixmap KyLight::stylePixmap(unsigned int number)
{
    // Widget styles need a QApplication; under a plain core or GUI application the icon is an
    // empty pixmap.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option);
}

QPixmap KyLight::getIcon() const
{
    return stylePixmap(KyStyle::DistantLightPixmap);
}

KyLight::ShadowType KyLight::getShadowType() const
{
    // A missing property, or a value that is neither of the two shadow kinds, reads as None.
    const int value = d->shadowType ? d->shadowType->getValue() : None;
    return value == DeepShadowMap || value == Raytraced ? ShadowType(value) : None;
}

KyEnumProperty* KyLight::getShadowTypeControl() const
{
    return d->shadowType;
}

bool KyLight::canViewThrough() const
{
    return true;
}

bool KyLight::isDirectional() const
{
    return true;
}

KyVec3 KyLight::getWSDirection() const
{
    return getWSRot().multVec(KyVec3(0.0f, 0.0f, -1.0f));
}

bool KyLight::isAreaLight() const
{
    return false;
}

// The camera calls that follow change nothing for a light, and both focal getters answer a
// constant 1.0.
void KyLight::setFocalDistance(double)
{
}

void KyLight::setFocalLength(double)
{
}

void KyLight::setProjection(const KyRenderSettings&, float, float) const
{
}

double KyLight::getFocalDistance() const
{
    return 1.0;
}

double KyLight::getFocalLength() const
{
    return 1.0;
}

void KyLight::reset()
{
}

void KyLight::aimAt(const KyVec3&)
{
}

void KyLight::frame(const KyBox3&, float)
{
}

int KyLight::getLightIndex() const
{
    return d->enumerant;
}

int KyLight::getOGLLightIndex() const
{
    // Counts from light 1: 0x4001 gives 0 and 0x4003 gives 2, while light 0 and no light both give
    // -1.
    return d->enumerant < kyGLLight1 ? -1 : d->enumerant - kyGLLight1;
}

void KyLight::setGLLight(const KyDrawStyle& style, int pass, int totalPasses, bool light0)
{
    if (!isOn() || !isVisible())
        return;
    QOpenGLFunctions_2_1* f = gl();
    if (!f)
        return;
    if (light0) {
        // A slot held from an earlier draw goes back, or it would stay taken for good.
        KyOGLLightManager::instance().releaseLightIndex(d->enumerant);
        d->enumerant = kyGLLight0;
    } else if (d->enumerant < kyGLLight1) {
        // Reached with -1 or light 0; a light already holding a manager number keeps it for the
        // next draw. With none left, the light is not enabled.
        const int taken = KyOGLLightManager::instance().takeLightIndex();
        if (taken < 0)
            return;
        d->enumerant = taken;
    }
    f->glEnable(GLenum(d->enumerant));
    setGLLighting(style, pass, totalPasses);
}

void KyLight::unsetGLLight(const KyDrawStyle& style)
{
    unsetGLLighting(style);
    // Disabled while enumerant still names the light. The release below happens even without a
    // context, so the number is not lost, and the reset to -1 keeps a later release from returning
    // a number that another light may hold by then.
    if (d->enumerant >= kyGLLight0) {
        if (QOpenGLFunctions_2_1* f = gl())
            f->glDisable(GLenum(d->enumerant));
    }
    KyOGLLightManager::instance().releaseLightIndex(d->enumerant);
    d->enumerant = -1;
}

void KyLight::save(KyOutFile* file) const
{
    // Writes a reference to the property rather than its value; on reading it comes back through
    // setPointer().
    file->writePointerSection(kyLightShadowSection, d->shadowType, 0);
    KyNode::save(file);
}

void KyLight::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyLightShadowSection) {
        KyNode::loadSection(file, sectionId);
        return;
    }
    file->readPointer();
}

void KyLight::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyLightShadowSection) {
        KyNode::setPointer(file, sectionId, pointerId, target);
        return;
    }
    auto* shadow = kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty");
    // A null reference keeps the light's own switch.
    if (!shadow || shadow == d->shadowType)
        return;
    // Without this the replaced property would go on triggering updateTransform().
    if (d->shadowType)
        disconnect(d->shadowType, &KyProperty::currentValueChanged, this, &KyLight::updateTransform);
    d->shadowType = shadow;
    connect(shadow, &KyProperty::currentValueChanged, this, &KyLight::updateTransform);
}

void KyLight::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    const unsigned int version = file->getVersion();
    // A file at 0x01030004 passes through both steps, one at 0x01030005 keeps its stored shadow
    // type and only has the path set again, and from 0x01030006 on neither applies.
    if (version < kyLightShadowTypeVersion && d->shadowType)
        d->shadowType->setValue(castsShadow() ? DeepShadowMap : None);
    if (version < kyLightShadowGroupVersion && d->shadowType)
        d->shadowType->setPath(d->shadowType->getPath());
    // Done for files of every version, since the shadow type property now makes the choice.
    if (KyBoolProperty* shadow = getShadowControl())
        shadow->setHidden(true);
}
