/*
 * Exports the scene to a Wavefront OBJ text file, with an optional material library beside it.
 * write() settles the options, by dialog or silently, writes the library, then sends each node
 * through writeNode() and writeGeometry() into a buffer that flush() empties into the file. OBJ
 * numbers vertices, UVs and normals from 1 across the whole file, so running totals carry over
 * from node to node. The last group and material are kept as well, so a statement appears only on
 * a change. These shared values are reset at the start of a write, so one exporter can be used
 * repeatedly.
 */
#include "kyobjexporter.h"

#include "kyexportmesh.h"
#include "kyobjexportframe.h"
#include "kyobjmateriallibrary.h"
#include "kyobjnumber.h"
#include "kypolymeshmapper.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileiodlg.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"
#include "shapes/kysubdmesh.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <charconv>
#include <cmath>

namespace {

// What write() returns: a bad option is a scale that is no finite number, cancelled a dialog not
// accepted, and failed an exception during the write. The last code covers both a file that does
// not open and one that cannot be committed.
constexpr unsigned int kyObjOk = 0;
constexpr unsigned int kyObjBadOption = 0x60;
constexpr unsigned int kyObjFailed = 0x62;
constexpr unsigned int kyObjCancelled = 0x64;
constexpr unsigned int kyObjCannotOpen = 0x200;

// The buffer goes to the file whenever it holds this much.
constexpr qsizetype kyObjFlushSize = 1 << 20;

// Thrown when the file takes no more bytes; ends the write as any other failure does.
struct KyObjWriteError
{
};

} // namespace

struct KyObjExporter::Private
{
    // Factor on vertex positions, not the percentage: write() replaces it with the Scale option
    // divided by 100.
    float scale = 0.0041010498f;
    bool ignoreInvisible = true;
    bool swapYZ = false;
    bool weldSeams = false;
    bool writeVN = true;
    bool writeVT = true;
    bool writeO = true;
    bool writeG = true;
    bool writeUsemtl = true;
    bool writeMtllib = true;
    bool collectMaps = true;
    bool convertMaps = true;
    // 2 names groups after the current material and 3 after the node; otherwise the prepared
    // mesh's own group map gives the names.
    int groupMode = 0;
    bool removeUnusedVerts = false;

    // Elements written by the nodes before the current one; corner() adds them to mesh-local
    // indices.
    int vertexTotal = 0;
    int uvTotal = 0;
    int normalTotal = 0;
    // The material index of the previous face, with 255 standing for none looked up yet.
    int lastMaterialIndex = 255;
    QString lastGroup;
    QString currentMaterial;
    // Borrowed from write() while it runs, as is the file below, and null between writes.
    KyObjMaterialLibrary* library = nullptr;
    // From the last accepted dialog; a silent export uses what they hold.
    KyObjExportChoices lodChoices;
    KyObjExportChoices uvChoices;

    QSaveFile* file = nullptr;
    QByteArray out;
    bool nonFinite = false;

    // Writes the buffer out once it holds a mebibyte, or at any size when always is set. A short
    // write throws, which takes control straight to the handler in write().
    void flush(bool always)
    {
        if (!always && out.size() < kyObjFlushSize)
            return;
        if (file->write(out) != out.size())
            throw KyObjWriteError{};
        // Emptied, not freed: the buffer fills to the same size again.
        out.resize(0);
    }

    void number(double value)
    {
        // The flag stays set until writeNode() clears it, so one bad value among thousands still
        // leads to one warning for the node.
        if (!kyObjAppendNumber(out, value))
            nonFinite = true;
    }

    // Used for positions and normals alike, so both swap axes together: with swapYZ, (1, 2, 3) is
    // written as "1 3 2".
    void triple(float x, float y, float z)
    {
        out.append(' ');
        number(x);
        out.append(' ');
        number(swapYZ ? z : y);
        out.append(' ');
        number(swapYZ ? y : z);
        out.append('\n');
    }

