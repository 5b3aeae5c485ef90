/*
 * Keeps several levels of faces, each with its own UV list and UV sets, over one set of vertices,
 * and puts one level at a time in effect. The base classes work on a current facet set and current
 * UV data, so activating a level hands them references to its parts, while the UV overrides put a
 * change into both the active level and the base. In a native file a level is known by its index:
 * name sections create the levels in order, and the UV sections then attach maps by that index.
 */
#include "shapes/kymrmmesh.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kymrmfacetset.h"

#include <QtCore/QDebug>

#include <new>
#include <utility>

namespace {

// These ids are stored in native files, so changing a number makes existing files unreadable here.
enum : short { kyFacetSetNameSection = 0x5C, kyLevelUVListsSection = 0x60, kyLevelUVSetsSection = 0x61 };

// Turns a null from the non-throwing new into a thrown QString, so callers use the result without
// testing it.
template <class T, class... Args>
T* kyMRMNew(Args&&... args)
{
    T* item = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!item)
        throw QString::fromLatin1("Out of Memory");
    return item;
}

} // namespace

struct KyMRMMesh::Private
{
    // Index into levels, or -1 while no level is active.
    int activeId = -1;
    KyTArray<KyMRMFacetSet> levels{8};

    // Null when no level is active, which callers take to mean that just the base is to be
    // changed.
    KyMRMFacetSet* active() { return activeId >= 0 && activeId < levels.count() ? &levels[activeId] : nullptr; }
};

KyMRMMesh::KyMRMMesh()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString::fromLatin1("Out of Memory");
}

KyMRMMesh::~KyMRMMesh() = default;

// -- levels --------------------------------------------------------------------------------------

int KyMRMMesh::createFacetSet(const QString& name)
{
    KyMRMFacetSet level;
    level.facetSet = kyMRMNew<KyFacetSet>(name);
    level.uvList = kyMRMNew<KyMap>(KyMap::FLOAT2_MAP);
    // The id is the count before the append, so the first level gets 0 and the entry appended
    // below lands at activeId.
    const int id = d->levels.count();
    d->activeId = id;
    d->levels.append(level);
    setFacetSet(level.facetSet);
    emit facetSetListChanged();
    emit activeFacetSetChanged(id);
    return id;
}

void KyMRMMesh::setActiveFacetSet(int which)
{
    // Activating the level already in effect does nothing and emits no signal.
    if (which == d->activeId)
        return;
    if (which < 0 || which >= d->levels.count()) {
        qWarning("Index out of range in KyMRMMesh::setActiveFacetSet()");
        return;
    }
    d->activeId = which;
    // A copy: the base operations below must not reach the record through the overrides.
    const KyMRMFacetSet level = d->levels[which];
    setFacetSet(level.facetSet);
    KyGeometry::setUVList(level.uvList);
    // The previous level's sets go first, then this level's are added in their stored order, so a
    // set's index means the same in the mesh and in the level.
    KyGeometry::removeAllUVSets();
    for (int i = 0; i < level.uvSets.count(); ++i)
        KyGeometry::addUVSet(level.uvSets[i]);
    emit activeFacetSetChanged(which);
    invalidateVBOs(false);
}

bool KyMRMMesh::setActiveFacetSet(const QString& name)
{
    const int which = findFacetSet(name);
    if (which < 0)
        return false;
    setActiveFacetSet(which);
    return true;
}

void KyMRMMesh::renameFacetSet(int which, const QString& name)
{
    if (which < 0 || which >= d->levels.count()) {
        qWarning("Index out of range in KyMRMMesh::renameFacetSet()");
        return;
    }
    d->levels[which].facetSet->name = name;
}

bool KyMRMMesh::removeFacetSet(int which)
{
    if (which < 0 || which >= d->levels.count()) {
        qWarning("Index out of range in KyPolyMesh::removeFacetSet()");
        return false;
    }
    // The level in effect is refused, so a caller must activate another one before removing it.
    if (which == d->activeId) {
        qWarning("Can't remove the active FacetSet in KyPolyMesh::removeFacetSet()");
        return false;
    }
    if (d->levels.count() < 2) {
        qWarning("Can't remove the only FacetSet in KyPolyMesh::removeFacetSet()");
        return false;
    }
    d->levels.removeByIndex(which, 1);
    // The vacated end slot would keep its references until overwritten.
    d->levels.getValuesUnlocked()[d->levels.count()] = KyMRMFacetSet();
    emit facetSetListChanged();
    // The active level moved one place down. Found by its place rather than by its name, which
    // another level may share.
    if (which < d->activeId)
        setActiveFacetSet(d->activeId - 1);
    return true;
}

