/*
 * Gives the selected node a new UV set taken from a geometry file the user picks. doLoad checks
 * the selection, has doGeometryImport read the file into a temporary shape, asks for a name and
 * passes all three to createUVSet. A bone or skeleton is handled as a whole figure, with face
 * groups of the file matched to bones by name; another node is matched as one mesh. In both cases
 * generateUVSet makes the map by pairing faces by their position, so both meshes must list their
 * faces in the same order.
 */
#include "shapes/kyuvloader.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimportmgr.h"
#include "interface/kymainwindow.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

// Every progress that is started is finished, whichever way the work ends.
class KyUVLoaderProgress
{
public:
    KyUVLoaderProgress(const QString& text, int steps)
    {
        if (kyApp)
            kyApp->startProgress(text, steps);
    }
    ~KyUVLoaderProgress()
    {
        if (kyApp)
            kyApp->finishProgress();
    }
    void step()
    {
        if (kyApp)
            kyApp->stepProgress();
    }
};

void kyUVLoaderLog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}

// The face's corners and their number: f counts the triangles, then the quads, then the polygons.
const KyHalfEdge* kyUVLoaderFace(const KyPolyMesh& mesh, int f, int& corners)
{
    // With 10 triangles and 5 quads, f = 12 is quad 2 and f = 17 is polygon 2. The number must be
    // below the sum of the three counts, as nothing here checks it.
    if (f < mesh.getNumTris()) {
        corners = 3;
        return mesh.getTrisPtr()[f].edges;
    }
    f -= mesh.getNumTris();
    if (f < mesh.getNumQuads()) {
        corners = 4;
        return mesh.getQuadsPtr()[f].edges;
    }
    f -= mesh.getNumQuads();
    const KyPolygon& poly = mesh.getPolysPtr()[f];
    // A polygon without edges reports no corners, so a loop over them never touches the null
    // pointer.
    corners = poly.edges ? poly.numEdges : 0;
    return poly.edges;
}

} // namespace

unsigned int KyUVLoader::doLoad()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return KY_USER_INTERFACE_NOT_AVAILABLE;
    KyNode* selection = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!selection) {
        KyMessageService::warning(window, tr("Selection Error"),
                                  tr("This action requires a selection within the scene containing geometry to continue."));
        return KY_INVALID_SELECTION;
    }
    // Lights are cameras too.
    if (selection->inherits("KyCamera")) {
        KyMessageService::warning(window, tr("Selection Error"), tr("UV Sets can not be loaded on cameras or lights."));
        return KY_INVALID_SELECTION;
    }
    KyShape* read = nullptr;
    const unsigned int imported = doGeometryImport(&read, window);
    // The shape is temporary: only the UV maps taken from it live on, through their references.
    const std::unique_ptr<KyShape> shape(read);
    // The import's own code is passed on, so a cancelled file dialog is told apart from a failed
    // read.
    if (imported != 0)
        return imported;
    if (!shape)
        return KY_OPERATION_FAILED;
    const QString name = KyMessageService::getText(window, QStringLiteral("Load UV Set"),
                                                   QStringLiteral("Enter a name for the new UV Set:"));
    // An empty name counts as cancelling; the imported shape is freed on return.
    if (name.isEmpty())
        return KY_OPERATION_CANCELLED;
    KyUVLoaderProgress progress(QStringLiteral("Creating new UV Set"), 0);
    return createUVSet(selection, shape.get(), name) == 0 ? 0 : KY_OPERATION_FAILED;
}

unsigned int KyUVLoader::doGeometryImport(KyShape** shape, KyMainWindow* parent)
{
    *shape = nullptr;
    KyFileFilter filter;
    KyImportMgr::makeGeometryFileFilter(filter, QString(), true);
    // Preselects the last filter of the list.
    filter.setDefaultFilter(filter.getNumFilters() - 1);
    KyImportMgr* manager = kyApp->getImportMgr();
    const QString folder = manager ? manager->getImportPath() : QString();
    QString file;
    if (!parent->doFileDialog(true, tr("Import Geometry"), folder, filter, file))
        return KY_OPERATION_CANCELLED;
    // Lets pending events, such as the repaint after the file dialog closes, be handled before the
    // read keeps this thread busy.
    QCoreApplication::processEvents();
    std::unique_ptr<KyImporter> importer(KyImportMgr::findImporter(file));
    // The importer found for the file may be of another kind, which cannot deliver a shape. The
    // unique pointer stays its owner.
    auto* geometryImporter = qobject_cast<KyGeometryImporter*>(importer.get());
    if (!geometryImporter)
        return KY_OPERATION_FAILED;
    unsigned int result = 0;
    {
        KyUVLoaderProgress progress(QStringLiteral("Reading geometry for UVs"), 0);
        // The importer's defaults are used as they are, without asking the user.
        KyFileIOSettings options;
        geometryImporter->getDefaultOptions(options);
        result = geometryImporter->readFile(file, shape, options);
        importer.reset();
    }
    if (result != 0) {
        // What a failed read left behind is half a shape: it is not matched against anything.
        delete *shape;
        *shape = nullptr;
        return KY_OPERATION_FAILED;
    }
    // The folder is remembered only after a successful read, without its last slash: "/a/b.obj"
    // gives "/a".
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    if (manager && slash >= 0)
        manager->setImportPath(file.left(slash));
    return 0;
}

