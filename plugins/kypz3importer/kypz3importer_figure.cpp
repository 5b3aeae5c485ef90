// The Poser importer's figure assembly: figures, bones and stand-alone nodes made from the names
// the file gives, the registries of scene and node items through which every block finds them,
// the figure and IK-chain blocks, and the steps that run once the whole file was read.
#include "kypz3importer.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3binmorph.h"
#include "kypz3geomitem.h"
#include "kypz3inputfile.h"
#include "kypz3new.h"
#include "kypz3nodeitem.h"

#include "base/kyapp.h"
#include "base/kygeomsourcefiledata.h"
#include "base/kytextcodec.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kyposeriktargetflag.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyskeletonproperty.h"
#include "rigging/kyposerikchain.h"
#include "rigging/kyposerikchains.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "rigging/kyweld.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtCore/QPointer>

#include <cmath>

namespace {

// Whether node is ancestor or the node itself.
bool kyPz3IsAncestorOrSelf(const KyNode* ancestor, const KyNode* node)
{
    // The walk starts at node itself, so equal arguments count as a hit. A null node gives false,
    // as does running past the topmost parent.
    for (const KyNode* walk = node; walk; walk = walk->getNodeParent()) {
        if (walk == ancestor)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// State of one import

void KyPZ3Importer::resetImportState()
{
    // The registries of nodes, channels, morphs and deformers refer to one another by pointer and
    // by name, so they are emptied together. An entry left over from an earlier import would be
    // found by the lookups and lead to a node of that import.
    m_sceneItems.clear();
    m_nodeItems.clear();
    m_nodeItemByNode.clear();
    m_cameras.clear();
    m_lights.clear();
    m_subdRequests.clear();
    m_linkParms.clear();
    m_channelNames.clear();
    m_channelNameByProperty.clear();
    m_channelByOwnerName.clear();
    m_morphItems.clear();
    m_morphItemByName.clear();
    m_deformerItems.clear();
    m_deformerItemByName.clear();
    m_ercLinks.clear();
    // The shapes are deleted through their items, so this loop has to run before
    // m_geomItems.clear(), which destroys the items and with them the pointers to the shapes.
    for (const std::unique_ptr<KyPz3GeomItem>& item : m_geomItems)
        delete item->shape;
    m_geomItems.clear();
    m_geomByPath.clear();
    m_binMorphs.clear();
    m_binMorphByPath.clear();
    m_textures.clear();
    m_labels.clear();
    // With the flag down, the next uniqueLabel() collects the labels of the scene afresh. If it
    // stayed set, the emptied m_labels would pass for complete and labels already in use would be
    // handed out again.
    m_labelsBuilt = false;
    m_figureResVertexCount = 0;
}

// uniqueLabel() asks this to tell which holders of a label do not block it. The three classes are
// tested one by one, and a null node gives false because each cast yields null.
bool KyPZ3Importer::isWarpFieldNode(const KyNode* node)
{
    return qobject_cast<const KyWarpField*>(node) || qobject_cast<const KyWarpFieldBase*>(node)
           || qobject_cast<const KyWarpFieldZone*>(node);
}

// ---------------------------------------------------------------------------------------------
// Labels

QString KyPZ3Importer::uniqueLabel(const QString& text)
{
    // Without a scene the flag stays down, so the collecting is tried again on the next call
    // instead of being taken as done with an empty map.
    if (!m_labelsBuilt && kyScene) {
        // Once an import: from then on the import notes the labels of what it adds.
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext()) {
            KyNode* node = nodes.next();
            // The first node with a label keeps the entry; later nodes that share the label are
            // not recorded.
            if (!m_labels.contains(node->getLabel()))
                m_labels.insert(node->getLabel(), node);
        }
        m_labelsBuilt = true;
    }
    QString label = text;
    // Numbering starts at 2 and always builds on the original text, so suffixes do not pile up.
    // With "Box" and "Box (2)" taken, the tries are "Box", "Box (2)" and "Box (3)", and the last
    // is returned. A label held by a warp field node counts as free.
    for (int n = 2;; ++n) {
        const KyNode* found = m_labels.value(label);
        if (!found || isWarpFieldNode(found))
            return label;
        label = QStringLiteral("%1 (%2)").arg(text).arg(n);
    }
}

// Has to be called after a node got its final label and joined the scene. Before the first
// uniqueLabel() it does nothing, which loses nothing: the collecting there walks the scene and
// meets the node then.
void KyPZ3Importer::noteLabel(KyNode* node)
{
    if (!m_labelsBuilt || !node)
        return;
    const QString label = node->getLabel();
    if (!m_labels.value(label))
        m_labels.insert(label, node);
}

// ---------------------------------------------------------------------------------------------
// Items

KyPz3NodeItem* KyPZ3Importer::findNodeItem(const KyNode* node) const
{
    return m_nodeItemByNode.value(node);
}

// Keeps one item per node. m_nodeItems owns the item and m_nodeItemByNode only points at it, so an
// item must not leave the first without leaving the second.
KyPz3NodeItem* KyPZ3Importer::getNodeItem(KyNode* node)
{
    if (KyPz3NodeItem* found = findNodeItem(node))
        return found;
    auto* item = kyPz3New<KyPz3NodeItem>(node);
    m_nodeItems.emplace_back(item);
    m_nodeItemByNode.insert(node, item);
    return item;
}

// Gives null for a node that was never registered. Callers test for that before they append, which
// keeps a node from being listed twice.
KyPz3SceneItem* KyPZ3Importer::findSceneItem(const KyNode* node)
{
    return m_sceneItems.findByNode(node);
}

// Looks for the name as the file wrote it, which can differ from the node's own name once
// uniqueLabel() has added a number.
KyPz3SceneItem* KyPZ3Importer::findSceneItemByName(const QString& name)
{
    return m_sceneItems.findByName(name);
}

// ---------------------------------------------------------------------------------------------
// Figures and their parts

KySkeleton* KyPZ3Importer::getFigure(int figureIndex, bool create)
{
    // A figure index can belong to an item that is no skeleton; the cast then gives null, and no
    // second figure is made under the same index.
    if (const KyPz3SceneItem* item = m_sceneItems.findFigure(figureIndex))
        return qobject_cast<KySkeleton*>(item->node);
    // A pose file changes what is there and adds no figure, so for it this method is a plain
    // lookup, as it is for callers that pass create as false.
    if (!create || m_isPoseFile || !kyScene)
        return nullptr;

    if (m_figureResName.isEmpty())
        m_figureResName = getBaseFileName(m_fileName);
    auto* skeleton = kyPz3New<KySkeleton>();
    // The name joins the base file name and the vertex count: "man" with 1200 vertices gives
    // "man_1200". Unlike the label below, it is not made unique.
    skeleton->setName(QStringLiteral("%1_%2").arg(m_figureResName).arg(m_figureResVertexCount).toUtf8().constData());
    if (m_figureLabel.isEmpty()) {
        skeleton->setLabel(uniqueLabel(m_figureResName));
    } else {
        // Only the first figure of a figure file is called after the file.
        skeleton->setLabel(uniqueLabel(m_figureLabel));
        // Emptied after its first use, so that a second figure of the same file takes the branch
        // above and is labelled after m_figureResName.
        m_figureLabel.clear();
    }
    // Has to be read before addNode(), which can change the selection. If the new figure stayed
    // selected, getSelectedFigure() would return it when the "conforming" line is read, and the
    // figure would be fitted to itself.
    const bool hadSelection = kyScene->getPrimarySelection() != nullptr;
    kyScene->addNode(skeleton);
    // The scene makes a figure added to an empty selection its primary one; a load selects
    // nothing.
    if (!hadSelection && skeleton->isSelected())
        skeleton->select(false);
    noteLabel(skeleton);
    if (m_figureGeom) {
        // A source file entry the skeleton already has is updated rather than joined by a second
        // one of the same name.
        if (auto* data = qobject_cast<KyGeomSourceFileData*>(skeleton->findDataItem(QStringLiteral("GeomSourceFileData")))) {
            data->setSourceFilePath(m_figureGeom->fileName);
            data->setGroupName(QString());
        } else {
            auto* made = kyPz3New<KyGeomSourceFileData>(m_figureGeom->fileName, QString());
            skeleton->addDataItem(made);
        }
    }
    KyPz3SceneItem item(skeleton, true, true);
    // The index is what findFigure() searches by. Without it the next getFigure() for this index
    // would miss the item and make another figure.
    item.figureIndex = figureIndex;
    m_sceneItems.append(item);
    return skeleton;
}

// A selected bone stands for its whole figure. Any other selection that is not a skeleton gives
// null, and so does an empty selection.
KySkeleton* KyPZ3Importer::getSelectedFigure()
{
    KyNode* selected = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (auto* bone = qobject_cast<KyBone*>(selected))
        selected = bone->getSkeleton();
    auto* skeleton = qobject_cast<KySkeleton*>(selected);
    if (!skeleton)
        return nullptr;
    // So that its materials are known to the material lookups.
    if (!findSceneItem(skeleton))
        m_sceneItems.append(KyPz3SceneItem(skeleton, true, false));
    return skeleton;
}

// Finds the node an actor name stands for within container. Only a skeleton container outside a
// pose file can gain a new bone here; for other containers the name is looked up and null returned
// if it is unknown.
KyNode* KyPZ3Importer::getNode(KyNode* container, const QString& actorName)
{
    if (!container) {
        qDebug("NULL item passed to KyPZ3Importer::getNode()");
        return nullptr;
    }
    if (actorName.isEmpty()) {
        qDebug("NULL node name passed to KyPZ3Importer::getNode()");
        return nullptr;
    }
    auto* skeleton = qobject_cast<KySkeleton*>(container);
    if (!skeleton || qobject_cast<KyWarpFieldBase*>(container)) {
        // The container's own name goes first, so that it wins over another item of the same name
        // that the search through all items might return.
        if (const KyPz3SceneItem* item = findSceneItem(container); item && item->name == actorName)
            return container;
        if (const KyPz3SceneItem* item = findSceneItemByName(actorName))
            return item->node;
        return nullptr;
    }
    // "BODY" names the figure itself, so it must be caught before the bone search, which would
    // otherwise end in making a bone called "BODY".
    if (actorName == QLatin1String("BODY"))
        return skeleton;

    QString name = actorName;
    if (m_handSide == 0 || m_handSide == 1) {
        // A hand file names the hand it was written for; it poses the hand that was chosen.
        m_handFileIsLeft = name.at(0) != QLatin1Char('r');
        // The first letter is read for m_handFileIsLeft above before it is overwritten here. With
        // m_handSide 1, "rThumb1" clears the flag and becomes "lThumb1"; with 0, "lThumb1" sets it
        // and becomes "rThumb1". The name is not empty, as checked at the top.
        name[0] = m_handSide == 0 ? QLatin1Char('r') : QLatin1Char('l');
    }
    if (KyBone* bone = skeleton->findBone(name))
        return bone;
    if (m_isPoseFile || !kyScene)
        return nullptr;

    auto* bone = kyPz3New<KyBone>();
    bone->setName(name.toUtf8().constData());
    kyScene->addNode(bone);
    noteLabel(bone);
    // A new bone hangs directly below the skeleton at first, wherever it belongs in the end;
    // applySmartParent() can move it later.
    skeleton->addNodeChild(bone, false);
    auto* object = kyPz3New<KyObject>();
    object->setName(name.toUtf8().constData());
    // Each bone made here gets a joint on its object. This is the one getPoserJoint() finds, and
    // parseWeld() asks it whether bending is on.
    object->addModifier(kyPz3New<KyPoserJoint>(), -1);
    bone->setObject(object);
    return bone;
}

// Outside a pose file it returns the prop of that name or makes one, with kind choosing the class:
// 1 a warp field base, 2 a warp field, 3 a zone, any other value a plain node. For a pose file it
// makes nothing and looks from the selection instead.
KyNode* KyPZ3Importer::getOrCreateSceneNode(const QString& name, int kind)
{
    if (!kyScene)
        return nullptr;
    if (!m_isPoseFile) {
        if (const KyPz3SceneItem* item = m_sceneItems.findProp(name, false))
            return item->node;
        KyNode* node = nullptr;
        switch (kind) {
        case 1:
            node = kyPz3New<KyWarpFieldBase>();
            break;
        case 2:
            node = kyPz3New<KyWarpField>();
            break;
        case 3:
            node = kyPz3New<KyWarpFieldZone>();
            break;
        default:
            node = kyPz3New<KyNode>();
            break;
        }
        // Node name and label take the unique text, while item.name below keeps the name from the
        // file. If the scene already has a "Box", the node becomes "Box (2)", yet later blocks
        // that say "Box" still find it through the item.
        const QString label = uniqueLabel(name);
        node->setName(label.toUtf8().constData());
        node->setLabel(label);
        kyScene->addNode(node);
        noteLabel(node);
        KyPz3SceneItem item(node, false, true);
        item.name = name;
        m_sceneItems.append(item);
        return node;
    }

    // With a bone or figure selected, the name is searched among the figure's children. With
    // anything else selected, that node is the answer whatever name the file gives, so a pose
    // saved from one prop can be applied to another.
    KyNode* selected = kyScene->getPrimarySelection();
    if (!selected)
        return nullptr;
    KyNode* result = nullptr;
    if (qobject_cast<KyBone*>(selected) || qobject_cast<KySkeleton*>(selected)) {
        KySkeleton* figure = selected->getSkeleton();
        result = figure ? figure->findNodeChild(name, true) : nullptr;
        // Only warp fields are also searched in the figure this one follows. m_deformerInFollowed
        // records that the result came from there and not from the selected figure.
        if (!result && kind == 2 && figure) {
            // A deformer of the figure this one is fitted to.
            if (KySkeleton* followed = figure->getFollowTarget()) {
                result = followed->findNodeChild(name, true);
                if (result)
                    m_deformerInFollowed = true;
            }
        }
    } else {
        result = selected;
    }
    // A node that was in the scene before the import is registered once, so that repeated blocks
    // for it do not add further items.
    if (result && !findSceneItem(result))
        m_sceneItems.append(KyPz3SceneItem(result, true, false));
    return result;
}

// Resolves a member name that may carry a figure index and makes nothing: an unknown figure or
// member gives null, which callers have to expect.
KyNode* KyPZ3Importer::findFigureNode(const QString& memberName)
{
    QString name = memberName;
    // splitFigureIndex() works on the local copy, because the lookups below need the name as the
    // split leaves it while the caller's string stays whole.
    const int figureIndex = splitFigureIndex(name);
    const KyPz3SceneItem* figureItem = m_sceneItems.findFigure(figureIndex);
    KyNode* figure = figureItem ? figureItem->node : nullptr;
    if (!figure)
        return nullptr;
    if (auto* skeleton = qobject_cast<KySkeleton*>(figure)) {
        if (name == QLatin1String("BODY"))
            return skeleton;
        return skeleton->findBone(name);
    }
    // The figure index can lead to an item that is no skeleton and has no bones. Its own name is
    // compared first, then all items are searched.
    if (figureItem->name == name)
        return figure;
    if (const KyPz3SceneItem* item = findSceneItemByName(name))
        return item->node;
    return nullptr;
}

// For names that contain blanks: the tokens from first up to count are joined again before the
// lookup.
KyNode* KyPZ3Importer::findFigureNode(char** tokens, int first, int count)
{
    return findFigureNode(joinTokens(tokens, first, count));
}

// Searches from the end of the modifier list, so with several joints the last one counts. Gives
// null for a null node, for one without an object, and for an object without a joint.
KyPoserJoint* KyPZ3Importer::getPoserJoint(const KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return nullptr;
    for (int i = object->getNumModifiers() - 1; i >= 0; --i) {
        if (auto* joint = qobject_cast<KyPoserJoint*>(object->getModifier(i)))
            return joint;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The figure block

bool KyPZ3Importer::parseFigureBlock(char** tokens, int count)
{
    // Each line of the block arrives here by itself. The result is false only after reportError(),
    // for a "weld", "material", "conforming" or "linkParms" without its value; unknown keywords
    // are passed over with true.
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "root") == 0) {
        // A figure set earlier stays current. The lookup must not create one, since "root" only
        // refers to a figure and does not define it.
        if (!m_curFigure) {
            QString name = joinTokens(tokens, 1, count);
            m_curFigure = getFigure(splitFigureIndex(name), false);
        }
        return true;
    }
    if (qstrcmp(keyword, "weld") == 0) {
        if (count < 2) {
            reportError(tr("No group name was specified for weld"));
            return false;
        }
        parseWeld(tokens, count);
        return true;
    }
    if (qstrcmp(keyword, "material") == 0) {
        if (count < 2) {
            reportError(tr("No material name was specified"));
            return false;
        }
        const KyTSharedPointer<KyMaterial> material = getMaterial(m_curFigure, KyTextCodec::decode(tokens[1]));
        m_material = qobject_cast<KyDefaultMaterial*>(material.getPointer());
        // Lines of a material block can only be applied to a KyDefaultMaterial. For a material of
        // another class the mode becomes Ignore, with m_material null.
        m_mode = m_material ? MaterialBlock : Ignore;
        return true;
    }
    if (qstrcmp(keyword, "conforming") == 0) {
        if (count < 2) {
            reportError(tr("No conforming parameter was specified"));
            return false;
        }
        // Fitting is considered only for a non-zero value in a figure file; the same line in
        // another kind of file leaves the figure as it is.
        if (parseInt(tokens[1]) == 0 || m_fileKind != FigureFile)
            return true;
        auto* figure = qobject_cast<KySkeleton*>(m_curFigure);
        if (!figure)
            return true;
        KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
        const KyContentDropOptions* drop = content ? content->getContentDropOptions() : nullptr;
        if (drop && drop->getDropMode() != KyContentDropOptions::DefaultLoad
            && drop->getDropMode() != KyContentDropOptions::ApplyTo)
            return true;
        // Conforming clothing loaded with a figure selected is fitted to that figure.
        if (KySkeleton* selected = getSelectedFigure())
            figure->getFollowControl()->setValue(selected);
        return true;
    }
    if (qstrcmp(keyword, "inkyChain") == 0) {
        if (count < 2) {
            reportWarning(tr("No name was specified for inkyChain"));
            return true;
        }
        // Cleared before the figure is checked. Otherwise, with no skeleton as current figure, the
        // lines of this block would change the chain of the block before.
        m_curIKChain = nullptr;
        if (auto* figure = qobject_cast<KySkeleton*>(m_curFigure)) {
            // All chains of a figure share one data item, made with the first chain and found
            // again for the later ones.
            auto* chains = qobject_cast<KyPoserIKChains*>(figure->findDataItem(QStringLiteral("PoserIKChains")));
            if (!chains) {
                chains = kyPz3New<KyPoserIKChains>();
                figure->addDataItem(chains);
            }
            auto* chain = kyPz3New<KyPoserIKChain>(joinTokens(tokens, 1, count));
            chains->addChain(chain);
            m_curIKChain = chain;
        }
        // The mode is entered even when no chain was made, so that the block's lines go to
        // parseIKChain(), which checks m_curIKChain before it uses it.
        m_mode = IKChain;
        return true;
    }
    if (qstrcmp(keyword, "subdivision") == 0) {
        // A missing value counts as level 0, and level 0 makes no request.
        const int level = count > 1 ? parseInt(tokens[1]) : 0;
        if (level != 0 && m_curFigure)
            m_subdRequests.append(KyPz3SubDNode{m_curFigure, level});
        return true;
    }
    if (qstrcmp(keyword, "linkParms") == 0) {
        if (count < 2) {
            reportError(tr("No master group name was specified for linkParms"));
            return false;
        }
        parseLinkParms(tokens, count);
        return true;
    }
    return true;
}

// The weld spans two lines, the bone's name on the keyword's line and its target on the next. The
// first bone has to be resolved before getLine(), which refills the same token array.
void KyPZ3Importer::parseWeld(char** tokens, int count)
{
    auto* bone = qobject_cast<KyBone*>(findFigureNode(tokens, 1, count));
    const KyPoserJoint* joint = getPoserJoint(bone);
    // Only a joint that has bending switched off drops the weld; a bone without any joint keeps
    // it.
    const bool dropped = joint && !joint->bendingOn();
    // The target's line belongs to the weld whether it is made or not.
    int targetCount = 0;
    getLine(tokens, targetCount);
    auto* target = qobject_cast<KyBone*>(findFigureNode(tokens, 0, targetCount));
    if (dropped || !bone || !target)
        return;
    KySkeleton* skeleton = bone->getSkeleton();
    if (!skeleton)
        return;
    auto* weld = kyPz3New<KyWeld>(bone, target);
    // The skeleton lists its welds without owning them; they go with it.
    weld->setParent(skeleton);
    skeleton->addWeld(weld);
}

void KyPZ3Importer::parseLinkParms(char** tokens, int count)
{
    KyNode* master = findFigureNode(tokens, 1, count);
    if (!master)
        return;
    KyPz3LinkParm request;
    // The request is put together line by line: master node, master channel, second node, second
    // channel. Every getLine() overwrites the tokens, so each name is joined or resolved before
    // the next line is read.
    request.firstNode = master;
    int n = 0;
    getLine(tokens, n);
    request.firstChannel = joinTokens(tokens, 0, n);
    getLine(tokens, n);
    request.secondNode = findFigureNode(tokens, 0, n);
    if (request.secondNode) {
        getLine(tokens, n);
        request.secondChannel = joinTokens(tokens, 0, n);
    }
    addLinkParm(request);
}

void KyPZ3Importer::addLinkParm(const KyPz3LinkParm& request)
{
    m_linkParms.append(request);
}

// ---------------------------------------------------------------------------------------------
// The IK-chain block

bool KyPZ3Importer::parseIKChain(char** tokens, int count)
{
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "on") == 0 || qstrcmp(keyword, "off") == 0) {
        // The second letter tells the two keywords apart: 'n' in "on" gives true, 'f' in "off"
        // gives false.
        if (m_curIKChain)
            m_curIKChain->setActive(keyword[1] == 'n');
    } else if (qstrcmp(keyword, "name") == 0) {
        if (count < 2)
            reportWarning(tr("No value specified for name in inkyChain section"));
        else if (m_curIKChain)
            m_curIKChain->setLabel(joinTokens(tokens, 1, count));
    } else if (qstrcmp(keyword, "addLink") == 0) {
        if (count < 2) {
            reportWarning(tr("No value specified for addLink in inkyChain section"));
        } else if (m_curIKChain) {
            if (KyNode* node = findFigureNode(tokens, 1, count))
                m_curIKChain->addLink(node, 1.0f, -1);
        }
    } else if (qstrcmp(keyword, "goal") == 0) {
        if (count < 2)
            reportWarning(tr("No goal specified for IK chain"));
        else
            parseIKGoal(joinTokens(tokens, 1, count));
    } else if (qstrcmp(keyword, "linkWeight") == 0) {
        // Both the link's index and its weight are needed, so fewer than three tokens give a
        // warning and change nothing.
        if (count < 3)
            reportWarning(tr("No values specified for linkWeight in inkyChain section"));
        else if (m_curIKChain)
            m_curIKChain->setLinkWeight(parseInt(tokens[1]), parseWatchedFloat(tokens[2]));
    }
    return true;
}

