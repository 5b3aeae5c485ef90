/*
 * Keeps the unit sphere in which a warp field works, with its falloff curve, opacity dial,
 * viewport outline and file sections. The constructor builds a default curve and dial, and a
 * loaded file may then replace both through setPointer, which uses the same takeSpline and
 * takeOpacity as the constructor. An edited or replaced curve is announced as transformChanged.
 * The warp field is held by a weak pointer, and removing the zone from the scene detaches it from
 * that field.
 */
#include "rigging/kywarpfieldzone.h"

#include "base/kybox3.h"
#include "base/kynaturalspline.h"
#include "base/kyorientedbox3.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyglutility.h"
#include "opengl/kypickstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kytlistedproperty.h"
#include "rigging/kywarpfield.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace {

// Save writes sections 128 to 130, while the two ids above 4000 are only read, so files that carry
// them still load.
constexpr short kyWarpZoneFieldSection = 128;
constexpr short kyWarpZoneOpacitySection = 130;
constexpr short kyWarpZoneSplineSection = 129;
constexpr short kyWarpZoneOldPointsSection = 4099;
constexpr short kyWarpZoneOldOpacitySection = 4102;
constexpr float kyWarpZonePickLineWidth = 7.0f;
constexpr int kyWarpZoneSegments = 60;

} // namespace

struct KyWarpFieldZone::Private
{
    // Owned; never null.
    KyNaturalSpline* spline = nullptr;
    // Not deleted by the destructor, unlike the curve; the constructor puts it in the node's
    // property list.
    KyFloatProperty* opacity = nullptr;
};

KyWarpFieldZone::KyWarpFieldZone() : d(kyPropertyNew<Private>())
{
    // The default falloff is full weight at the centre and none on the sphere, with gentle ends: a
    // vertex at distance 0.2 still gets 0.93, one at 0.8 only 0.07.
    auto* spline = kyPropertyNew<KyNaturalSpline>();
    spline->insertPoint(0.0f, 1.0f);
    spline->insertPoint(0.2f, 0.93f);
    spline->insertPoint(0.8f, 0.07f);
    spline->insertPoint(1.0f, 0.0f);
    takeSpline(spline);
    // Locked so that setting up the dial leaves no undo steps; the unlock below must match it.
    // There may be no undo stack at all, hence both tests.
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* opacity = kyPropertyNew<KyFloatProperty>(QStringLiteral("Opacity"), false, false, 0.2f);
    opacity->setLabel(tr("Opacity"));
    opacity->setMinMax(0.0f, 1.0f);
    opacity->setIsClamped(true);
    opacity->setSensitivity(0.005f);
    opacity->setDisplayAsPercent(true);
    opacity->setPath(QStringLiteral("Display"));
    addPropertyToList(opacity);
    takeOpacity(opacity);
    setInheritScale(false);
    if (KyBoolProperty* shadow = getShadowControl())
        shadow->setHidden(true);
    if (kyUndoStack)
        kyUndoStack->unlock();
    connect(this, &KyNode::aboutToBeRemoved, this, &KyWarpFieldZone::removeWarpField);
}

KyWarpFieldZone::~KyWarpFieldZone()
{
    // The curve is also a QObject child of this zone, but deleting it here takes it off the child
    // list, so the base destructor does not delete it again.
    delete d->spline;
}

KyWarpField* KyWarpFieldZone::getWarpField() const
{
    return m_warpField;
}

KyNaturalSpline* KyWarpFieldZone::getSpline() const
{
    return d->spline;
}

KyFloatProperty* KyWarpFieldZone::getOpacityControl() const
{
    return d->opacity;
}

// Goes through the field's setZone, so that both sides let go of each other.
void KyWarpFieldZone::removeWarpField()
{
    if (m_warpField)
        m_warpField->setZone(nullptr);
}

// Makes the zone the owner of the curve. Null is refused, so a file pointer to something other
// than a spline leaves the present curve in place and d->spline stays non-null.
void KyWarpFieldZone::takeSpline(KyNaturalSpline* spline)
{
    // A curve another zone took already stays with it: two owners would delete it twice.
    if (!spline || spline == d->spline || (spline->parent() && spline->parent() != this))
        return;
    // The parent also marks the curve as taken, which is what the test above looks at when another
    // zone is offered it.
    spline->setParent(this);
    // The new curve is stored before the old one is deleted, so d->spline never points to a dead
    // object. On the constructor's call the old value is null and the delete does nothing.
    delete std::exchange(d->spline, spline);
    // Editing the falloff, also of a curve a file gave, re-evaluates the modifiers.
    connect(spline, &KyNaturalSpline::splineChanged, this, &KyNode::transformChanged);
    emit transformChanged();
}

void KyWarpFieldZone::takeOpacity(KyBase* opacity)
{
    kyTakeProperty(d->opacity, opacity, this, this, &KyNode::drawnDataChanged);
}