    void readOptions(const KyFileIOSettings& o);
    void writeNodes();
    void writeNode(KyNode* node, bool figure);
    void writeGeometry(KyGeometry* geometry, KyShape* shape, const KyGroupMap* groups);
    void writePolyFaces(const KyPolyMesh* mesh, KyShape* shape, const KyGroupMap* groups);
    void writePatches(const KySubDMesh* mesh, KyShape* shape, const KyGroupMap* groups);
    void groupAndMaterial(int material, KyShape* shape, const QString& group);
    void index(int value)
    {
        // An int needs at most 11 characters, so the conversion cannot run out of room. It adds no
        // terminating zero, hence the explicit length.
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
        out.append(buffer, end - buffer);
    }

    // Writes one face corner in the form the options ask for: v, v/vt, v//vn or v/vt/vn. With
    // totals of 8 vertices, 4 UVs and 8 normals, local indices 0, 2 and 0 become 9/7/9.
    void corner(int vertex, int uv, int normal)
    {
        out.append(' ');
        index(vertexTotal + vertex + 1);
        if (writeVT) {
            out.append('/');
            index(uvTotal + uv + 1);
        }
        if (writeVN) {
            out.append(writeVT ? "/" : "//");
            index(normalTotal + normal + 1);
        }
    }
};

KyObjExporter::KyObjExporter()
    : KyExporter(QStringLiteral("obj"))
    , d(std::make_unique<Private>())
{
}

KyObjExporter::~KyObjExporter() = default;

KyFileIOFrame* KyObjExporter::getOptionsFrame() const
{
    // No page is offered here; getExportOptions() creates the page for its own dialog.
    return nullptr;
}

void KyObjExporter::getDefaultOptions(KyFileIOSettings& options) const
{
    options.setStringValue(QStringLiteral("Preset"), QStringLiteral("Cirrane (1 unit = 8ft)"));
    // Six significant digits turn the scale into the text "0.410105", a percentage that write()
    // divides by 100.
    options.setStringValue(QStringLiteral("Scale"), QString::number(0.41010501980781555, 'g', 6));
    options.setBoolValue(QStringLiteral("SwapYZ"), false);
    options.setBoolValue(QStringLiteral("IgnoreInvisible"), true);
    options.setBoolValue(QStringLiteral("WeldSeams"), false);
    options.setBoolValue(QStringLiteral("WriteO"), false);
    options.setBoolValue(QStringLiteral("WriteG"), true);
    options.setBoolValue(QStringLiteral("GroupNodes"), false);
    options.setBoolValue(QStringLiteral("GroupSurfaces"), false);
    options.setBoolValue(QStringLiteral("GroupSingle"), false);
    options.setBoolValue(QStringLiteral("GroupGeom"), true);
    options.setBoolValue(QStringLiteral("WriteVN"), false);
    options.setBoolValue(QStringLiteral("WriteVT"), true);
    options.setBoolValue(QStringLiteral("WriteUsemtl"), true);
    options.setBoolValue(QStringLiteral("WriteMtllib"), true);
    options.setBoolValue(QStringLiteral("CollectMaps"), false);
    options.setBoolValue(QStringLiteral("ConvertMaps"), false);
    options.setBoolValue(QStringLiteral("RemoveUnusedVerts"), false);
    options.setIntValue(QStringLiteral("RunSilent"), 0);
}

QString KyObjExporter::getDescription() const
{
    return QStringLiteral("Wavefront Object");
}

bool KyObjExporter::isFileExporter() const
{
    return true;
}

void KyObjExporter::Private::readOptions(const KyFileIOSettings& o)
{
    swapYZ = o.getBoolValue(QStringLiteral("SwapYZ"), false);
    ignoreInvisible = o.getBoolValue(QStringLiteral("IgnoreInvisible"), true);
    weldSeams = o.getBoolValue(QStringLiteral("WeldSeams"), false);
    writeO = o.getBoolValue(QStringLiteral("WriteO"), false);
    writeG = o.getBoolValue(QStringLiteral("WriteG"), true);
    // The first true key wins, in this order, so a record with several set still gives one naming.
    if (o.getBoolValue(QStringLiteral("GroupNodes"), false))
        groupMode = 1;
    else if (o.getBoolValue(QStringLiteral("GroupSurfaces"), false))
        groupMode = 2;
    else if (o.getBoolValue(QStringLiteral("GroupSingle"), false))
        groupMode = 3;
    else
        groupMode = 0;
    writeVN = o.getBoolValue(QStringLiteral("WriteVN"), false);
    writeVT = o.getBoolValue(QStringLiteral("WriteVT"), true);
    writeUsemtl = o.getBoolValue(QStringLiteral("WriteUsemtl"), true);
    writeMtllib = o.getBoolValue(QStringLiteral("WriteMtllib"), true);
    collectMaps = o.getBoolValue(QStringLiteral("CollectMaps"), false);
    convertMaps = o.getBoolValue(QStringLiteral("ConvertMaps"), false);
    // Converting implies collecting, so the maps are also counted and copied in write().
    if (convertMaps)
        collectMaps = true;
    removeUnusedVerts = o.getBoolValue(QStringLiteral("RemoveUnusedVerts"), false);
}

