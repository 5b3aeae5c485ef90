// The Poser importer's outermost level: the keywords that name the figure resource and the binary
// morph file and open the blocks of figures, actors, props, lights and cameras, the version and
// document blocks, and the cameras and lights those blocks find or make.
#include "kypz3importer.h"

#include "kyparsefloat.h"
#include "kypz3geomitem.h"
#include "kypz3keyword.h"
#include "kypz3new.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"

#include <iterator>

namespace {

// The viewports' own cameras, which a file can only point a view at, in the order of their
// camera types: the side view is the left one.
const char* const kyPz3ViewCameraNames[] = {"FRONT_CAMERA", "BACK_CAMERA", "SIDE_CAMERA",
                                            "RIGHT_CAMERA", "TOP_CAMERA",  "BOTTOM_CAMERA"};

// The camera type a view-camera name stands for; -1 for any other name.
int kyPz3ViewCameraType(const QString& name)
{
    // The position in the name table is the camera type itself, so "SIDE_CAMERA" gives 2.
    // parseDoc() hands that number to getViewCameraOfType(), which is why the names must not be
    // reordered.
    for (int type = 0; type < int(std::size(kyPz3ViewCameraNames)); ++type) {
        if (name == QLatin1String(kyPz3ViewCameraNames[type]))
            return type;
    }
    return -1;
}

bool kyPz3IsViewCameraName(const QString& name)
{
    return kyPz3ViewCameraType(name) >= 0;
}

// The part of a figure that a follow camera looks at, or empty for other cameras.
QString kyPz3FollowedPart(const QString& camera)
{
    // The parts returned here are bone names, which fixUpCameras() passes to findBone().
    if (camera == QLatin1String("FACE_CAMERA"))
        return QStringLiteral("head");
    if (camera == QLatin1String("RHAND_CAMERA"))
        return QStringLiteral("rHand");
    if (camera == QLatin1String("LHAND_CAMERA"))
        return QStringLiteral("lHand");
    if (camera == QLatin1String("POSE_CAMERA"))
        return QStringLiteral("hip");
    return QString();
}

} // namespace

// The node count is taken before the line is handled, because the line itself may add a node.
// noteItemBlock() gets that earlier count and is called only when the line has led into a node's
// body.
bool KyPZ3Importer::parseTopLevel(char** tokens, int count)
{
    const int nodesBefore = kyScene ? kyScene->getNumNodes() : 0;
    const bool goOn = parseTopLevelLine(tokens, count);
    if (m_mode == NodeBody)
        noteItemBlock(tokens, count, nodesBefore);
    return goOn;
}

