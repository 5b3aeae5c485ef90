/*
 * Ties a subdivision shape to its viewport and render level properties. The constructor makes both
 * and hands them to the levels object together with the slots for their changes; the viewport
 * level's slot emits geomChanged, as the end of a manipulation can. On loading, a level arrives in
 * two steps: loadSection reads the pointer, and setPointer later puts the property in place of the
 * one made here.
 */
#include "shapes/kysubdprop.h"

#include "base/kyapp.h"
#include "fileio/kyinfile.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kysubdlevels.h"

struct KySubDProp::Private
{
    KySubDLevels levels;
};

KySubDProp::KySubDProp() : d(kyPropertyNew<Private>())
{
    d->levels.makeProperties(QStringLiteral("/General/Subdivision"));
    // Part of the new shape, not a change anyone undoes.
    addPropertyToList(d->levels.viewportLevel);
    addPropertyToList(d->levels.renderLevel);
    // The same call installs a level read from a file, so a new shape and a loaded one are set up
    // alike.
    setLevelControl(false, d->levels.viewportLevel);
    setLevelControl(true, d->levels.renderLevel);
    if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr)
        connect(window->getViewportMgr(), &KyViewportMgr::manipFinished, this, &KySubDProp::endManip);
}

KySubDProp::~KySubDProp() = default;

void KySubDProp::setLevelControl(bool render, KyIntProperty* level)
{
    d->levels.setLevel(render, level, this, &KySubDProp::updateIALevel, &KySubDProp::updateRLevel);
}

KyIntProperty* KySubDProp::getInteractiveLevelControl() const
{
    return d->levels.viewportLevel;
}

KyIntProperty* KySubDProp::getRenderLevelControl() const
{
    return d->levels.renderLevel;
}

void KySubDProp::draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const
{
    drawGeometry(style, geom, node);
}

void KySubDProp::render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const
{
    renderGeometry(settings, geom, node);
}

bool KySubDProp::hasMultipleLOD() const
{
    return d->levels.levelsDiffer();
}

void KySubDProp::finalize(KyNode&, KyGeometry& geom, bool isRender)
{
    d->levels.finalize(geom, isRender);
}

void KySubDProp::endManip()
{
    // The signal goes out only when takeDeferred returns true, so other manipulations cause no
    // geometry change here.
    if (d->levels.takeDeferred())
        emit geomChanged();
}

void KySubDProp::updateIALevel()
{
    emit geomChanged();
}

// Does nothing, unlike the viewport level's slot: a new render level announces no geometry change.
void KySubDProp::updateRLevel() {}

void KySubDProp::save(KyOutFile* file) const
{
    KySubDShape::save(file);
    d->levels.save(file);
}

void KySubDProp::loadSection(KyInFile* file, short sectionId)
{
    if (KySubDLevels::isLevelSection(sectionId)) {
        // The property itself is delivered to setPointer under the same section id.
        file->readPointer();
        return;
    }
    KySubDShape::loadSection(file, sectionId);
}

void KySubDProp::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (KySubDLevels::isLevelSection(sectionId)) {
        setLevelControl(KySubDLevels::isRenderLevelSection(sectionId),
                        kyPropertyCast<KyIntProperty>(target, "KyIntProperty"));
        return;
    }
    KySubDShape::setPointer(file, sectionId, pointerId, target);
}