void KyWarpFieldZone::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    // The dial is looked up by the name the constructor gave it, so the two strings must stay
    // equal.
    kyTakeListedProperty(*this, d->opacity, QStringLiteral("Opacity"), this, &KyNode::drawnDataChanged);
}

QPixmap KyWarpFieldZone::getIcon() const
{
    // Without a QApplication, as in a program with no widgets, there is no style to ask and the
    // icon is a null pixmap.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WarpFieldZonePixmap), &option);
}

void KyWarpFieldZone::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    // Pointer sections are only read past here; their targets arrive in setPointer under the same
    // section id.
    case kyWarpZoneFieldSection:
    case kyWarpZoneOpacitySection:
    case kyWarpZoneSplineSection:
    case kyWarpZoneOldOpacitySection:
        file->readPointer();
        return;
    case kyWarpZoneOldPointsSection: {
        int count = 0;
        // The section holds a count, then that many pairs of floats, distance and weight, 8 bytes
        // a pair: 4 points need 32 bytes. The product is taken in 64 bits because a large count
        // would overflow an int.
        if (file->readInt(count) != 0)
            return;
        // The points are believed only as far as the section holds them.
        if (count < 0 || qint64(count) * 8 > file->getSectionBytesLeft())
            return;
        // Cleared only once the count has passed, so a bad one leaves the default curve. The
        // points go into the existing spline, which keeps its owner and connections; a failed read
        // keeps those already inserted.
        d->spline->clear();
        for (int i = 0; i < count; ++i) {
            float xy[2];
            if (file->readFloats(xy, 2) != 0)
                break;
            d->spline->insertPoint(xy[0], xy[1]);
        }
        return;
    }
    default:
        KyNode::loadSection(file, sectionId);
    }
}

void KyWarpFieldZone::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyWarpZoneFieldSection:
        // A target of another type casts to null, which leaves the zone without a field.
        m_warpField = qobject_cast<KyWarpField*>(target);
        return;
    case kyWarpZoneOpacitySection:
    case kyWarpZoneOldOpacitySection:
        takeOpacity(target);
        return;
    case kyWarpZoneSplineSection:
        takeSpline(qobject_cast<KyNaturalSpline*>(target));
        return;
    default:
        KyNode::setPointer(file, sectionId, pointerId, target);
    }
}

void KyWarpFieldZone::save(KyOutFile* file) const
{
    KyNode::save(file);
    // A zone without a field writes no field section, so the pointer stays null on loading.
    if (m_warpField)
        file->writePointerSection(kyWarpZoneFieldSection, m_warpField, 0);
    file->writePointerSection(kyWarpZoneOpacitySection, d->opacity, 0);
    file->writePointerSection(kyWarpZoneSplineSection, d->spline, 0);
}

void KyWarpFieldZone::drawGeometry(const KyDrawStyle& style)
{
    if (!isVisible() || style.drawObjectsOnly())
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return;
    const bool picking = style.shadeStyle() == KyDrawStyle::PICK;
    // In a pick pass the zone draws only when nodes are being picked and it is selectable.
    if (picking && (!isSelectable() || style.pickMode() != KyDrawStyle::PICK_NODES))
        return;
    // Every early return lies above this line, so the pushes of attributes and matrix always meet
    // their pops.
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glPushMatrix();
    multWSTransformGL();
    if (picking) {
        // The code is the node's index plus one, so the first node gets 1; 0 is used when there is
        // no scene.
        const int code = kyScene ? kyScene->findNodeIndex(this) + 1 : 0;
        KyPickStyle::setGLPickColor(gl, code);
        // Lines are 7 pixels wide for picking against 1 on screen, so a click need not hit the
        // thin circle exactly.
        gl->glLineWidth(kyWarpZonePickLineWidth);
    } else {
        if (m_warpField) {
            const QColor c = m_warpField->getGradientMax();
            gl->glColor4f(float(c.redF()), float(c.greenF()), float(c.blueF()), float(m_warpField->getOpacity()));
        } else {
            gl->glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        }
        gl->glLineWidth(1.0f);
    }
    // One circle about each axis outlines the sphere, in the local frame that the matrix above
    // carries to world space.
    for (int axis = 0; axis < 3; ++axis)
        KyGLUtility::drawCircle(kyWarpZoneSegments, 1.0f, axis, false, 0.0f);
    gl->glPopMatrix();
    gl->glPopAttrib();
}

// The cube that just encloses the unit sphere, whatever the falloff curve looks like.
KyBox3 KyWarpFieldZone::getLocalBoundingBox()
{
    return KyBox3(KyVec3(-1, -1, -1), KyVec3(1, 1, 1));
}

KyOrientedBox3 KyWarpFieldZone::getLocalOrientedBox()
{
    return KyOrientedBox3(getLocalBoundingBox(), KyVec3(0, 0, 0), KyQuat(), KyVec3(1, 1, 1));
}