void KyMRMMesh::moveFacetSet(int from, int to)
{
    const int n = d->levels.count();
    if (from < 0 || from >= n || to < 0 || to >= n) {
        qWarning("Index out of range in KyMRMMesh::moveFacetSet()");
        return;
    }
    if (from == to)
        return;
    // The active level is remembered by its facet set, because removing and inserting shifts the
    // indices. With levels A, B, C and B active, moving 0 to 2 gives B, C, A, and the search below
    // finds B at 0 where activeId still says 1.
    const KyFacetSet* activeSet = d->active() ? d->active()->facetSet.getPointer() : nullptr;
    const KyMRMFacetSet moved = d->levels[from];
    d->levels.removeByIndex(from, 1);
    // The target is the final position, counted after the removal, so n - 1 puts the level at the
    // end.
    d->levels.insert(to, moved);
    for (int i = 0; i < n; ++i) {
        if (activeSet && d->levels[i].facetSet.getPointer() == activeSet) {
            setActiveFacetSet(i);
            break;
        }
    }
    emit facetSetListChanged();
}

int KyMRMMesh::getNumFacetSets() const
{
    return d->levels.count();
}

int KyMRMMesh::findFacetSet(const QString& name) const
{
    // The first match wins when levels share a name; -1 means none has it.
    for (int i = 0; i < d->levels.count(); ++i) {
        if (d->levels[i].facetSet->name == name)
            return i;
    }
    return -1;
}

QString KyMRMMesh::getFacetSetName(int which) const
{
    if (which < 0 || which >= d->levels.count()) {
        qWarning("Index out of range in KyPolyMesh::getFacetSetName()");
        return QString();
    }
    return d->levels[which].facetSet->name;
}

QString KyMRMMesh::getActiveFacetSet() const
{
    // Reads the facet set the base currently holds, not the level array, and gives an empty string
    // when there is none.
    const KyFacetSet* set = getFacetSet();
    return set ? set->name : QString();
}

int KyMRMMesh::getActiveFacetSetId() const
{
    return d->activeId;
}

// -- overrides -----------------------------------------------------------------------------------

void KyMRMMesh::beginEdit(bool enableUndo)
{
    // Editing needs a facet set to receive faces, so an empty mesh first gets a level named Base.
    if (d->levels.isEmpty())
        createFacetSet(QStringLiteral("Base"));
    KyPolyMesh::beginEdit(enableUndo);
}

void KyMRMMesh::clearAll()
{
    // The record is emptied before the base is cleared, so an override called from there finds no
    // active level.
    d->activeId = -1;
    d->levels = KyTArray<KyMRMFacetSet>(8);
    KyPolyMesh::clearAll();
}

void KyMRMMesh::setUVList(KyMap* map)
{
    if (KyMRMFacetSet* level = d->active())
        level->uvList = map;
    KyPolyMesh::setUVList(map);
}

void KyMRMMesh::addUVSet(KyVertexMap* map)
{
    if (KyMRMFacetSet* level = d->active())
        level->uvSets.append(KyTSharedPointer<KyVertexMap>(map));
    KyPolyMesh::addUVSet(map);
}

void KyMRMMesh::insertUVSet(int idx, KyVertexMap* map)
{
    // The base appends through addUVSet, which keeps the level in step itself.
    if (idx < 0 || idx >= getNumUVSets()) {
        addUVSet(map);
        return;
    }
    // The idx was checked against the mesh's list; the level's own list may be shorter, and then
    // the map goes at its end.
    if (KyMRMFacetSet* level = d->active()) {
        if (idx < level->uvSets.count())
            level->uvSets.insert(idx, KyTSharedPointer<KyVertexMap>(map));
        else
            level->uvSets.append(KyTSharedPointer<KyVertexMap>(map));
    }
    KyPolyMesh::insertUVSet(idx, map);
}

namespace {

void kyRemoveUVSetEntry(KyTArray<KyTSharedPointer<KyVertexMap>>& sets, int which)
{
    sets.removeByIndex(which, 1);
    // Clears the slot just past the new end, which would otherwise still hold a reference to a
    // map.
    sets.getValuesUnlocked()[sets.count()] = nullptr;
}

} // namespace

void KyMRMMesh::removeUVSet(int which)
{
    if (KyMRMFacetSet* level = d->active()) {
        if (which >= 0 && which < level->uvSets.count())
            kyRemoveUVSetEntry(level->uvSets, which);
    }
    KyPolyMesh::removeUVSet(which);
}

void KyMRMMesh::removeUVSet(KyVertexMap* map)
{
    // Drops the first entry that holds this map; a later duplicate in the level stays.
    if (KyMRMFacetSet* level = d->active()) {
        for (int i = 0; i < level->uvSets.count(); ++i) {
            if (level->uvSets[i].getPointer() == map) {
                kyRemoveUVSetEntry(level->uvSets, i);
                break;
            }
        }
    }
    KyPolyMesh::removeUVSet(map);
}

