// The Poser importer's node bodies: what the lines of an actor's, prop's, light's or camera's block
// do to its node (place in the hierarchy, bone vectors, geometry, materials, visibility, light
// kind, warp-field wiring), the alternate-geometry block, and the caches through which one import
// reads each referenced geometry and binary morph file once.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyobjimporter.h"
#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3binmorph.h"
#include "kypz3geomitem.h"
#include "kypz3inputfile.h"
#include "kypz3new.h"
#include "kypz3nodeitem.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kynaturalspline.h"
#include "base/kytextcodec.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "fileio/kyreadoptionsdata.h"
#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyerclink.h"
#include "properties/kyproperty.h"
#include "properties/kyskeletonproperty.h"
#include "render/kydefaultmaterial.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kygeometry.h"
#include "shapes/kypolyshape.h"
#include "shapes/kyshape.h"

#include <memory>

namespace {


// Reads tokens 1 to 3, so the caller must have checked for at least four tokens.
KyVec3 kyPz3Point(char** tokens)
{
    return KyVec3(parseWatchedFloat(tokens[1], kyPz3Units), parseWatchedFloat(tokens[2], kyPz3Units),
                  parseWatchedFloat(tokens[3], kyPz3Units));
}

} // namespace

// Handles one line of a node's block by its first word. Words that open an inner block only set
// m_mode, which decides how the lines after them are read. Returning false reports a failure;
// unknown words return true, so a file with unfamiliar lines still loads.
bool KyPZ3Importer::parseNodeBody(char** tokens, int count)
{
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "name") == 0) {
        // The label comes from the channels.
        if (count < 2)
            reportWarning(tr("No name specified"));
        return true;
    }
    if (qstrcmp(keyword, "parent") == 0 || qstrcmp(keyword, "nonInkyParent") == 0) {
        if (count < 2) {
            reportError(tr("No actor part was specified"));
            return false;
        }
        parseParent(tokens, count);
        return true;
    }
    if (qstrcmp(keyword, "smartparent") == 0) {
        parseSmartParent(tokens, count);
        return true;
    }
    if (qstrcmp(keyword, "origin") == 0 || qstrcmp(keyword, "endPoint") == 0) {
        const bool origin = keyword[0] == 'o';
        if (!m_curNode)
            qDebug(origin ? "NULL m_curNode for origin" : "NULL m_curNode for endPoint");
        if (count < 4) {
            reportError(origin ? tr("Insufficient arguments for origin") : tr("Insufficient arguments for endPoint"));
            return false;
        }
        // The point is only recorded here. The node receives it at the "orientation" line, so
        // origin and endPoint have to come before that line to take effect.
        if (m_curNode) {
            KyPz3NodeItem* item = getNodeItem(m_curNode);
            (origin ? item->origin : item->endPoint) = kyPz3Point(tokens);
        }
        return true;
    }
    if (qstrcmp(keyword, "orientation") == 0) {
        if (!m_curNode)
            qDebug("NULL m_curNode for orientation");
        if (count < 4) {
            reportError(tr("Insufficient arguments"));
            return false;
        }
        if (!m_curNode)
            return true;
        // A pose moves only what its figure file set up.
        KyPz3NodeItem* item = m_isPoseFile ? findNodeItem(m_curNode) : getNodeItem(m_curNode);
        // In a pose file a node without a record is left alone. In other files getNodeItem
        // supplies the record.
        if (!item)
            return true;
        // Only bones take their angles from the file; other nodes keep zero angles and so get no
        // rotation of their own.
        KyVec3 angles(0.0f, 0.0f, 0.0f);
        if (qobject_cast<KyBone*>(m_curNode))
            angles = KyVec3(parseWatchedFloat(tokens[1]), parseWatchedFloat(tokens[2]), parseWatchedFloat(tokens[3]));
        // The file gives degrees while the rotation is built from radians: 90 becomes about 1.571.
        angles = angles * kyPz3DegreesToRadians;
        item->orientation = KyQuat(KyRotationOrder(KyRotationOrder::XYZ), angles);
        // Origin and end point are applied together with the orientation, from the record the
        // earlier lines filled.
        m_curNode->setOrigin(item->origin);
        m_curNode->setOrientation(item->orientation);
        m_curNode->setEndPoint(item->endPoint);
        return true;
    }
    if (qstrcmp(keyword, "geomCustom") == 0)
        return parseGeomCustom();
    if (qstrcmp(keyword, "geomHandlerGeom") == 0)
        return parseGeomHandlerGeom(tokens, count);
    if (qstrcmp(keyword, "alternateGeom") == 0) {
        if (!m_curFigure)
            qDebug("NULL object for alternateGeom");
        // Cleared so that an alternate geometry without a "name" line does not take the name of
        // the one before.
        m_altGeomName.clear();
        m_mode = AltGeom;
        return true;
    }
    if (qstrcmp(keyword, "objFileGeom") == 0)
        return parseObjFileGeom(tokens, count);
    if (qstrcmp(keyword, "material") == 0)
        return parseNodeMaterial(tokens, count);
    if (qstrcmp(keyword, "conformingTarget") == 0) {
        if (count < 2) {
            reportError(tr("No conforming target was specified"));
            return false;
        }
        if (!m_curFigure) {
            qDebug("NULL object for conformingTarget on line %d", m_file ? m_file->lineNumber : 0);
            return true;
        }
        if (auto* figure = qobject_cast<KySkeleton*>(m_curFigure)) {
            QString name = joinTokens(tokens, 1, count);
            // The figure index at the end of the name alone picks the figure to follow; the rest
            // of the name is not looked at. An index without a figure leaves the follow control
            // unchanged.
            if (KySkeleton* followed = getFigure(splitFigureIndex(name), false))
                figure->getFollowControl()->setValue(followed);
        }
        return true;
    }
    if (qstrcmp(keyword, "bend") == 0) {
        if (count < 2) {
            reportError(tr("No bend type was specified"));
            return false;
        }
        if (KyPoserJoint* joint = getPoserJoint(m_curNode)) {
            const int bend = parseInt(tokens[1]) != 0 ? 1 : 0;
            // A pose changes the current value, while other files set the default the joint
            // returns to.
            if (m_isPoseFile)
                joint->getBendControl()->setValue(bend);
            else
                joint->getBendControl()->setDefaultValue(bend);
        }
        return true;
    }
    if (qstrcmp(keyword, "castsShadow") == 0) {
        if (count < 2) {
            reportError(tr("No shadow casting value was specified"));
            return false;
        }
        if (m_curNode)
            m_curNode->getShadowControl()->setDefaultValue(parseInt(tokens[1]) != 0 ? 1 : 0);
        return true;
    }
    if (qstrcmp(keyword, "lightType") == 0) {
        if (!m_curNode)
            qDebug("NULL light for lightType");
        if (count < 2) {
            reportError(tr("No light type identifier was specified"));
            return false;
        }
        // Type 1 turns the light into a spot light, and changeLightType then replaces m_curNode.
        // Other types leave the light as it is.
        if (parseInt(tokens[1]) == 1 && qobject_cast<KyLight*>(m_curNode))
            changeLightType();
        return true;
    }
    if (qstrcmp(keyword, "channels") == 0) {
        m_mode = Channels;
        return true;
    }
    if (qstrcmp(keyword, "on") == 0) {
        // Figures are left out, so the line has no effect on a skeleton's visibility.
        if (m_curNode && !qobject_cast<KySkeleton*>(m_curNode))
            m_curNode->getVisibilityControl()->setDefaultValue(1);
        return true;
    }
    if (qstrcmp(keyword, "off") == 0) {
        // Lights are left out as well as figures, although "on" does apply to lights: an "off"
        // line does not change a light's visibility.
        if (m_curNode && !qobject_cast<KySkeleton*>(m_curNode) && !qobject_cast<KyLight*>(m_curNode))
            m_curNode->getVisibilityControl()->setDefaultValue(0);
        return true;
    }
    if (qstrcmp(keyword, "hidden") == 0) {
        if (count < 2) {
            reportError(tr("Insufficient Arguments"));
            return false;
        }
        if (m_curNode) {
            const bool hidden = parseInt(tokens[1]) != 0;
            m_curNode->setHidden(hidden);
            // Hiding a node also makes it unselectable by default. The reverse does not hold:
            // "hidden 0" shows the node but leaves selectability as it was.
            if (hidden)
                m_curNode->getSelectabilityControl()->setDefaultValue(0);
        }
        return true;
    }
    if (qstrcmp(keyword, "deformTarget") == 0) {
        parseDeformTarget(tokens, count);
        return true;
    }
    // Both lines look up a prop by name among the scene items, so that prop must have been
    // recorded before this line is read. Outside a warp field's block they do nothing.
    if (qstrcmp(keyword, "baseProp") == 0 || qstrcmp(keyword, "addZone") == 0) {
        auto* field = qobject_cast<KyWarpField*>(m_curNode);
        if (!field)
            return true;
        const bool base = keyword[0] == 'b';
        QString name = joinTokens(tokens, 1, count);
        splitFigureIndex(name);
        // Names need not be unique, so the loop does not stop at the first match. An item of the
        // right name but the wrong kind is passed over by the cast.
        for (int i = 0; i < m_sceneItems.count(); ++i) {
            const KyPz3SceneItem& item = m_sceneItems.at(i);
            if (item.name != name)
                continue;
            if (auto* baseNode = base ? qobject_cast<KyWarpFieldBase*>(item.node) : nullptr)
                field->setBase(baseNode);
            else if (auto* zone = base ? nullptr : qobject_cast<KyWarpFieldZone*>(item.node))
                field->setZone(zone);
        }
        return true;
    }
    if (qstrcmp(keyword, "transformPerVertex") == 0 || qstrcmp(keyword, "buildSphere") == 0
        || qstrcmp(keyword, "endFalloffCurve") == 0)
        return true;
    if (qstrcmp(keyword, "newFalloffCurve") == 0) {
        // Empties the spline, so the "falloffCpt" lines after it build the curve from nothing
        // instead of adding to the points already there.
        if (auto* zone = qobject_cast<KyWarpFieldZone*>(m_curNode))
            zone->getSpline()->clear();
        return true;
    }
    if (qstrcmp(keyword, "falloffCpt") == 0) {
        auto* zone = qobject_cast<KyWarpFieldZone*>(m_curNode);
        // A point needs both its numbers; a shorter line is dropped without a message.
        if (zone && count >= 3)
            zone->getSpline()->insertPoint(parseWatchedFloat(tokens[1]), parseWatchedFloat(tokens[2]));
        return true;
    }
    if (qstrcmp(keyword, "deformerProp") == 0) {
        // The counterpart of "baseProp", read in the base's block: here the base looks for its
        // field, which must already be among the scene items.
        auto* base = qobject_cast<KyWarpFieldBase*>(m_curNode);
        if (!base)
            return true;
        // The whole rest of the line: no figure index is cut off.
        const QString name = joinTokens(tokens, 1, count);
        for (int i = 0; i < m_sceneItems.count(); ++i) {
            const KyPz3SceneItem& item = m_sceneItems.at(i);
            auto* field = item.name == name ? qobject_cast<KyWarpField*>(item.node) : nullptr;
            if (!field)
                continue;
            // Unlike "baseProp", which only sets the link, this also makes the field a child of
            // the base.
            base->addNodeChild(field, false);
            field->setBase(base);
        }
        return true;
    }
    if (qstrcmp(keyword, "subdivision") == 0) {
        // A missing level counts as 0, and 0 makes no request. For other nodes than bones the
        // level is only noted in m_subdRequests; the mesh is not touched here.
        const int level = count > 1 ? parseInt(tokens[1]) : 0;
        if (level != 0 && m_curNode && !qobject_cast<KyBone*>(m_curNode))
            m_subdRequests.append(KyPz3SubDNode{m_curNode, level});
        return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

void KyPZ3Importer::parseParent(char** tokens, int count)
{
    if (!m_curNode)
        return;
    // The full name is kept beside the shortened one, because a warp-field node may be parented to
    // a prop whose own name ends like a figure index.
    QString name = joinTokens(tokens, 1, count);
    const QString full = name;
    const int figureIndex = splitFigureIndex(name);
    KyNode* parent = nullptr;
    if (name == QLatin1String("UNIVERSE")) {
        // Only hair goes onto the head of the figure it is loaded for.
        if (m_fileKind != HairFile)
            return;
        // Without a selected figure, or without a bone called "head", the parent stays null and
        // the hair stays where it is.
        KySkeleton* figure = getSelectedFigure();
        parent = figure ? figure->findBone(QStringLiteral("head")) : nullptr;
    } else {
        const KyPz3SceneItem* figureItem = m_sceneItems.findFigure(figureIndex);
        KyNode* figure = figureItem ? figureItem->node : nullptr;
        // Warp-field nodes get the longer search: the short and then the full name below the
        // figure, then a scene item under either name, then one under the short name. Other nodes
        // are looked up by the short name only.
        if (isWarpFieldNode(m_curNode)) {
            if (figure) {
                parent = figure->findNodeChild(name, true);
                if (!parent)
                    parent = figure->findNodeChild(full, true);
            }
            if (!parent) {
                if (const KyPz3SceneItem* first = m_sceneItems.findByEitherKey(name, full))
                    parent = first->node;
            }
            if (!parent) {
                if (const KyPz3SceneItem* last = m_sceneItems.findByKey(name, true))
                    parent = last->node;
            }
        } else {
            parent = figure ? figure->findNodeChild(name, true) : nullptr;
            if (!parent) {
                if (const KyPz3SceneItem* last = m_sceneItems.findByKey(name, true))
                    parent = last->node;
            }
        }
    }
    // A parent that is not found is no error; the node keeps its present place.
    if (!parent)
        return;
    // No node is put below itself. Checked before the node leaves its present parent, so that a
    // refused line leaves it where it was.
    for (const KyNode* walk = parent; walk; walk = walk->getNodeParent()) {
        // The walk starts at the new parent itself, so it refuses both a node named as its own
        // parent and one of its descendants. Either would close a loop in the hierarchy.
        if (walk == m_curNode)
            return;
    }
    // Taken out of the old parent before it is added to the new one, so the node is not listed
    // under two parents.
    if (KyNode* present = m_curNode->getNodeParent())
        present->removeNodeChild(m_curNode, false);
    parent->addNodeChild(m_curNode, false);
}

void KyPZ3Importer::parseSmartParent(char** tokens, int count)
{
    QString name = joinTokens(tokens, 1, count);
    splitFigureIndex(name);
    KyNode* smartParent = nullptr;
    // Props are searched before the figure, so a prop with the same name as a bone wins.
    if (const KyPz3SceneItem* item = m_sceneItems.findProp(name, true))
        smartParent = item->node;
    if (!smartParent) {
        if (KySkeleton* figure = getSelectedFigure()) {
            // "BODY" and the figure's own name both stand for the figure itself; other names are
            // looked for below it.
            if (name == QLatin1String("BODY") || figure->objectName() == name)
                smartParent = figure;
            else
                smartParent = figure->findNodeChild(name, true);
        }
    }
    // Only remembered in the node's record; the hierarchy does not change here. parseDeformTarget
    // later asks whether it is set.
    if (smartParent && m_curNode)
        getNodeItem(m_curNode)->smartParent = smartParent;
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool KyPZ3Importer::parseGeomCustom()
{
    if (!m_curNode || !m_file)
        return true;
    // May be null. The shape is still made then, and only the recording of its materials is left
    // out.
    KyPz3SceneItem* item = findSceneItem(m_curFigure);
    KyObject* object = m_curNode->getObject();
    if (!object) {
        object = kyPz3New<KyObject>();
        m_curNode->setObject(object);
    }
    KyFileIOSettings options;
    KyPz3GeomItem::setReadOptions(options);
    KyShape* shape = nullptr;
    auto reader = std::make_unique<KyObjImporter>();
    // The mesh stands inside the file being parsed, so the reader gets the open file and the
    // current line number instead of a path.
    reader->readObj(m_file, &shape, m_file->lineNumber, options);
    // No shape means the mesh could not be read, and the failure is passed to the caller. An
    // object made above stays on the node.
    if (!shape)
        return false;
    KyReadOptionsData::record(shape, *reader, options);
    const KyGeometry* geometry = shape->getGeometry();
    // The name joins the node's name and the vertex count: a node "box" with 8 vertices gives
    // "box_8". Without a geometry the count is 0.
    const QByteArray name =
        QStringLiteral("%1_%2").arg(m_curNode->objectName()).arg(geometry ? geometry->getNumVertices() : 0).toUtf8();
    shape->setName(name.constData());
    object->setName(name.constData());
    if (item) {
        // The figure's item holds a reference to each of the new materials beside the one the
        // shape has.
        for (int i = 0; i < shape->getNumMaterials(); ++i)
            item->materials.append(KyTSharedPointer<KyMaterial>(shape->getMaterial(i)));
    }
    shape->setLabel(m_curNode->objectName());
    object->addShape(shape, -1);
    return true;
}

bool KyPZ3Importer::parseGeomHandlerGeom(char** tokens, int count)
{
    if (!m_curFigure)
        return true;
    if (count < 3) {
        reportError(tr("Insufficient arguments"));
        return false;
    }
    // m_figureGeom must have been set by an earlier line; without it there is no mesh to take the
    // group from, and the line is skipped.
    if (!m_curNode || !m_figureGeom)
        return true;
    KyPz3SceneItem* item = findSceneItem(m_curFigure);
    if (!item) {
        error(tr("No item found for geomHandlerGeom."));
        return false;
    }
    // The third token is the group name, and createGroupShape puts that group's part of the
    // figure's mesh onto the current node.
    m_figureGeom->createGroupShape(m_curNode, KyTextCodec::decode(tokens[2]), item);
    return true;
}

bool KyPZ3Importer::parseObjFileGeom(char** tokens, int count)
{
    if (!m_curFigure)
        return true;
    if (count < 4) {
        reportError(tr("No filename was specified"));
        return false;
    }
    // The file name starts at the fourth token and may contain spaces, so the rest of the line is
    // joined.
    const QString file = joinTokens(tokens, 3, count);
    QString resolved;
    // An unresolved name is kept as written, so that the source record below still says which file
    // was meant.
    if (!resolveGeometryPath(file, resolved, true))
        resolved = file;
    // Recorded once per node, so a second "objFileGeom" line does not replace the first. This
    // comes before the exit for warp-field nodes, which therefore get the record too.
    if (m_curNode && !m_curNode->findDataItem(QStringLiteral("GeomSourceFileData"))) {
        auto* data = kyPz3New<KyGeomSourceFileData>(resolved, QString());
        m_curNode->addDataItem(data);
    }
    // Deformer props have no shape.
    if (!m_curNode || isWarpFieldNode(m_curNode))
        return true;
    KyPz3SceneItem* item = findSceneItem(m_curFigure);
    if (!item) {
        error(tr("No item found for objFileGeom."));
        return false;
    }
    KyPz3GeomItem* geometry = getGeometry(file);
    // An unresolved file leaves the node without this shape, but the import goes on.
    if (!geometry)
        return true;
    geometry->createShape(m_curNode, item, m_curNode->objectName());
    // Outside bones the object is named after the file and its vertex count, for example "box_8"
    // for a box.obj with 8 vertices.
    if (!qobject_cast<KyBone*>(m_curNode)) {
        QString path = file;
        // Colons separate folders in some files: ":Runtime:box.obj" becomes "/Runtime/box.obj". A
        // path with a backslash is left alone, which keeps the colon of a drive letter as in
        // "C:\box.obj".
        if (!path.contains(QLatin1Char('\\')))
            path.replace(QLatin1Char(':'), QLatin1Char('/'));
        const KyGeometry* source = geometry->shape ? geometry->shape->getGeometry() : nullptr;
        if (KyObject* object = m_curNode->getObject()) {
            object->setName(QStringLiteral("%1_%2")
                                .arg(getBaseFileName(path))
                                .arg(source ? source->getNumVertices() : 0)
                                .toUtf8()
                                .constData());
        }
    }
    return true;
}

KyPz3GeomItem* KyPZ3Importer::getGeometry(const QString& fileName)
{
    QString resolved;
    if (!resolveGeometryPath(fileName, resolved, true))
        return nullptr;
    // The resolved path is the key, so different spellings that lead to the same file share one
    // item.
    if (KyPz3GeomItem* cached = m_geomByPath.value(resolved))
        return cached;
    auto* item = kyPz3New<KyPz3GeomItem>();
    // Entered into the cache before loading, so a load that fails is found there as well.
    m_geomItems.emplace_back(item);
    m_geomByPath.insert(resolved, item);
    if (kyApp)
        kyApp->startProgress(tr("Importing %1 ...").arg(m_fileName), 0, false);
    try {
        // Exceptions stop here: the progress started above must be finished on every way out, and
        // one bad mesh should not end the import.
        item->load(resolved);
    } catch (...) {
        // The item stays, with what was read, so the file is not read again.
        qDebug("Error in KyPZ3Importer::getGeometry()");
    }
    if (kyApp)
        kyApp->finishProgress();
    return item;
}

// Works like getGeometry, with the resolved path as the key, but only creates the item. The deltas
// are asked for later, by loadDeltas in readTargetGeom. Null means the path could not be resolved.
KyPz3BinMorph* KyPZ3Importer::getBinaryMorphFile(const QString& fileName)
{
    QString resolved;
    if (!resolveRuntimePath(fileName, resolved, true))
        return nullptr;
    if (KyPz3BinMorph* cached = m_binMorphByPath.value(resolved))
        return cached;
    auto* item = kyPz3New<KyPz3BinMorph>(resolved);
    m_binMorphs.emplace_back(item);
    m_binMorphByPath.insert(resolved, item);
    return item;
}

// Reads the lines inside an "alternateGeom" block. The "name" line has to come before "objFile",
// because the shape gets its label and applyGenitalsOff its condition from the stored name.
bool KyPZ3Importer::parseAltGeom(char** tokens, int count)
{
    if (!m_curNode)
        qDebug("NULL m_curNode for parseAltGeom");
    if (qstrcmp(tokens[0], "name") == 0) {
        if (count < 2) {
            reportError(tr("No name was specified for altGeom"));
            return false;
        }
        m_altGeomName = joinTokens(tokens, 1, count);
        return true;
    }
    if (qstrcmp(tokens[0], "objFile") == 0) {
        if (count < 3) {
            reportError(tr("No OBJ file was specified for altGeom"));
            return false;
        }
        if (!m_curNode)
            return true;
        // This also changes the mesh that later "geomHandlerGeom" lines draw from. If the file
        // cannot be resolved the member becomes null, and those lines then do nothing.
        m_figureGeom = getGeometry(joinTokens(tokens, 2, count));
        if (m_figureGeom)
            m_figureGeom->createShape(m_curNode, findSceneItem(m_curFigure), m_altGeomName);
        applyGenitalsOff();
    }
    return true;
}

// Needs a current node, which parseAltGeom has checked. For the one geometry name it knows, it
// gives the genital bone an empty second shape and ties that bone's choice of shape to the
// actor's.
void KyPZ3Importer::applyGenitalsOff()
{
    if (m_altGeomName != QLatin1String("Genitals Off"))
        return;
    KySkeleton* skeleton = m_curNode->getSkeleton();
    KyBone* genital = skeleton ? skeleton->findBone(QStringLiteral("genital")) : nullptr;
    const KyObject* actorObject = m_curNode->getObject();
    KyObject* genitalObject = genital ? genital->getObject() : nullptr;
    // Both objects are needed, one to drive the link and one to follow it. The test comes before
    // anything is created, so a figure without them is left unchanged.
    if (!genitalObject || !actorObject)
        return;
    // Nothing is added to this shape, so the bone shows no surface while it is chosen.
    auto* empty = kyPz3New<KyPolyShape>();
    empty->setName("genital_0");
    empty->setLabel(QStringLiteral("Genitals Off"));
    genitalObject->addShape(empty, -1);
    // Switching the actor to its alternate geometry switches the genital bone to the empty one.
    auto* link = kyPz3New<KyERCLink>(actorObject->getGeometryControl(), 1.0, 0.0);
    link->setName("Genitals Off Link");
    KyEnumProperty* control = genitalObject->getGeometryControl();
    // The control now follows the actor's geometry control, so it is hidden and not offered as a
    // separate choice.
    control->insertController(link, -1);
    control->setHidden(true);
}

// ---------------------------------------------------------------------------------------------
// Materials and light kinds

bool KyPZ3Importer::parseNodeMaterial(char** tokens, int count)
{
    if (!m_curNode)
        return true;
    if (count < 2) {
        reportError(tr("No material name was specified"));
        return false;
    }
    const QString name = KyTextCodec::decode(tokens[1]);
    // Cleared first, so that when no material is found the mode becomes Ignore and the block's
    // lines do not change the material read before.
    m_material = nullptr;
    if (!qobject_cast<KyBone*>(m_curNode)) {
        // Other nodes use the material of their figure, so the block's lines change it for
        // whatever else shares it.
        const KyTSharedPointer<KyMaterial> material = getMaterial(m_curFigure, name);
        m_material = qobject_cast<KyDefaultMaterial*>(material.getPointer());
        m_mode = m_material ? MaterialBlock : Ignore;
        return true;
    }
    // A bone's own material, apart from the one its figure shares.
    KyObject* object = m_curNode->getObject();
    // Goes through all shapes of the bone, since its alternate geometries can use the same
    // material name. Shapes without that name stay untouched.
    for (int i = 0; object && i < object->getNumShapes(); ++i) {
        KyShape* shape = object->getShape(i);
        KyMaterial* old = shape ? shape->findMaterial(name) : nullptr;
        if (!old)
            continue;
        // Made at the first shape that has the name and then used for the others, so one block
        // sets the material for all of them.
        if (!m_material) {
            m_material = kyPz3New<KyDefaultMaterial>();
            m_material->setName(name.toUtf8().constData());
        }
        // The shape keeps the new material alive from here on.
        const KyTSharedPointer<KyMaterial> keep(m_material);
        shape->replaceMaterial(old, m_material);
    }
    m_mode = m_material ? MaterialBlock : Ignore;
    return true;
}

// Puts a spot light in the place of the current light, whose kind cannot be changed in place. The
// caller must have checked that m_curNode is a KyLight, as the cast is not tested here.
void KyPZ3Importer::changeLightType()
{
    auto* old = qobject_cast<KyLight*>(m_curNode);
    auto* spot = kyPz3New<KySpotLight>();
    spot->setName(old->objectName().toUtf8().constData());
    kyScene->addNode(spot);
    // The spot light takes over the old light's position, so the order of m_lights stays the same.
    const qsizetype at = m_lights.indexOf(old);
    if (at >= 0)
        m_lights[at] = spot;

    // What the import recorded of the old light moves to the spot light or goes, so that nothing
    // it does later reaches the old one.
    if (auto found = m_nodeItemByNode.find(old); found != m_nodeItemByNode.end()) {
        // The same record moves to the new key, so the origin, end point and orientation already
        // read are kept. The old key has to go, or a search for the old light would still find it.
        KyPz3NodeItem* item = found.value();
        m_nodeItemByNode.erase(found);
        item->node = spot;
        m_nodeItemByNode.insert(spot, item);
    }
    // Runs from the end because removeAt shifts the entries behind the removed one: taking out
    // entry 3 leaves 0 to 2, which are still to be visited, where they are.
    for (qsizetype i = m_channelNames.size() - 1; i >= 0; --i) {
        const KyProperty* property = m_channelNames.at(i).property;
        if (!property || property->getOwner() == old)
            m_channelNames.removeAt(i);
    }
    // The label passes to the spot light only if the old light held it. If another node holds it,
    // that entry stays and noteLabel deals with the new light.
    if (m_labels.value(old->getLabel()) == old)
        m_labels.insert(old->getLabel(), spot);
    else
        noteLabel(spot);

    // An open undo step keeps the old light. Without one, removing would delete it: it goes
    // once the import is over and nothing of the import can reach it any more.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyScene->removeNode(old);
    else
        m_replacedLights.append(old);
    // The remaining lines of the block now apply to the spot light, so callers must not keep using
    // an earlier copy of m_curNode.
    m_curNode = spot;
}