// The first letter narrows the choice before whole keywords are compared. An unknown keyword
// changes nothing and returns true; false is returned only after an error has been reported.
// m_mode becomes NodeBody only when there is a node to take the lines that follow.
bool KyPZ3Importer::parseTopLevelLine(char** tokens, int count)
{
    const char* keyword = tokens[0];
    switch (keyword[0]) {
    case 'c':
    case 'l': {
        const bool light = kyPz3Is(keyword, "light");
        if (!light && !kyPz3Is(keyword, "camera"))
            break;
        if (count < 2) {
            reportError(tr("No light or camera name was specified"));
            return false;
        }
        const QString name = joinTokens(tokens, 1, count);
        // Lights and cameras belong to no figure, so one left from an earlier block must not stay
        // current.
        m_curFigure = nullptr;
        // findOrMakeCamera() gives null for shadow and view cameras, and the mode then stays as it
        // is. The cast gives both branches of the choice a common pointer type.
        m_curNode = light ? static_cast<KyNode*>(findOrMakeLight(name)) : findOrMakeCamera(name);
        if (m_curNode)
            m_mode = NodeBody;
        return true;
    }
    case 'a':
        if (kyPz3Is(keyword, "actor")) {
            if (count < 2) {
                reportError(tr("No actor part was specified"));
                return false;
            }
            QString name = joinTokens(tokens, 1, count);
            // The index is split off first, because the comparison and the lookups below need the
            // bare name.
            const int figureIndex = splitFigureIndex(name);
            if (name == QLatin1String("UNIVERSE"))
                return true;
            // A pose file applies to the figure the user has selected, whatever index the actor
            // carries. Without a figure the actor becomes a scene node and stands as its own
            // figure.
            m_curFigure = m_isPoseFile ? getSelectedFigure() : getFigure(figureIndex, true);
            if (m_curFigure) {
                m_curNode = getNode(m_curFigure, name);
            } else {
                m_curNode = getOrCreateSceneNode(name, 0);
                m_curFigure = m_curNode;
            }
            if (m_curNode)
                m_mode = NodeBody;
            return true;
        }
        break;
    case 'b':
        if (kyPz3Is(keyword, "baseProp"))
            return openDeformerProp(tokens, count, 1, tr("No warpfield base prop name was specified"));
        break;
    case 'd':
        if (kyPz3Is(keyword, "doc"))
            m_mode = Doc;
        break;
    case 'f':
        if (kyPz3Is(keyword, "figureResFile")) {
            if (count < 2) {
                reportError(tr("No filename was specified"));
                return false;
            }
            // "none" is matched in any case and counts as success: the figure gets the name "NULL"
            // and no vertices.
            if (KyTextCodec::decode(tokens[1]).toLower() == QLatin1String("none")) {
                info(tr("Null object found"));
                m_figureResName = QStringLiteral("NULL");
                m_figureResVertexCount = 0;
                return true;
            }
            const QString name = joinTokens(tokens, 1, count);
            m_figureGeom = getGeometry(name);
            QString path = name;
            // Colons are separators only in a path without backslashes; otherwise one may belong
            // to a drive letter. ":Runtime:Geometries:props:ball.obj" becomes
            // "/Runtime/Geometries/props/ball.obj" before the base name is taken.
            if (!path.contains(QLatin1Char('\\')))
                path.replace(QLatin1Char(':'), QLatin1Char('/'));
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            m_figureResName = getBaseFileName(path);
            // Each link may be null: the item, its shape or the shape's geometry. All three cases
            // end in the same error, and the vertex count is updated only after this check.
            const KyGeometry* geometry = m_figureGeom && m_figureGeom->shape ? m_figureGeom->shape->getGeometry() : nullptr;
            if (!geometry) {
                reportError(tr("Error loading figureResFile"));
                return false;
            }
            m_figureResVertexCount = geometry->getNumVertices();
            return true;
        }
        if (kyPz3Is(keyword, "figure")) {
            // Only a pose file starts from an existing figure. The node is cleared so that one
            // from an earlier block does not carry over.
            m_curFigure = m_isPoseFile ? getSelectedFigure() : nullptr;
            m_curNode = nullptr;
            m_mode = FigureBlock;
        }
        break;
    case 'm':
        if (kyPz3Is(keyword, "morphBinaryFile")) {
            if (count < 2) {
                reportError(tr("No filename was specified"));
                return false;
            }
            // "none" is accepted without trying to load a file.
            if (KyTextCodec::decode(tokens[1]).toLower() == QLatin1String("none"))
                return true;
            m_binMorphFile = getBinaryMorphFile(joinTokens(tokens, 1, count));
            if (!m_binMorphFile) {
                reportError(tr("Error loading morphBinaryFile"));
                return false;
            }
            return true;
        }
        if (kyPz3Is(keyword, "movieInfo")) {
            m_mode = MovieInfo;
            return true;
        }
        if (kyPz3Is(keyword, "magnetDeformerProp"))
            return openDeformerProp(tokens, count, 2, tr("No warpfield deformer prop name was specified"));
        break;
    case 'p':
        if (kyPz3Is(keyword, "prop")) {
            if (count < 2) {
                reportError(tr("No prop name was specified"));
                return false;
            }
            QString name = joinTokens(tokens, 1, count);
            // The returned index is not needed for a prop; the call is made for what it does to
            // the name.
            splitFigureIndex(name);
            // A hair prop is called after its file.
            if (name.toLower() == QLatin1String("figurehair"))
                name = getBaseFileName(m_fileName);
            m_curNode = getOrCreateSceneNode(name, 0);
            m_curFigure = m_curNode;
            if (m_curNode)
                m_mode = NodeBody;
            return true;
        }
        break;
    case 's':
        if (kyPz3Is(keyword, "sphereZoneProp"))
            return openDeformerProp(tokens, count, 3, tr("No sphere zone name was specified"));
        break;
    case 'v':
        if (kyPz3Is(keyword, "version"))
            m_mode = Version;
        break;
    default:
        break;
    }
    return true;
}

// Shared by "baseProp" (kind 1), "magnetDeformerProp" (2) and "sphereZoneProp" (3). The kind goes
// to getOrCreateSceneNode() and also picks the class the node must have, so the numbers in the
// callers and in the switch have to agree.
bool KyPZ3Importer::openDeformerProp(char** tokens, int count, int kind, const QString& missing)
{
    if (count < 2) {
        reportError(missing);
        return false;
    }
    QString name = joinTokens(tokens, 1, count);
    splitFigureIndex(name);
    m_curFigure = getOrCreateSceneNode(name, kind);
    // The node of the name may be of another kind; its body is then read as top-level lines.
    switch (kind) {
    case 1:
        m_curNode = qobject_cast<KyWarpFieldBase*>(m_curFigure);
        break;
    case 2:
        m_curNode = qobject_cast<KyWarpField*>(m_curFigure);
        break;
    default:
        m_curNode = qobject_cast<KyWarpFieldZone*>(m_curFigure);
        break;
    }
    if (m_curNode)
        m_mode = NodeBody;
    return true;
}