// Fills out either silently or from the dialog, and returns false only when the dialog is not
// accepted. The silent path leaves the stored level and UV choices untouched.
bool KyObjExporter::getExportOptions(KyFileIOSettings& out, const KyFileIOSettings& given)
{
    if (given.getIntValue(QStringLiteral("RunSilent"), 0) != 0) {
        // Defaults, then the saved record, then what the caller gave, key by key.
        getSavedOptions(out);
        // Walks the keys already in out, so a key that only the caller has is ignored. If the
        // saved Scale is 100 and the caller gives 1, the result is 1; a key the caller leaves out
        // keeps its saved value.
        for (int i = 0; i < out.getNumValues(); ++i) {
            const QString key = out.getKey(i);
            switch (out.getValueType(i)) {
            case KySettings::StringValue:
                out.setStringValue(key, given.getStringValue(key, out.getStringValue(key)));
                break;
            case KySettings::IntValue:
                out.setIntValue(key, given.getIntValue(key, out.getIntValue(key)));
                break;
            case KySettings::BoolValue:
                out.setBoolValue(key, given.getBoolValue(key, out.getBoolValue(key)));
                break;
            case KySettings::FloatValue:
                out.setFloatValue(key, float(given.getFloatValue(key, float(out.getFloatValue(key)))));
                break;
            }
        }
        return true;
    }
    auto* frame = new KyOBJExportFrame;
    // The dialog owns the page and deletes it with itself.
    KyFileIODlg dialog(frame);
    // The page's caption names the export; its label is the page's own name.
    dialog.setWindowTitle(frame->windowTitle());
    frame->setOptions(given);
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return false;
    // Defaults go in first, so a key the page does not set still has a value.
    getDefaultOptions(out);
    frame->getOptions(out);
    // Stored as 0 so that the saved record does not itself ask for a silent run.
    out.setIntValue(QStringLiteral("RunSilent"), 0);
    saveOptions(out);
    // Read while the dialog still exists, since the page is deleted with it on return.
    d->lodChoices = frame->getLodChoices(true);
    d->uvChoices = frame->getUvChoices(true);
    return true;
}

