/*
 * Adds a further level of detail to the mesh of a prop or figure. The shape comes either from
 * executeAction, which imports it through the main window, or from a caller that passes a file
 * path or a finished shape. These routes meet in addPropLevel and addFigureLevel, which convert
 * plain polygon shapes to KyMRMShape, let KyDynLodMeshBuilder build the level, attach a
 * KyDynLodHandler, refill the level control and select the new level. A bone stands for its whole
 * figure throughout. The action keeps no record of levels itself: it reads them back from the
 * nodes, their shapes and their properties.
 */
#include "kydynlodaction.h"

#include "kydynlodhandler.h"
#include "kydynlodmeshbuilder.h"

#include "actions/kyacceltips.h"
#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimportmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "properties/kyenumproperty.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdshape.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

const char* const kyDynLodDescription =
    "Provides Mesh LOD (Level of Detail) options with user defined Dynamic Settings.";

// Stricter than qobject_cast: an object of a subclass with its own meta-object fails, so
// specialised nodes are not taken for plain props. Null gives false.
bool isExactly(const QObject* object, const QMetaObject& meta)
{
    return object && object->metaObject() == &meta;
}

// Null at any step (no node, no object, no current shape) comes out as null, so callers can pass
// the result straight to qobject_cast.
KyShape* currentShape(const KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    return object ? object->getCurrentShape() : nullptr;
}

// The node whose mesh the levels of a target share: a figure's first bone, else the target.
const KyNode* kyMeshNode(const KyNode* target)
{
    if (const auto* skeleton = qobject_cast<const KySkeleton*>(target)) {
        const QList<KyBone*> bones = KyDynLodHandler::bonesOf(skeleton);
        return bones.isEmpty() ? nullptr : bones.first();
    }
    return target;
}

// The node that takes the levels added to the node: a bone's figure, else the node itself.
KyNode* kyLevelTarget(KyNode* node)
{
    return qobject_cast<KyBone*>(node) ? node->getSkeleton() : node;
}

const QString kyLevelLabel = QStringLiteral("Level of Detail Settings");
const QString kyNamePrompt = QStringLiteral("Enter a name for the new mesh level:");

} // namespace

KyDynLodAction::KyDynLodAction()
    : KyEditAction(QStringLiteral("Add Level of Detail..."), QString::fromLatin1(kyDynLodDescription))
{
    KyAccelTips::update(this);
}

KyDynLodAction::~KyDynLodAction() = default;

void KyDynLodAction::setAccel(const QKeySequence& key)
{
    // The base class takes the key first, so that the tip update after it works with the new one.
    KyEditAction::setAccel(key);
    KyAccelTips::update(this);
}

void KyDynLodAction::init()
{
    // Starts disabled; the action then follows the selection signal, so without a scene it stays
    // disabled. The unique connection keeps a repeated init from running the slot twice per
    // change.
    enableAddLod(nullptr);
    if (kyScene)
        connect(kyScene, &KyScene::primarySelectionChanged, this, &KyDynLodAction::enableAddLod, Qt::UniqueConnection);
}

void KyDynLodAction::enableAddLod(KyNode* selNode)
{
    // Figures and bones qualify unless their current shape is a subdivision one, so a figure
    // without a shape of its own still passes. A plain node must have a non-subdivision shape that
    // yields geometry. Null and other node classes leave the action off.
    bool on = false;
    const KyShape* shape = currentShape(selNode);
    if (qobject_cast<KySkeleton*>(selNode))
        on = !qobject_cast<const KySubDFigure*>(shape);
    else if (qobject_cast<KyBone*>(selNode))
        on = !qobject_cast<const KySubDShape*>(shape);
    else if (isExactly(selNode, KyNode::staticMetaObject))
        on = shape && !qobject_cast<const KySubDShape*>(shape) && shape->getGeometry();
    setEnabled(on);
}

