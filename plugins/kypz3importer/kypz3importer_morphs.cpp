// The Poser importer's morph targets and deformer channels: the morphs that "targetGeom" channels
// find or make on an actor's object with their deltas from the file or the binary morph file, the
// warp-field modifiers that "deformerPropChan" channels bind to their deformer props, and the
// check of the read morphs against the meshes they move.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3binmorph.h"
#include "kypz3inputfile.h"
#include "kypz3new.h"
#include "kypz3nodeitem.h"

#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldmodifier.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"

// Chooses what the lines of the channel block will fill and in which mode they are read. A node
// with an object gets a morph from findOrMakeMorph and mode TargetGeom, a figure without one gets
// a plain value channel, and the rest is skipped in mode Ignore. Only a missing name is an error;
// a morph that cannot be had is not.
bool KyPZ3Importer::beginMorphChannel(char** tokens, int count)
{
    // Cleared before any exit, so that an ignored channel does not leave the previous channel's
    // morph for readTargetGeom and readDeltas to fill.
    m_curMorphItem = nullptr;
    if (count < 2) {
        reportError(tr("No morph name was specified"));
        return false;
    }
    if (!m_curNode) {
        m_mode = Ignore;
        return true;
    }
    const QString name = joinTokens(tokens, 1, count);
    if (m_curNode->getObject()) {
        m_curMorphItem = findOrMakeMorph(m_curNode, name);
        if (!m_curMorphItem) {
            m_mode = Ignore;
            return true;
        }
        m_curChannel = m_curMorphItem->morph->getValueChannel();
        m_mode = TargetGeom;
        return true;
    }
    // A figure's own morph dials drive the morphs of its parts.
    if (qobject_cast<KySkeleton*>(m_curNode)) {
        m_curChannel = getValueProperty(m_curNode, name);
        m_mode = ChannelBody;
        return true;
    }
    m_mode = Ignore;
    return true;
}

KyPZ3Importer::KyPz3MorphItem* KyPZ3Importer::findOrMakeMorph(KyNode* node, const QString& name)
{
    // The node is part of the key because the same morph name can stand on several actors. A
    // repeated channel gets the first item back, together with its filled flag.
    const QPair<const KyNode*, QString> key(node, name);
    if (KyPz3MorphItem* found = m_morphItemByName.value(key))
        return found;
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return nullptr;
    KyMorph* morph = nullptr;
    // A pose file only finds morphs the object already has. Without a match the result is null,
    // and beginMorphChannel then ignores the channel.
    if (m_isPoseFile) {
        for (int i = 0; i < object->getNumModifiers() && !morph; ++i) {
            auto* candidate = qobject_cast<KyMorph*>(object->getModifier(i));
            if (candidate && candidate->getName() == name)
                morph = candidate;
        }
        if (!morph)
            return nullptr;
    } else {
        morph = kyPz3New<KyMorph>();
        morph->setName(name.toUtf8().constData());
        // Morphs move the mesh before the joint bends it, and after the joints a body has read.
        int index = 0;
        // Finds the first joint. With a morph at 0 and a joint at 1 the index is 1: the new morph
        // goes in at 1, before the joint, or at 2, behind it, once m_jointParamsRead is set.
        for (int i = 0; i < object->getNumModifiers(); ++i) {
            if (qobject_cast<KyPoserJoint*>(object->getModifier(i))) {
                index = i;
                break;
            }
        }
        object->addModifier(morph, index + (m_jointParamsRead ? 1 : 0));
    }
    m_morphItems.push_back(KyPz3MorphItem{morph, node});
    // The map and m_curMorphItem keep this address, so m_morphItems must be a container that
    // leaves its elements in place when it grows.
    KyPz3MorphItem* item = &m_morphItems.back();
    m_morphItemByName.insert(key, item);
    return item;
}