unsigned int KyObjExporter::write(const QString& filename, const KyFileIOSettings& options)
{
    KyFileIOSettings o;
    if (!getExportOptions(o, options))
        return kyObjCancelled;

    const QString scaleText = o.getStringValue(QStringLiteral("Scale"), QStringLiteral("0.41010502"));
    bool numeric = false;
    const double percent = scaleText.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(percent)) {
        if (kyApp)
            kyApp->warning(QStringLiteral("The OBJ export scale '%1' is not a number.").arg(scaleText));
        return kyObjBadOption;
    }
    d->scale = float(percent / 100.0);
    d->readOptions(o);
    // Each write starts afresh, so its first group and material statements are never lost.
    d->lastGroup.clear();
    d->currentMaterial.clear();
    d->lastMaterialIndex = 255;

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return kyObjCannotOpen;
    d->file = &file;
    d->out.clear();
    // Room for the flush size and the line that crosses it, kept from one flush to the next.
    d->out.reserve(kyObjFlushSize + 4096);
    // Declared outside the try block so that it lives until d->library is cleared further down,
    // whichever way the block ends.
    std::unique_ptr<KyObjMaterialLibrary> library;
    bool progress = false;
    unsigned int result = kyObjOk;
    try {
        library = std::make_unique<KyObjMaterialLibrary>();
        d->library = library.get();
        const QFileInfo info(filename);
        // The name the "mtllib" statement gives, one word of it.
        const QString libraryName =
            KyFileIO::changeFileExtension(KyFileIO::tokenName(info.fileName(), true), QStringLiteral("mtl"));
        // Set only when the library was really written, so the OBJ file names no library after a
        // failure. Such a failure warns but does not stop the geometry.
        bool haveLibrary = false;
        if (d->writeMtllib) {
            const QString libraryPath = info.path() + QLatin1Char('/') + libraryName;
            haveLibrary = library->write(libraryPath, d->collectMaps, d->convertMaps);
            if (!haveLibrary && kyApp) {
                const QString message = QStringLiteral("Failed to write material library: %1").arg(libraryPath);
                kyApp->warning(message);
                kyApp->statusLine(message, false);
            }
        }
        if (kyApp) {
            int steps = kyScene ? kyScene->getNumNodes() : 0;
            if (d->collectMaps)
                steps += library->getNumCollectedMaps();
            if (d->convertMaps)
                steps += library->getNumConvertedMaps();
            kyApp->startProgress(QStringLiteral("Writing OBJ file..."), steps, false);
            // Remembered so that finishProgress() is called only after a matching start, even if
            // an exception comes first.
            progress = true;
            if (d->collectMaps && library->getNumCollectedMaps() > 0) {
                kyApp->statusLine(QStringLiteral("Copying Maps..."));
                library->copyMaps();
            }
            if (d->convertMaps && library->getNumConvertedMaps() > 0) {
                kyApp->statusLine(QStringLiteral("Converting Opacity and Bump Maps..."));
                library->convertMaps();
            }
            kyApp->statusLine(QStringLiteral("Saving Geometry..."));
        }
        d->out.append("# Exported from KAV Studio ").append(KyApp::getVersionString().toLocal8Bit()).append('\n');
        if (haveLibrary)
            d->out.append("mtllib ").append(libraryName.toUtf8()).append('\n');
        d->writeNodes();
        // Whatever is left below the flush size must reach the file before the commit, or the end
        // of the export would be missing.
        d->flush(true);
        if (!file.commit())
            result = kyObjCannotOpen;
    } catch (...) {
        if (kyApp)
            kyApp->debug(QStringLiteral("Error in KyObjExporter::write()"));
        // Gives up the temporary file, so the target is not replaced by a partial export.
        file.cancelWriting();
        result = kyObjFailed;
    }
    // Both pointers refer to objects local to this call and must not outlive it.
    d->library = nullptr;
    d->file = nullptr;
    d->out.clear();
    if (progress && kyApp)
        kyApp->finishProgress();
    return result;
}

// Restarts the numbering and goes through the scene's nodes in list order. The skeleton is tested
// before visibility and geometry, because prepareFigure() receives the visibility option itself.
void KyObjExporter::Private::writeNodes()
{
    vertexTotal = 0;
    uvTotal = 0;
    normalTotal = 0;
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        // Bones get no entry of their own; the skeleton is handed over as one figure.
        if (qobject_cast<KyBone*>(node))
            continue;
        if (qobject_cast<KySkeleton*>(node)) {
            writeNode(node, true);
            continue;
        }
        KyObject* object = node->getObject();
        if ((node->isVisible() || !ignoreInvisible) && object && object->getCachedGeom()) {
            writeNode(node, false);
            if (kyApp)
                kyApp->stepProgress(1);
        }
    }
}