void KyDynLodAction::executeAction()
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    // A selected bone is replaced by its figure, since a level is added to all the bones together.
    if (qobject_cast<KySkeleton*>(node) || qobject_cast<KyBone*>(node))
        node = node->getSkeleton();
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window || !node)
        return;
    KyShape* imported = nullptr;
    // Read as the base mesh was, so that the level lines up with it.
    if (!window->doGeometryImport(&imported, currentShape(kyMeshNode(node))) || !imported)
        return;
    if (auto* poly = qobject_cast<KyPolyShape*>(imported)) {
        addLodLevel(node, poly);
        return;
    }
    // Only a shape that is not a polygon shape gets here; nothing else has taken it over, so it is
    // freed before the message is shown.
    delete imported;
    KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Warning,
                          QStringLiteral("Wrong geometry type"),
                          QStringLiteral("The geometry you imported is the wrong type for creating a new level of "
                                         "detail. Be sure that you are importing a poly mesh."),
                          {QStringLiteral("Ok")});
}

// The interactive route: the empty name passed on makes addPropLevel or addFigureLevel ask for
// one, offering the shape's own label as the default.
void KyDynLodAction::addLodLevel(KyNode* dstNode, KyPolyShape* shape)
{
    if (!dstNode || !shape)
        return;
    if (auto* skeleton = qobject_cast<KySkeleton*>(dstNode)) {
        addFigureLevel(skeleton, shape, QString());
    } else if (isExactly(dstNode, KyBone::staticMetaObject)) {
        addFigureLevel(dstNode->getSkeleton(), shape, QString());
    } else if (isExactly(dstNode, KyNode::staticMetaObject)) {
        addPropLevel(dstNode, shape, QString());
    } else {
        KyMessageService::warning(QApplication::activeModalWidget(), QStringLiteral("Unsupported node type"),
                                  QStringLiteral("Only primary prop-type nodes are supported in this version!"));
    }
}

// Takes over the shape whatever happens: a wrong type is deleted at once, and a polygon shape is
// either used up by the level or deleted when no name came of it. A null shape gives an empty
// name.
QString KyDynLodAction::addFromShape(KyNode* dstNode, KyShape* shape, const QString& label)
{
    auto* poly = qobject_cast<KyPolyShape*>(shape);
    if (!poly) {
        delete shape;
        return QString();
    }
    const QString name = addLodLevel(dstNode, poly, label);
    // Without a name the shape came back; with one it was used up.
    if (name.isEmpty())
        delete poly;
    return name;
}

QString KyDynLodAction::addLodLevel(KyNode* dstNode, const QString& filePath, const QString& label)
{
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    if (!dstNode || filePath.isEmpty() || !imports)
        return QString();
    KyShape* shape = nullptr;
    // With a bone as destination, the mesh to read like is that of its figure's first bone, not
    // its own. A non-zero result means failure; whatever was read is dropped, and the null shape
    // then makes addFromShape return an empty name.
    if (imports->readGeometryLike(filePath, &shape, currentShape(kyMeshNode(kyLevelTarget(dstNode)))) != 0) {
        delete shape;
        shape = nullptr;
    }
    return addFromShape(dstNode, shape, label);
}

QString KyDynLodAction::addLodLevel(KyNode* dstNode, const QString& filePath, const QString& label,
                                    KyGeometryImporter* importer, KyFileIOSettings* options)
{
    if (!importer || !options)
        return QString();
    KyShape* shape = nullptr;
    // Here the caller's options alone decide how the file is read; the base mesh is not consulted.
    if (importer->readFile(filePath, &shape, *options) != 0) {
        delete shape;
        return QString();
    }
    return addFromShape(dstNode, shape, label);
}

// The result tells who owns the shape: an empty name means it was left untouched with the caller,
// a name means it was handed to a function that destroys it, so the caller must not use it again.
QString KyDynLodAction::addLodLevel(KyNode* dstNode, KyPolyShape* shape, const QString& label)
{
    if (!dstNode || !shape)
        return QString();
    // Stays null for other node classes. makeUniqueLevelName then finds no mesh and returns an
    // empty name, which ends the call before the shape is changed.
    KyNode* target = nullptr;
    if (qobject_cast<KySkeleton*>(dstNode))
        target = dstNode;
    else if (isExactly(dstNode, KyBone::staticMetaObject))
        target = dstNode->getSkeleton();
    else if (isExactly(dstNode, KyNode::staticMetaObject))
        target = dstNode;
    const QString name = makeUniqueLevelName(target, label);
    if (name.isEmpty())
        return QString();
    shape->setLabel(name);
    if (auto* skeleton = qobject_cast<KySkeleton*>(target))
        addFigureLevel(skeleton, shape, name);
    else
        addPropLevel(target, shape, name);
    return name;
}

