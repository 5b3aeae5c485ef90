/*
 * Creates and saves the two subdivision levels of a shape and applies the fitting one to its
 * finished mesh. A viewport subdivision that falls into a manipulation is skipped and noted, and
 * takeDeferred() later tells the owner to rebuild.
 */
#include "shapes/kysubdlevels.h"

#include "base/kyapp.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kysubdmesh.h"

namespace {

enum : short { kySubDViewportLevelSection = 0x90, kySubDRenderLevelSection = 0x91 };

KyIntProperty* kySubDLevelProperty(const char* name, const char* label, int max, const QString& path)
{
    auto* level = kyPropertyNew<KyIntProperty>(QString::fromLatin1(name), true, false, 1);
    level->setLabel(QString::fromLatin1(label));
    level->setMinMax(0, max);
    // The limits bound the cost, as a pass makes at most four patches from one: viewport level 2
    // gives up to 16 a base patch, render level 3 up to 64.
    level->setIsClamped(true);
    level->setSensitivity(1);
    level->setPath(path);
    level->setIsManipulator(false);
    return level;
}

} // namespace

void KySubDLevels::makeProperties(const QString& path)
{
    viewportLevel = kySubDLevelProperty("IALevel", "Viewport Level", 2, path);
    renderLevel = kySubDLevelProperty("RLevel", "Render Level", 3, path);
}

bool KySubDLevels::isLevelSection(short sectionId)
{
    return sectionId == kySubDViewportLevelSection || sectionId == kySubDRenderLevelSection;
}

bool KySubDLevels::isRenderLevelSection(short sectionId)
{
    return sectionId == kySubDRenderLevelSection;
}

void KySubDLevels::save(KyOutFile* file) const
{
    file->writePointerSection(kySubDViewportLevelSection, viewportLevel.data(), 0);
    file->writePointerSection(kySubDRenderLevelSection, renderLevel.data(), 0);
}

void KySubDLevels::finalize(KyGeometry& geom, bool isRender)
{
    auto* mesh = qobject_cast<KySubDMesh*>(&geom);
    if (!mesh)
        return;
    // Renders come first because they need neither an interface nor the end of a manipulation.
    if (isRender) {
        if (renderLevel)
            mesh->subdivideCatmullClark(renderLevel->getValue());
        return;
    }
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    if (!viewports)
        return;
    if (viewports->isManipulation()) {
        // The note survives further skipped calls until takeDeferred() reads it.
        m_deferred = true;
        return;
    }
    if (viewportLevel)
        mesh->subdivideCatmullClark(viewportLevel->getValue());
}

bool KySubDLevels::takeDeferred()
{
    // Reading clears the note, so one skipped stretch leads to one rebuild; a second call in a row
    // returns false.
    const bool was = m_deferred;
    m_deferred = false;
    return was;
}

bool KySubDLevels::levelsDiffer() const
{
    // A missing level counts as 0, since finalize() then runs no pass either.
    const int viewport = viewportLevel ? viewportLevel->getValue() : 0;
    const int render = renderLevel ? renderLevel->getValue() : 0;
    return viewport != render;
}