// Gives the polygon mesh of the node's current shape, or null when the object, the shape or a mesh
// of that type is missing. It serves nodes that are not bones too.
KyPolyMesh* KyUVLoader::getBoneGeom(KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    const KyShape* shape = object ? object->getCurrentShape() : nullptr;
    return shape ? qobject_cast<KyPolyMesh*>(shape->getGeometry()) : nullptr;
}

unsigned int KyUVLoader::generateUVSet(KyNode* node, KyPolyMesh* imported, const QString& name,
                                       KyTSharedPointer<KyVertexMap>& result)
{
    KyPolyMesh* target = getBoneGeom(node);
    if (!target)
        return KY_OPERATION_FAILED;
    // Faces are paired by number across triangles, quads and polygons, so each count must agree,
    // not just the sum. Four triangles and two quads against two triangles and four quads are six
    // faces each, yet face 2 would pair a triangle with a quad.
    if (target->getNumTris() != imported->getNumTris() || target->getNumQuads() != imported->getNumQuads()
        || target->getNumPolys() != imported->getNumPolys()) {
        kyUVLoaderLog(QStringLiteral("Facet count mismatch - cannot load UV Set."));
        return KY_OPERATION_FAILED;
    }
    // Only the first UV set of the file is used.
    KyVertexMap* uvs = imported->getNumUVSets() > 0 ? imported->getUVSet(0) : nullptr;
    if (!uvs) {
        kyUVLoaderLog(QStringLiteral("No UVs found on geometry while loading UV Set."));
        return KY_OPERATION_FAILED;
    }
    if (target->getNumVertices() == imported->getNumVertices()) {
        // The same vertex count is taken to be the same vertex order.
        result = uvs;
    } else {
        const int importedVerts = imported->getNumVertices();
        const int targetVerts = target->getNumVertices();
        // Values are given per vertex and face, so a vertex on a seam can keep a different UV in
        // each of its faces.
        KyVertexMapBuilder builder(targetVerts, KyMap::FLOAT2_MAP);
        const int faces = target->getNumTris() + target->getNumQuads() + target->getNumPolys();
        for (int f = 0; f < faces; ++f) {
            int targetCorners = 0;
            int importedCorners = 0;
            const KyHalfEdge* to = kyUVLoaderFace(*target, f, targetCorners);
            const KyHalfEdge* from = kyUVLoaderFace(*imported, f, importedCorners);
            // Two polygons with the same number may differ in corners: with 5 against 6, the first
            // 5 are paired in order and the sixth is left out.
            const int corners = std::min(targetCorners, importedCorners);
            for (int c = 0; c < corners; ++c) {
                // A corner outside either mesh's vertices has no value to give or take.
                if (from[c].vertIdx < 0 || from[c].vertIdx >= importedVerts || to[c].vertIdx < 0
                    || to[c].vertIdx >= targetVerts)
                    continue;
                // The face number picks the right value where the imported vertex has several. The
                // same f is used on both sides because the faces correspond.
                const float* uv = uvs->getPnt2Value(uvs->getMapIndex(from[c].vertIdx, f));
                if (uv)
                    builder.setPnt2Value(to[c].vertIdx, f, uv);
            }
        }
        result = builder.getMap();
        if (!result)
            return KY_OPERATION_FAILED;
    }
    // With equal vertex counts this names the imported map itself, which the result now shares.
    result->setObjectName(name);
    result->setLabel(name);
    return 0;
}