// Prepares one node or figure as a single mesh, writes its heading and geometry, and reports bad
// numbers once at the end.
void KyObjExporter::Private::writeNode(KyNode* node, bool figure)
{
    // Given up through release() in a destructor, so an exception thrown by flush() on the way
    // does not leak the mesh.
    auto* prepared = new KyExportMesh;
    struct Release
    {
        KyExportMesh* p;
        ~Release() { p->release(); }
    } release{prepared};
    // A later entry for the same node wins; entries whose node is gone name nothing.
    auto choiceOf = [node](const KyObjExportChoices& choices) {
        // Stays -1 when nothing was changed: chosen 2 over current 0 gives 2, while chosen 0 over
        // current 0 is passed over.
        int chosen = -1;
        for (const KyObjExportChoice& c : choices)
            if (c.node == node && c.chosen != c.current)
                chosen = c.chosen;
        return chosen;
    };
    const int lodLevel = choiceOf(lodChoices);
    const int uvSet = choiceOf(uvChoices);
    if (figure)
        prepared->prepareFigure(static_cast<KySkeleton*>(node), ignoreInvisible, weldSeams, lodLevel, uvSet);
    else
        prepared->prepareNode(node, ignoreInvisible, weldSeams, lodLevel, uvSet);
    // A comment keeps the name's blanks; an object statement reads one word.
    out.append(writeO ? "\no " : "\n# ").append(KyFileIO::tokenName(node->objectName(), writeO).toUtf8()).append('\n');
    // Holds one entry starting at face 0 of each kind, so any face gets the node's name. It has to
    // outlive the writeGeometry() call, which takes a plain pointer.
    std::unique_ptr<KyNodeGroupMap> single;
    const KyGroupMap* groups = prepared->getGroupMap();
    if (groupMode == 3) {
        single = std::make_unique<KyNodeGroupMap>(node->objectName());
        groups = single.get();
    }
    // Cleared for each node, so the warning names the node that really holds the bad values.
    nonFinite = false;
    writeGeometry(prepared->getGeometry(), prepared->getShape(), groups);
    if (nonFinite && kyApp)
        kyApp->warning(QStringLiteral("The node '%1' has positions, UV values or normals that are not numbers; "
                                      "they were written as 0.")
                           .arg(node->objectName()));
    flush(false);
}