void KyPZ3Importer::parseIKGoal(const QString& memberName)
{
    if (m_curIKChain) {
        if (KyNode* goal = findFigureNode(memberName))
            m_curIKChain->setGoal(goal);
    }
    // The goal bone is marked even without a chain to aim.
    QString name = memberName;
    // The split changes the copy made above, so findBone() on the next line gets the bare bone
    // name. The order of the two lines matters.
    KySkeleton* figure = getFigure(splitFigureIndex(name), false);
    KyBone* bone = figure ? figure->findBone(name) : nullptr;
    if (!bone)
        return;
    // A bone can be the goal of several chains, so the flag is added only if it is not there yet.
    if (!bone->findDataItem(QStringLiteral("PoserIKTarget")))
        bone->addDataItem(kyPz3New<KyPoserIKTargetFlag>());
    // The goal's translation is reset on all three axes: the default becomes 0 and keys read so
    // far are removed, so position keys given before this line do not survive it.
    for (KyFloatProperty* translation : {bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl()}) {
        translation->setDefaultValue(0.0f);
        translation->deleteAllKeys();
    }
}

// ---------------------------------------------------------------------------------------------
// After the file

void KyPZ3Importer::applySmartParent()
{
    for (const std::unique_ptr<KyPz3NodeItem>& item : m_nodeItems)
        applySmartParent(item.get());
}