void KyMRMMesh::removeAllUVSets()
{
    if (KyMRMFacetSet* level = d->active())
        level->uvSets = KyTArray<KyTSharedPointer<KyVertexMap>>(8);
    KyPolyMesh::removeAllUVSets();
}

// -- the native file -----------------------------------------------------------------------------

void KyMRMMesh::writeData(KyOutFile* file) const
{
    // Calls KyVertexMesh directly, passing over KyPolyMesh, because the faces are written here
    // level by level.
    KyVertexMesh::writeData(file);
    for (int i = 0; i < d->levels.count(); ++i)
        writeFacetSetData(d->levels[i].facetSet, file);
    file->startSection(kyLevelUVListsSection);
    // The pointer id is the level's index, which setPointer uses to find the level again. A level
    // without a list still writes its null pointer.
    for (int i = 0; i < d->levels.count(); ++i)
        file->writePointer(d->levels[i].uvList.getPointer(), short(i));
    file->endSection();
    file->startSection(kyLevelUVSetsSection);
    for (int i = 0; i < d->levels.count(); ++i) {
        const KyMRMFacetSet& level = d->levels[i];
        // A level's sets share one pointer id, so their order in the file is what restores their
        // order in the level.
        for (int k = 0; k < level.uvSets.count(); ++k)
            file->writePointer(level.uvSets[k].getPointer(), short(i));
    }
    file->endSection();
}

void KyMRMMesh::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyFacetSetNameSection: {
        QString name;
        if (file->readString(name))
            return;
        KyMRMFacetSet level;
        level.facetSet = kyMRMNew<KyFacetSet>(name);
        d->levels.append(level);
        // The face sections that follow fill it.
        setFacetSet(level.facetSet);
        return;
    }
    case kyLevelUVListsSection:
    case kyLevelUVSetsSection:
        // Reads pointers until a nonzero result ends the section; setPointer receives the targets.
        while (file->readPointer() == 0) {
        }
        return;
    default:
        KyPolyMesh::loadSection(file, sectionId);
    }
}

void KyMRMMesh::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyLevelUVListsSection:
    case kyLevelUVSetsSection: {
        const bool list = sectionId == kyLevelUVListsSection;
        if (pointerId < 0 || pointerId >= d->levels.count()) {
            if (list)
                qDebug("Invalid pointer ID for UV list in KyMRMMesh::setPointer().");
            else
                qDebug("Invalid pointer ID for UV set in KyMRMMesh::setPointer().");
            return;
        }
        // The level must be active first, since setUVList and addUVSet store into the active one.
        // The level named by the last pointer therefore stays active after loading.
        setActiveFacetSet(pointerId);
        if (list)
            setUVList(target ? static_cast<KyMap*>(target->assertCast("KyMap")) : nullptr);
        else
            addUVSet(target ? static_cast<KyVertexMap*>(target->assertCast("KyVertexMap")) : nullptr);
        return;
    }
    default:
        KyPolyMesh::setPointer(file, sectionId, pointerId, target);
    }
}

unsigned int KyMRMMesh::finishLoad(const KyInFile* file)
{
    // Every level is checked as the active one is by the polygon mesh: a level that is not shown
    // now is read as soon as it is activated.
    KyFacetSet* shown = getFacetSet();
    bool sound = true;
    for (int i = 0; i < d->levels.count() && sound; ++i) {
        // The face check works on the mesh's current facet set, so each level is put in place for
        // it and the shown one is restored afterwards.
        setFacetSet(d->levels[i].facetSet);
        sound = getNumVertices() == 0 || facesInsideMesh();
    }
    setFacetSet(shown);
    // One bad level empties the whole mesh. An error from the base takes precedence; otherwise the
    // file is reported as invalid.
    if (!sound) {
        clearAll();
        const unsigned int base = KyPolyMesh::finishLoad(file);
        return base ? base : KY_FILE_FORMAT_INVALID;
    }
    for (int i = 0; i < d->levels.count(); ++i)
        d->levels[i].facetSet->buildMaterialGroups(this);
    return KyPolyMesh::finishLoad(file);
}

void KyMRMMesh::setStorablePaths(const QString& path)
{
    for (int i = 0; i < d->levels.count(); ++i) {
        const KyMRMFacetSet& level = d->levels[i];
        // With path "a/" and a level whose fixed name is "Base", its list goes under
        // "a/Base/maps/" and its sets under "a/Base/uvs/".
        const QString base = path + KyFileIO::fixName(level.facetSet->name) + QLatin1Char('/');
        if (level.uvList)
            level.uvList->setStorablePaths(base + QStringLiteral("maps/"));
        for (int k = 0; k < level.uvSets.count(); ++k) {
            if (level.uvSets[k])
                level.uvSets[k]->setStorablePaths(base + QStringLiteral("uvs/"));
        }
    }
    // Goes straight to KyStorable for the mesh's own path, leaving the maps with the per-level
    // paths given above.
    KyStorable::setStorablePaths(path);
}