// Returns a name that no level of the target's mesh has yet, or an empty one when there is no
// polygon mesh or the user gives up. For a figure the names come from its first bone, so a figure
// without bones gets none.
QString KyDynLodAction::makeUniqueLevelName(KyNode* target, const QString& label) const
{
    const auto* shape = qobject_cast<const KyPolyShape*>(currentShape(kyMeshNode(target)));
    const KyPolyMesh* mesh = shape ? shape->getPolyMesh() : nullptr;
    if (!mesh)
        return QString();
    QStringList names;
    if (const auto* mrm = qobject_cast<const KyMRMMesh*>(mesh)) {
        for (int k = 0; k < mrm->getNumFacetSets(); ++k)
            names << mrm->getFacetSetName(k);
    } else {
        // A mesh not yet converted has no named levels, but "Base" is already reserved for it.
        names << QStringLiteral("Base");
    }
    QString name = label;
    // A free label passes without a question. On an unconverted mesh the label "Base" is refused,
    // and the prompt lists "Base" as existing and offers it for editing; answering "Low" ends the
    // loop. The comparison is case-sensitive, so "base" would pass.
    while (name.isEmpty() || names.contains(name)) {
        const QString prompt =
            name.isEmpty() ? kyNamePrompt
                           : QStringLiteral("That LOD level name already exists. Please enter a different name:\n"
                                            "Existing Names: %1")
                                 .arg(names.join(QStringLiteral(", ")));
        // Cancel and a confirmed empty answer both end the asking without a name.
        name = askLevelName(prompt, name);
        if (name.isEmpty())
            return QString();
    }
    return name;
}

QString KyDynLodAction::askLevelName(const QString& prompt, const QString& defaultName)
{
    return KyMessageService::getText(QApplication::activeModalWidget(), QStringLiteral("Add LOD Mesh Level"), prompt,
                                     defaultName);
}

// Returns the object's shape if it is already a KyMRMShape, else replaces a polygon shape by its
// conversion. Other shapes, or none, give null and leave the object alone.
KyMRMShape* KyDynLodAction::ensureMRMShape(KyObject* object, bool* converted)
{
    KyShape* shape = object ? object->getCurrentShape() : nullptr;
    if (auto* mrm = qobject_cast<KyMRMShape*>(shape))
        return mrm;
    auto* poly = qobject_cast<KyPolyShape*>(shape);
    if (!poly)
        return nullptr;
    // Converted before the shapes are removed, because the conversion reads the shape the object
    // still holds.
    KyMRMShape* mrm = KyDynLodMeshBuilder::convertToMRMShape(poly);
    object->removeAllShapes();
    object->addShape(mrm, -1);
    // Set to true but never reset, so one flag can collect the answer over all bones of a figure.
    if (converted)
        *converted = true;
    return mrm;
}

void KyDynLodAction::attachHandler(KyElement* owner, KyMRMShape* shape, KyNode* node)
{
    auto* handler = new KyDynLodHandler;
    handler->setLodNode(node);
    // Non-zero means the owner refused the handler, which is then freed here and never connected.
    if (owner->addDataItem(handler) != 0) {
        delete handler;
        return;
    }
    handler->connectSignals(shape, node);
}

void KyDynLodAction::rebuildLevelItems(KyNode* node, KyEnumProperty* property)
{
    const KyMRMMesh* mesh = KyDynLodHandler::meshOfNode(node);
    if (!mesh)
        return;
    KyDynLodHandler::rebuildLevelItems(property, nullptr, mesh);
    // The property stays silent while the bones' controls are refilled from the same mesh. For a
    // prop the cast below gives null, so bonesOf must accept null.
    const QSignalBlocker blocker(property);
    for (KyBone* bone : KyDynLodHandler::bonesOf(qobject_cast<KySkeleton*>(node))) {
        if (KyMRMShape* shape = KyDynLodHandler::currentMRMShape(bone))
            KyDynLodHandler::rebuildLevelItems(shape->getMRMControl(), property, mesh);
    }
}