// Moves one node below its smart parent. The ancestor test must come before the removal, or a
// refused node would already have lost its present parent. If a prop's smart parent is its own
// child, the walk up from that child reaches the prop and nothing changes.
void KyPZ3Importer::applySmartParent(KyPz3NodeItem* item)
{
    KyNode* node = item ? item->node : nullptr;
    KyNode* parent = item ? item->smartParent : nullptr;
    if (!node || !parent)
        return;
    // A smart parent below the node itself would be refused; the node then stays where it is.
    if (kyPz3IsAncestorOrSelf(node, parent))
        return;
    if (KyNode* present = node->getNodeParent())
        present->removeNodeChild(node, false);
    parent->addNodeChild(node, false);
}

// Runs once, after the last line was read, because links and morph checks can concern nodes that
// come late in the file. The rejected morphs are reported after checkMorphVertexCounts(), and the
// dropped items are placed at the very end.
void KyPZ3Importer::finishImport()
{
    closeInputFiles();
    fixUpCameras();
    resolveLinks();
    checkMorphVertexCounts();
    if (m_rejectedMorphs > 0)
        info(tr("Could not load %1 morph(s) because of vertex count mismatches").arg(m_rejectedMorphs));
    if (kyScene && m_movieTime >= 0)
        kyScene->setTime(KyTime(m_movieTime));
    if (kyScene && m_loopStart >= 0 && m_loopEnd >= 0) {
        // The range must not be empty or reversed: a loop from 10 to 10, or from 10 to 4, becomes
        // 10 to 11. The frame numbers are widened to qint64 before they are multiplied by the time
        // step, so a large one does not overflow an int.
        const int end = m_loopEnd <= m_loopStart ? m_loopStart + 1 : m_loopEnd;
        const KyTime step = kyScene->getTimeStep();
        const KyTimeRange range(KyTime(qint64(m_loopStart) * step), KyTime(qint64(end) * step));
        kyScene->setAnimRange(range);
        kyScene->setPlayRange(range);
    }
    placeDroppedItems();
}