// Reads only the "number" line. If the value is missing, the error is reported, m_version keeps
// its value and reading goes on.
bool KyPZ3Importer::parseVersion(char** tokens, int count)
{
    if (qstrcmp(tokens[0], "number") != 0)
        return true;
    if (count < 2)
        reportError(tr("No version number specified"));
    else
        m_version = parseWatchedFloat(tokens[1]);
    return true;
}

// Acts only on "useCamera" and returns true in every case, so a camera that cannot be set does not
// stop the import.
bool KyPZ3Importer::parseDoc(char** tokens, int count)
{
    if (qstrcmp(tokens[0], "useCamera") != 0)
        return true;
    if (count < 2) {
        reportError(tr("No active camera specified"));
        return true;
    }
    // Without an interface or an active view there is nothing to point.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    KyViewport* viewport = viewports ? viewports->getActiveViewport() : nullptr;
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    if (!view || !kyScene)
        return true;
    const QString name = KyTextCodec::decode(tokens[1]);
    // Shadow cameras are the lights' business, never a view's.
    if (name.startsWith(QLatin1String("SHADOW")))
        return true;
    const int viewType = kyPz3ViewCameraType(name);
    // A view-camera name ends the search here even when the manager has no such camera; the
    // scene's cameras are not tried for it.
    if (viewType >= 0) {
        if (KyCamera* camera = viewports->getViewCameraOfType(viewType))
            view->setCamera(camera);
        return true;
    }
    QListIterator<KyCamera*> cameras = kyScene->cameraListIterator();
    while (cameras.hasNext()) {
        KyCamera* camera = cameras.next();
        if (camera->objectName() == name) {
            view->setCamera(camera);
            break;
        }
    }
    return true;
}

KyBasicCamera* KyPZ3Importer::findOrMakeCamera(const QString& name)
{
    // Null tells the caller to open no node body for these names.
    if (!kyScene || name.startsWith(QLatin1String("SHADOW")) || kyPz3IsViewCameraName(name))
        return nullptr;
    if (auto* camera = qobject_cast<KyBasicCamera*>(kyScene->findCamera(name))) {
        // The list must hold a camera once, however often the file names it, because
        // fixUpCameras() scales the focal keys for each entry in the list.
        if (!m_cameras.contains(camera))
            m_cameras.append(camera);
        return camera;
    }
    auto* camera = kyPz3New<KyBasicCamera>(KyCamera::PERSPECTIVE_CAMERA, false);
    camera->setName(name.toUtf8().constData());
    kyScene->addNode(camera);
    noteLabel(camera);
    m_cameras.append(camera);
    return camera;
}

// A name met again gives the light made for it before, so several blocks can fill one light. Null
// is returned only when the name is new and there is no scene to add a light to.
KyLight* KyPZ3Importer::findOrMakeLight(const QString& name)
{
    // Lights already in the scene are not looked at: the files that name them removed them.
    for (KyLight* light : std::as_const(m_lights)) {
        if (light->objectName() == name)
            return light;
    }
    if (!kyScene)
        return nullptr;
    auto* light = kyPz3New<KyDistantLight>();
    light->setName(name.toUtf8().constData());
    kyScene->addNode(light);
    noteLabel(light);
    m_lights.append(light);
    return light;
}

// Changes the focal keys in place, so it must run once, after the cameras' keys have been read; a
// second run would scale them again.
void KyPZ3Importer::fixUpCameras()
{
    for (KyBasicCamera* camera : std::as_const(m_cameras)) {
        // Poser's lens values to this system's.
        KyFloatProperty* focalLength = camera->getFocalLengthChannel();
        for (int i = 0; focalLength && i < focalLength->getNumKeys(); ++i) {
            if (camera->isPerspective())
                focalLength->setKeyValue(i, float(focalLength->getKeyValue(i) * 1.4626));
            else
                focalLength->setKeyValue(i, 50.0f);
        }

        KyVec3 target(0.0f, 0.0f, 0.0f);
        const QString part = kyPz3FollowedPart(camera->objectName());
        if (!part.isEmpty()) {
            if (KyNode* parent = camera->getNodeParent()) {
                // The parent's position is read before the camera is detached, since the parent is
                // what the camera follows. Without a parent, the first skeleton in the scene that
                // has the named bone supplies the target.
                target = parent->getWSPos();
                parent->removeNodeChild(camera, false);
            } else if (kyScene) {
                QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
                while (nodes.hasNext()) {
                    const auto* skeleton = qobject_cast<const KySkeleton*>(nodes.next());
                    if (const KyBone* bone = skeleton ? skeleton->findBone(part) : nullptr) {
                        target = bone->getWSPos();
                        break;
                    }
                }
            }
        }
        // If nothing was found to follow, the target is still the origin: a camera at (0, 30, 40)
        // gets a focal distance of 50.
        camera->setFocalDistance((camera->getLocalPos() - target).length());
    }
}