// Offers the line to readChannelLimit first, then handles the words that belong to morphs, and
// passes what is left to readChannelCommon. Lines that need a morph are accepted without effect
// when there is none.
bool KyPZ3Importer::readTargetGeom(char** tokens, int count)
{
    bool handled = false;
    if (!readChannelLimit(tokens, count, false, true, handled))
        return false;
    if (handled)
        return true;
    const char* keyword = tokens[0];
    if (qstrcmp(keyword, "deltas") == 0) {
        m_mode = m_curMorphItem ? Deltas : Ignore;
        return true;
    }
    const int line = m_file ? m_file->lineNumber : 0;
    if (qstrcmp(keyword, "useBinaryMorph") == 0) {
        if (!m_curMorphItem) {
            qDebug("No current morph for useBinaryMorph on line %d.", line);
        } else if (!m_binMorphFile) {
            reportWarning(tr("No binary morph file for useBinaryMorph on line %1.").arg(line));
        } else {
            // Set before the load and kept when the load fails, so checkMorphVertexCounts also
            // looks at a morph that was only partly filled.
            m_curMorphItem->filled = true;
            if (!m_binMorphFile->loadDeltas(m_curMorphItem->morph, m_curMorphItem->node))
                qDebug("Failed to load deltas for morph on line %d.", line);
        }
        return true;
    }
    if (qstrcmp(keyword, "indexes") == 0) {
        if (m_curMorphItem) {
            // The new object takes the place of the deltas the morph had, so this line has to come
            // before the count and the offsets that are meant to stay.
            auto* deltas = kyPz3New<KyMorphDeltas>();
            deltas->setObjectName(m_curChannel ? m_curChannel->getLabel() : QString());
            m_curMorphItem->morph->setDeltas(deltas);
            m_curMorphItem->filled = true;
        }
        return true;
    }
    if (qstrcmp(keyword, "numbDeltas") == 0) {
        if (!m_curMorphItem)
            qDebug("NULL morph when parsing deltas");
        if (count < 2) {
            reportError(tr("No delta count was given"));
            return false;
        }
        if (m_curMorphItem) {
            // The number is stored as the vertex count the mesh must have. It is not compared with
            // the number of "d" lines; checkMorphVertexCounts holds it against the mesh.
            m_curMorphItem->morph->getDeltas()->setVertCount(parseInt(tokens[1]));
            m_curMorphItem->filled = true;
        }
        return true;
    }
    return readChannelCommon(tokens, count, handled);
}

bool KyPZ3Importer::readDeltas(char** tokens, int count)
{
    // Only lines whose first word begins with "d" carry an offset; others are passed over without
    // a message.
    if (tokens[0][0] != 'd')
        return true;
    if (!m_curMorphItem) {
        qDebug("NULL morph when parsing deltas");
        return true;
    }
    // The five tokens are the word, the vertex index and x, y, z. The line "d 12 0 0.01 0" moves
    // vertex 12 by 0.01 file units along y.
    if (count < 5) {
        reportError(tr("Insufficient delta values supplied"));
        return false;
    }
    const KyVec3 offset(parseWatchedFloat(tokens[2], kyPz3Units), parseWatchedFloat(tokens[3], kyPz3Units),
                        parseWatchedFloat(tokens[4], kyPz3Units));
    m_curMorphItem->morph->getDeltas()->addDelta(parseInt(tokens[1]), offset, false);
    m_curMorphItem->filled = true;
    return true;
}