void KyPZ3Importer::placeDroppedItems()
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    const KyContentDropOptions* drop = content ? content->getContentDropOptions() : nullptr;
    if (!drop)
        return;
    KyNode* target = drop->getDropTarget();
    int mode = drop->getDropMode();
    for (int i = 0; i < m_sceneItems.count(); ++i) {
        const KyPz3SceneItem& item = m_sceneItems.at(i);
        KyNode* node = item.node;
        // m_sceneItems also lists nodes that were there before and were only registered for
        // lookups; a drop must not move or reparent those.
        if (!item.madeByImport || !node)
            continue;
        auto* skeleton = qobject_cast<KySkeleton*>(node);
        // Compares the exact class. A qobject_cast to KyNode would also accept every derived
        // class, such as the warp fields and bones, which are not to be placed like a prop.
        const bool plainNode = node->metaObject() == &KyNode::staticMetaObject;
        if (mode == KyContentDropOptions::DefaultLoad) {
            if (skeleton && !skeleton->getFollowTarget() && target && target->getSkeleton())
                mode = KyContentDropOptions::FitTo;
            else if (plainNode && !node->getNodeParent())
                mode = KyContentDropOptions::ParentTo;
        }
        switch (mode) {
        case KyContentDropOptions::FitTo:
            if (skeleton && target) {
                auto* followed = qobject_cast<KySkeleton*>(target);
                // The drop may land on a bone, but following needs a whole figure, so the bone's
                // skeleton is taken.
                if (!followed)
                    followed = target->getSkeleton();
                if (followed)
                    skeleton->setFollowTarget(followed);
            }
            break;
        case KyContentDropOptions::ParentTo: {
            const KyPz3NodeItem* nodeItem = findNodeItem(node);
            // A smart parent from the file wins over the drop target, so such a node keeps its
            // place in the hierarchy.
            if ((plainNode || skeleton) && target && !(nodeItem && nodeItem->smartParent)) {
                if (auto* bone = qobject_cast<KyBone*>(target))
                    node->setWSPos(bone->getOrigin());
                target->addNodeChild(node, false);
            }
            break;
        }
        case KyContentDropOptions::PlaceAt: {
            if (!plainNode && !skeleton)
                break;
            KyVec3 point = drop->getDropPoint();
            // A drop point of exactly zero on all axes is taken as no point at all, and the node
            // stays where the file put it.
            if (point.x == 0.0f && point.y == 0.0f && point.z == 0.0f)
                break;
            node->setWSPos(point);
            // A point on the floor stands the node on it.
            if (std::fabs(point.y) < 0.0001f) {
                // The box is measured after the node was moved to the point, so its lowest y is
                // already in world space. With the point at y 0 and the box reaching down to
                // -0.25, y becomes 0.25 and the lowest part rests at 0.
                point.y -= node->getWSBoundingBox().getMin().y;
                node->setWSPos(point);
            }
            break;
        }
        default:
            // Applying leaves it to the figure block's "conforming".
            break;
        }
    }
}