void KyDynLodAction::addPropLevel(KyNode* node, KyPolyShape* shape, QString name)
{
    // Owns the shape from here on, so every return, early or not, destroys it; the builder has to
    // be finished with it by then.
    const std::unique_ptr<KyPolyShape> owned(shape);
    if (!node || !shape || !shape->getPolyMesh())
        return;
    if (name.isEmpty())
        name = askLevelName(kyNamePrompt, shape->getLabel());
    KyMRMShape* mrm = ensureMRMShape(node->getObject(), nullptr);
    if (!mrm)
        return;
    KyDynLodMeshBuilder::buildPropLevel(shape, mrm, name);
    KyEnumProperty* control = mrm->getMRMControl();
    control->setLabel(kyLevelLabel);
    attachHandler(mrm, mrm, node);
    rebuildLevelItems(node, control);
    KyDynLodHandler::refreshPropertiesPane();
    // Selects the new level. This must follow the refill, since getMax is read from the finished
    // list.
    control->setValue(control->getMax());
}

void KyDynLodAction::addFigureLevel(KySkeleton* skeleton, KyPolyShape* shape, QString name)
{
    const std::unique_ptr<KyPolyShape> owned(shape);
    if (!skeleton || !shape || !shape->getPolyMesh())
        return;
    auto* property = qobject_cast<KyEnumProperty*>(skeleton->findProperty(QStringLiteral("mrmlevel")));
    // First level for this figure: the property starts with three items, and the new name becomes
    // the fourth. The figure's own handler is attached only in this branch, so later levels reuse
    // it.
    if (!property) {
        property = new KyEnumProperty(QStringLiteral("mrmlevel"), true, false);
        property->setLabel(kyLevelLabel);
        property->setPath(QStringLiteral("Mesh Resolution"));
        skeleton->addProperty(property);
        property->addItem(QStringLiteral("(Edit)"));
        property->addItem(QStringLiteral("(Use)"));
        property->addItem(QStringLiteral("Base"));
        property->setValue(1);
        attachHandler(skeleton, nullptr, skeleton);
    } else {
        property->setLabel(kyLevelLabel);
    }
    if (name.isEmpty())
        name = askLevelName(kyNamePrompt, shape->getLabel());
    property->addItem(name);
    bool converted = false;
    for (KyBone* bone : KyDynLodHandler::bonesOf(skeleton)) {
        KyMRMShape* mrm = ensureMRMShape(bone->getObject(), &converted);
        // A bone without a polygon shape is skipped; the other bones still get the level.
        if (!mrm)
            continue;
        // The one imported shape serves every bone, with the bone's objectName telling the builder
        // which one is meant.
        KyDynLodMeshBuilder::buildBoneLevel(shape, mrm, bone->objectName(), name);
        mrm->getMRMControl()->setLabel(kyLevelLabel);
        attachHandler(mrm, mrm, bone);
    }
    // Renamed only when this call converted at least one bone: "Figure" becomes "Figure_mrm", and
    // a second level on the converted figure does not add the suffix again.
    if (converted)
        static_cast<KyBase*>(skeleton)->setName(QStringLiteral("%1_mrm").arg(skeleton->objectName()));
    rebuildLevelItems(skeleton, property);
    property->setValue(property->getMax());
    KyDynLodHandler::refreshPropertiesPane();
}

KyDynLodHandler* KyDynLodAction::findLodHandler(KyNode* node) const
{
    // A bone answers with its figure's handler, not the one attached to its own shape. A prop's
    // handler sits on its KyMRMShape, where addPropLevel put it.
    if (qobject_cast<KyBone*>(node))
        return KyDynLodHandler::handlerOf(node->getSkeleton());
    if (qobject_cast<KySkeleton*>(node))
        return KyDynLodHandler::handlerOf(node);
    return KyDynLodHandler::handlerOf(qobject_cast<KyMRMShape*>(currentShape(node)));
}
