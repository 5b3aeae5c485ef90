/*
 * Draws and stores the node that marks a warp field's rest position, and keeps a guarded link to
 * that warp field. KyWarpField::setBase writes the link, and setPointer does so during loading.
 * Drawing goes through the warp field's drawAvatar with this node's own transform, so colours,
 * opacity and scale are those of the handle. When the node is about to be removed it detaches
 * itself through setBase.
 */
#include "rigging/kywarpfieldbase.h"

#include "base/kybox3.h"
#include "base/kyorientedbox3.h"
#include "base/kyquat.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "rigging/kywarpfield.h"
#include "shapes/kypolymesh.h"
#include "style/kystyle.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace {

constexpr short kyWarpBaseFieldSection = 129;
constexpr short kyWarpBaseOldFieldSection = 4096;

} // namespace

KyWarpFieldBase::KyWarpFieldBase()
{
    connect(this, &KyNode::aboutToBeRemoved, this, &KyWarpFieldBase::removeWarpField);
}

KyWarpFieldBase::~KyWarpFieldBase() = default;

KyWarpField* KyWarpFieldBase::getWarpField() const
{
    return m_warpField;
}

void KyWarpFieldBase::removeWarpField()
{
    // setBase also clears the link of the base it lets go of, so m_warpField needs no reset here.
    if (m_warpField)
        m_warpField->setBase(nullptr);
}

QPixmap KyWarpFieldBase::getIcon() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WarpFieldBasePixmap), &option);
}

void KyWarpFieldBase::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyWarpBaseFieldSection || sectionId == kyWarpBaseOldFieldSection) {
        file->readPointer();
        return;
    }
    KyNode::loadSection(file, sectionId);
}

void KyWarpFieldBase::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // Only the pointer: the warp field's own section makes it take this base.
    if (sectionId == kyWarpBaseFieldSection || sectionId == kyWarpBaseOldFieldSection) {
        m_warpField = qobject_cast<KyWarpField*>(target);
        return;
    }
    KyNode::setPointer(file, sectionId, pointerId, target);
}

void KyWarpFieldBase::save(KyOutFile* file) const
{
    KyNode::save(file);
    // Without a warp field no section is written, and the link stays null on reading.
    if (m_warpField)
        file->writePointerSection(kyWarpBaseFieldSection, m_warpField, 0);
}

void KyWarpFieldBase::drawGeometry(const KyDrawStyle& style)
{
    // The colours, the opacity and the scale come from the warp field, so a base without one draws
    // nothing.
    if (!m_warpField || style.drawObjectsOnly())
        return;
    if (m_warpField->drawAvatar(style, *this, "WarpField_base_ColorMin", "WarpField_base_ColorMax")) {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        // drawAvatar returned true, so there is a current context, and the attributes it pushed
        // are still waiting for this pop.
        QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context)->glPopAttrib();
    }
}

KyBox3 KyWarpFieldBase::getLocalBoundingBox()
{
    KyBox3 box;
    for (const char* name : {"WarpField_base_ColorMax", "WarpField_base_ColorMin"}) {
        if (const KyPolyMesh* mesh = KyWarpField::sharedMesh(name))
            box.include(mesh->getBoundingBox());
    }
    return box;
}

KyOrientedBox3 KyWarpFieldBase::getLocalOrientedBox()
{
    // Falls back to a scale of 1 when no warp field supplies one.
    const float s = m_warpField ? float(m_warpField->getAvatarScale()) : 1.0f;
    return KyOrientedBox3(getLocalBoundingBox(), KyVec3(0, 0, 0), KyQuat(), KyVec3(s, s, s));
}