// Has to run after the shapes and the deltas are in place, because it compares the two. Morphs
// that no line filled, and nodes without a mesh, are left as they are.
void KyPZ3Importer::checkMorphVertexCounts()
{
    for (KyPz3MorphItem& item : m_morphItems) {
        if (!item.filled || !item.node)
            continue;
        const KyObject* object = item.node->getObject();
        const KyShape* shape = object ? object->getCurrentShape() : nullptr;
        const KyGeometry* mesh = shape ? shape->getGeometry() : nullptr;
        KyMorphDeltas* deltas = item.morph->getDeltas();
        if (!mesh || !deltas)
            continue;
        const int vertices = mesh->getNumVertices();
        const int declared = deltas->getVertCount();
        // A negative declared count means that none was given, and then only the highest index is
        // tested. For a mesh of 100 vertices a declared 120 is rejected, and so is an index of
        // 100, since the last valid one is 99.
        if ((declared >= 0 && declared != vertices) || deltas->getMaxVertexIndex() >= vertices) {
            // The morph keeps its dial and links; it only moves nothing.
            deltas->removeAllDeltas();
            ++m_rejectedMorphs;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Deformer channels

KyPZ3Importer::KyPz3DeformerChannelItem* KyPZ3Importer::findOrMakeDeformerModifier(KyNode* node, const QString& name)
{
    const QPair<const KyNode*, QString> key(node, name);
    if (KyPz3DeformerChannelItem* found = m_deformerItemByName.value(key))
        return found;
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return nullptr;
    KyWarpFieldModifier* modifier = nullptr;
    // Unlike findOrMakeMorph, this looks for an existing modifier of the same name in every kind
    // of file, so that loading onto a node that already has one does not stack a second.
    for (int i = 0; i < object->getNumModifiers() && !modifier; ++i) {
        auto* candidate = qobject_cast<KyWarpFieldModifier*>(object->getModifier(i));
        if (candidate && candidate->getName() == name)
            modifier = candidate;
    }
    if (!modifier) {
        // A pose file may add a modifier only while m_deformerInFollowed is set; otherwise the
        // caller gets null.
        if (m_isPoseFile && !m_deformerInFollowed)
            return nullptr;
        modifier = kyPz3New<KyWarpFieldModifier>();
        modifier->setName(name.toUtf8().constData());
        // Deformers come first in the stack, in the order they were made.
        int index = 0;
        // Skips the leading run of warp-field modifiers: with two of them followed by a morph, the
        // new one goes in at 2, still ahead of the morph.
        while (index < object->getNumModifiers() && qobject_cast<KyWarpFieldModifier*>(object->getModifier(index)))
            ++index;
        object->addModifier(modifier, index);
    }
    m_deformerItems.push_back(KyPz3DeformerChannelItem{modifier, node});
    KyPz3DeformerChannelItem* item = &m_deformerItems.back();
    m_deformerItemByName.insert(key, item);
    return item;
}

bool KyPZ3Importer::readDeformerChannel(char** tokens, int count)
{
    const char* keyword = tokens[0];
    // Dropped here, before the shared channel readers can act on it.
    if (qstrcmp(keyword, "initValue") == 0)
        return true;
    bool handled = false;
    if (!readChannelLimit(tokens, count, false, false, handled))
        return false;
    if (handled)
        return true;
    if (qstrcmp(keyword, "deformerProp") == 0) {
        if (count < 2) {
            reportError(tr("No name for deformer prop was specified"));
            return false;
        }
        bindDeformerProp(joinTokens(tokens, 1, count));
        return true;
    }
    // Accepted without effect in a channel; zones are wired by the "addZone" line in the field's
    // own block, in parseNodeBody.
    if (qstrcmp(keyword, "addZone") == 0)
        return true;
    return readChannelCommon(tokens, count, handled);
}

// Searches the figure named by the index first and the scene items second, and hands the node
// found to the current modifier if it is a warp field.
void KyPZ3Importer::bindDeformerProp(const QString& fullName)
{
    QString shortName = fullName;
    const int figureIndex = splitFigureIndex(shortName);
    if (shortName == QLatin1String("UNIVERSE") || !m_curDeformer)
        return;
    KyNode* candidate = nullptr;
    if (KySkeleton* figure = getFigure(figureIndex, false)) {
        candidate = figure->findNodeChild(shortName, true);
        // The full name is tried second, for a node whose own name ends in what looks like a
        // figure index.
        if (!candidate)
            candidate = figure->findNodeChild(fullName, true);
    }
    if (!candidate) {
        KyNode* byFullName = nullptr;
        // The loop runs to the end, so the last item with the short name wins. The full name
        // counts only when no item has the short one, and there the first match is kept.
        for (int i = 0; i < m_sceneItems.count(); ++i) {
            const KyPz3SceneItem& item = m_sceneItems.at(i);
            if (!item.node)
                continue;
            const QString name = item.name.isEmpty() ? item.node->getLabel() : item.name;
            if (name == shortName)
                candidate = item.node;
            else if (!candidate && !byFullName && name == fullName)
                byFullName = item.node;
        }
        if (!candidate)
            candidate = byFullName;
    }
    // The cast gives null for no match and for other kinds of node, and the modifier then keeps
    // the field it had.
    if (auto* field = qobject_cast<KyWarpField*>(candidate))
        m_curDeformer->modifier->setWarpField(field);
}

void KyPZ3Importer::parseDeformTarget(char** tokens, int count)
{
    auto* field = qobject_cast<KyWarpField*>(m_curNode);
    if (!field)
        return;
    const KyPz3NodeItem* item = findNodeItem(m_curNode);
    // The smart parent is recorded by parseSmartParent, so unless m_deformerInFollowed is set, the
    // "smartparent" line must come before this one.
    if (!m_deformerInFollowed && !(item && item->smartParent))
        return;
    QString name = joinTokens(tokens, 1, count);
    splitFigureIndex(name);
    // The target is the selected figure itself when the name is its own, otherwise a node below
    // it.
    KyNode* target = getSelectedFigure();
    if (target && target->getName() != name)
        target = target->findNodeChild(name, true);
    if (!target)
        return;
    // The modifier is named after the field's node, so a later request with the same target and
    // name gets this same item.
    if (KyPz3DeformerChannelItem* deformer = findOrMakeDeformerModifier(target, m_curNode->getName()))
        deformer->modifier->setWarpField(field);
}