unsigned int KyUVLoader::copyUVSet(KyNode* node, KyPolyMesh* imported, const QString& name)
{
    if (!node || !imported)
        return KY_ILLEGAL_ARGUMENT;
    // Fetched here as well because the finished map is added to it; generateUVSet only reads the
    // target.
    KyPolyMesh* target = getBoneGeom(node);
    if (!target)
        return KY_OPERATION_FAILED;
    KyTSharedPointer<KyVertexMap> map;
    const unsigned int result = generateUVSet(node, imported, name, map);
    if (result != 0)
        return result;
    // Reached only with a finished map, so a failure leaves the node's UV sets unchanged.
    target->addUVSet(map);
    if (kyApp)
        kyApp->stepProgress();
    return 0;
}

void KyUVLoader::showFailure()
{
    KyMessageService::ask(QApplication::focusWidget(), KyMessageService::Critical, QStringLiteral("Failed to create UV set"),
                          QStringLiteral("The new UV set could not be created because the geometry did not match."),
                          {QStringLiteral("Ok")});
}

unsigned int KyUVLoader::createUVSet(KyNode* node, KyShape* shape, const QString& name)
{
    if (!node || !shape)
        return KY_ILLEGAL_ARGUMENT;
    KyGeometry* geom = shape->getGeometry();
    // A bone is replaced by its skeleton, so picking any part of a figure loads the set for all of
    // it.
    if (node->inherits("KyBone")) {
        node = node->getSkeleton();
        if (!node)
            return KY_INVALID_SELECTION;
    }
    auto* mesh = qobject_cast<KyPolyMesh*>(geom);
    if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
        if (!mesh)
            return KY_FORMAT_NOT_SUPPORTED;
        return createUVSet(skeleton, mesh, name);
    }
    if (!mesh)
        return KY_FORMAT_NOT_SUPPORTED;
    unsigned int result = 0;
    {
        // The inner block finishes this progress before showFailure opens its message.
        KyUVLoaderProgress progress(QStringLiteral("Creating new UV set"), 1);
        result = copyUVSet(node, mesh, name);
    }
    // A set that could not be made is said so, and not reported as made.
    if (result != 0) {
        showFailure();
        return KY_OPERATION_FAILED;
    }
    return 0;
}

unsigned int KyUVLoader::createUVSet(KySkeleton* skeleton, KyPolyMesh* imported, const QString& name)
{
    if (!skeleton || !imported)
        return KY_ILLEGAL_ARGUMENT;
    QList<KyBone*> bones;
    skeleton->getAllBones(bones);
    // Maps are collected here and added after the loop, so a bone that fails halfway leaves no
    // figure with the set on some of its bones only.
    QList<KyTSharedPointer<KyVertexMap>> maps;
    unsigned int result = 0;
    {
        KyUVLoaderProgress progress(QStringLiteral("Creating new UV set"), int(bones.size()));
        for (KyBone* bone : std::as_const(bones)) {
            // Bones without a polygon mesh take no map. The adding loop below makes the same test,
            // which keeps its counter in step with this list.
            if (!getBoneGeom(bone))
                continue;
            // The file's face group must bear the bone's object name; a bone with a mesh but no
            // such group fails the whole load.
            KyFaceGroup* group = imported->findFaceGroup(bone->objectName());
            if (!group) {
                kyUVLoaderLog(QStringLiteral("No group found for bone %1 while loading UV Set.").arg(bone->objectName()));
                result = KY_OPERATION_FAILED;
                break;
            }
            // The part of the file that is this bone's, freed once its UVs are taken.
            const KyTSharedPointer<KyPolyMesh> part(imported->createMeshFromGroup(group, nullptr));
            if (!part) {
                kyUVLoaderLog(
                    QStringLiteral("Failed to create submesh for %1 while loading UV Set.").arg(bone->objectName()));
                result = KY_OPERATION_FAILED;
                break;
            }
            KyTSharedPointer<KyVertexMap> map;
            // Face counts are compared between the bone's mesh and its part, not the whole file,
            // and face numbers count within the part.
            result = generateUVSet(bone, part, name, map);
            if (result != 0)
                break;
            maps.append(map);
            progress.step();
        }
    }
    if (result != 0) {
        showFailure();
        return result;
    }
    // Counts maps, not bones. With bones A, B and C, where B has no mesh, A takes map 0 and C
    // takes map 1.
    int next = 0;
    for (KyBone* bone : std::as_const(bones)) {
        if (KyPolyMesh* mesh = getBoneGeom(bone))
            mesh->addUVSet(maps.at(next++));
    }
    return 0;
}