// Writes positions, UVs and normals ahead of the faces that refer to them. Without a shape or
// geometry nothing is written and the totals stay put.
void KyObjExporter::Private::writeGeometry(KyGeometry* geometry, KyShape* shape, const KyGroupMap* groups)
{
    if (!shape || !geometry)
        return;
    // Declared outside the block because geometry may point to its mesh until the function ends.
    // Only polygon meshes are reduced; a subdivision mesh goes out as it is.
    KyTSharedPointer<KyPolyMeshMapper> mapper;
    if (removeUnusedVerts) {
        if (auto* poly = qobject_cast<KyPolyMesh*>(geometry)) {
            mapper = new KyPolyMeshMapper(*poly);
            mapper->removeUnreferencedVertices();
            geometry = mapper.getPointer();
        }
    }
    const int numVerts = geometry->getNumVertices();
    const KyPnt3* points = geometry->getVerticesPtr();
    for (int i = 0; i < numVerts; ++i) {
        out.append('v');
        // Only positions are scaled; normals go through triple() with their length unchanged.
        triple(points[i].x * scale, points[i].y * scale, points[i].z * scale);
        flush(false);
    }
    // Counts only lines really written, so uvTotal matches the file even when UVs are off or the
    // map is not of two floats per value.
    int numUVs = 0;
    KyMap* uvs = geometry->getUVs();
    if (writeVT && uvs && uvs->getType() == KyMap::FLOAT2_MAP) {
        numUVs = uvs->getNumValues();
        const float* uv = uvs->getPnt2ArrayPtr();
        // Two floats per value: UV 3 is read from elements 6 and 7.
        for (int i = 0; i < numUVs; ++i) {
            out.append("vt ");
            number(uv[2 * i]);
            out.append(' ');
            number(uv[2 * i + 1]);
            out.append('\n');
            flush(false);
        }
    }
    // Left at 0 when normals are off or absent, which keeps normalTotal in step with the "vn"
    // lines.
    int numNormals = 0;
    auto writeNormals = [&](const float* n, int count) {
        if (!writeVN || !n)
            return;
        numNormals = count;
        for (int i = 0; i < count; ++i) {
            out.append("vn");
            triple(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
            flush(false);
        }
    };
    // The same index can mean another material on the next shape, so the first face must look its
    // name up again. The name itself is kept, and an unchanged one gives no new "usemtl".
    lastMaterialIndex = 255;
    if (auto* poly = qobject_cast<KyPolyMesh*>(geometry)) {
        writeNormals(poly->getNormalsPtr(), poly->getNumNormals());
        writePolyFaces(poly, shape, groups);
    } else if (auto* subd = qobject_cast<KySubDMesh*>(geometry)) {
        // The cast relies on each normal being three floats in a row, as writeNormals() reads
        // them.
        writeNormals(reinterpret_cast<const float*>(subd->getNormalsPtr()), subd->getNumNormals());
        writePatches(subd, shape, groups);
    }
    // Raised only after the faces, because corner() needs the totals from before this mesh. After
    // a first node of 8 vertices, the next node's vertex 0 is written as 9.
    vertexTotal += numVerts;
    uvTotal += numUVs;
    normalTotal += numNormals;
}

void KyObjExporter::Private::writePolyFaces(const KyPolyMesh* mesh, KyShape* shape, const KyGroupMap* groups)
{
    // The vertex index serves as the normal index too, since a polygon mesh is written with its
    // normals numbered like its vertices.
    auto face = [&](const KyHalfEdge* corners, int count) {
        out.append('f');
        for (int c = 0; c < count; ++c)
            corner(corners[c].vertIdx, corners[c].uvwIdx, corners[c].vertIdx);
        out.append('\n');
        flush(false);
    };
    const KyTriangle* tris = mesh->getTrisPtr();
    // The face index restarts for triangles, quads and polygons, matching the separate counts the
    // group map keeps for each kind.
    for (int k = 0, n = mesh->getNumTris(); k < n; ++k) {
        groupAndMaterial(tris[k].material, shape, groups->getTriGroup(k));
        face(tris[k].edges, 3);
    }
    const KyQuad* quads = mesh->getQuadsPtr();
    for (int k = 0, n = mesh->getNumQuads(); k < n; ++k) {
        groupAndMaterial(quads[k].material, shape, groups->getQuadGroup(k));
        face(quads[k].edges, 4);
    }
    const KyPolygon* polys = mesh->getPolysPtr();
    for (int k = 0, n = mesh->getNumPolys(); k < n; ++k) {
        groupAndMaterial(polys[k].material, shape, groups->getPolyGroup(k));
        face(polys[k].edges, polys[k].numEdges);
    }
}

void KyObjExporter::Private::writePatches(const KySubDMesh* mesh, KyShape* shape, const KyGroupMap* groups)
{
    const KySubDPatch* patches = mesh->getPatchesPtr();
    for (int k = 0, n = mesh->getNumPatches(); k < n; ++k) {
        const KySubDPatch& p = patches[k];
        groupAndMaterial(p.material, shape, groups->getPatchGroup(k));
        out.append('f');
        // A fourth vertex equal to the third marks a triangle: {4, 5, 6, 6} gives three corners
        // and {4, 5, 6, 7} four. Unlike polygon faces, patches carry their own normal index for
        // each corner.
        const int corners = p.verts[3] != p.verts[2] ? 4 : 3;
        for (int c = 0; c < corners; ++c)
            corner(p.verts[c], p.uvs[c], p.normals[c]);
        out.append('\n');
        flush(false);
    }
}

// Called before each face, and writes a "g" or "usemtl" line only when the name differs from the
// last. Faces with materials named Skin, Skin and Lips give "usemtl" before the first and third.
void KyObjExporter::Private::groupAndMaterial(int material, KyShape* shape, const QString& group)
{
    // Copied before the lookup below changes it. Names are compared rather than indices, so two
    // indices with the same material name give one statement.
    const QString previous = currentMaterial;
    if (material != lastMaterialIndex) {
        lastMaterialIndex = material;
        currentMaterial = library ? library->getMaterialName(shape->getMaterial(material)) : QString();
    }
    // Has to follow the material lookup, since surface naming uses this face's material and not
    // the previous one's.
    const QString name = groupMode == 2 ? currentMaterial : group;
    if (writeG && name != lastGroup) {
        lastGroup = name;
        // A group statement reads every word as a group of its own.
        out.append("g ").append(KyFileIO::tokenName(name, true).toUtf8()).append('\n');
    }
    if (writeUsemtl && currentMaterial != previous)
        out.append("usemtl ").append(currentMaterial.toUtf8()).append('\n');
}
