// The Poser importer's links between channels: the value operations that make one channel drive
// another through an ERC link, held by a place-holder until the source is read, and the linked
// parameters of figure blocks, both refused where they would close a loop.
#include "kypz3importer.h"

#include "kypz3units.h"

#include "kyparsefloat.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldmodifier.h"

#include "kypz3new.h"

namespace {


// Makes one channel follow another, from value operations and from linked-parameter requests. A
// value operation is linked at once if its source is found; otherwise a place-holder goes on the
// driven channel and a record into m_ercLinks. resolveLinks() must run when the sources have been
// read: it retries those records, then handles the linked parameters. Both kinds share the same
// channel search and ask for a cycle before linking. The test here tells position controls apart,
// because a link between a position and another kind of channel needs its scalar converted.
bool kyPz3IsPositionControl(const KyProperty* property)
{
    const auto* node = qobject_cast<const KyNode*>(property->getOwner());
    return node
           && (property == node->getXPosControl() || property == node->getYPosControl()
               || property == node->getZPosControl());
}

} // namespace

// Takes three more lines from the input, for figure, node and channel, and a fourth for a delta
// add. They are consumed even if the current channel is not numeric, so the parser does not take
// them for statements.
bool KyPZ3Importer::readValueOp(char** tokens, int, int operation)
{
    auto* driven = qobject_cast<KyNumericProperty*>(m_curChannel);
    if (!m_curChannel) {
        reportError(tr("No current channel for valueOp"));
        return false;
    }
    int count = 0;
    // The figure's name, which the node's own name makes redundant.
    getLine(tokens, count);
    getLine(tokens, count);
    // Joined into a string of its own, because the next getLine() refills the token array.
    QString nodeName = joinTokens(tokens, 0, count);
    const int figureIndex = splitFigureIndex(nodeName);
    getLine(tokens, count);
    if (count < 1) {
        reportError(tr("Missing channel name for valueOp"));
        return true;
    }
    const QString channelName = joinTokens(tokens, 0, count);
    double scalar = 1.0;
    // Only a delta add has this further line; reading one for the other operations would swallow
    // the next statement. If the line is not a deltaAddDelta the scalar stays 1.
    if (operation == KyERCLink::ERCDeltaAdd) {
        getLine(tokens, count);
        if (count >= 2 && qstrcmp(tokens[0], "deltaAddDelta") == 0)
            scalar = parseWatchedFloat(tokens[1]);
    }
    if (driven)
        createERCLink(driven, figureIndex, nodeName, channelName, scalar, operation, nullptr, true);
    return true;
}

// Called in two ways: from readValueOp() without a place-holder and with defer set, and from
// resolveLinks() with the place-holder and no further deferring. The scalar comes in as written in
// the file and is converted only once the source is known.
void KyPZ3Importer::createERCLink(KyNumericProperty* driven, int figureIndex, const QString& nodeName,
                                  const QString& channelName, double scalar, int operation,
                                  KyERCLink* placeholder, bool defer)
{
    KyNode* figure = nullptr;
    // In a pose file the figure index is disregarded and the selected figure is meant. Otherwise a
    // negative index stands for the current figure.
    if (m_isPoseFile)
        figure = getSelectedFigure();
    else if (figureIndex < 0)
        figure = m_curFigure;
    else
        figure = getFigure(figureIndex, false);
    KyNode* sourceNode = figure ? getNode(figure, nodeName) : nullptr;
    KyNumericProperty* source = sourceNode ? findChannelByName(sourceNode, channelName) : nullptr;
    if (!source && m_mode == DeformerChannel && m_curDeformer) {
        // A deformer's strength may follow a dial of the figure its warp field belongs to.
        KyWarpField* field = m_curDeformer->modifier->getWarpField();
        KySkeleton* skeleton = field ? field->getSkeleton() : nullptr;
        if (skeleton)
            sourceNode = getNode(skeleton, nodeName);
        if (sourceNode)
            source = findChannelByName(sourceNode, channelName);
    }

    if (!source) {
        // On the retry the source is still missing, so the place-holder is taken off the channel
        // and the link given up.
        if (placeholder)
            driven->removeController(placeholder);
        if (defer) {
            // Inserted now, so that the link keeps its place among the channel's controllers when
            // it is filled later. The record holds the same pointer for that.
            auto* waiting = kyPz3New<KyERCLink>(KyERCLink::ERCType(operation), nullptr, scalar, 0.0);
            waiting->setName("Place-holder ERC Control");
            driven->insertController(waiting, -1);
            m_ercLinks.push_back(KyPz3ERCLink{driven, figureIndex, nodeName, channelName, scalar, operation, waiting});
        }
        return;
    }
    // Checked before the old link is removed, so a refused link leaves the channel's present
    // controllers alone.
    if (wouldCreateCycle(source, driven)) {
        const KyElement* owner = driven->getOwner();
        reportWarning(tr("Attempted to create circular ERC: %1:%2 => %3:%4")
                          .arg(owner ? owner->getLabel() : QString(), driven->getLabel(), nodeName, channelName));
        // A place-holder that can never be filled would drive the channel from nowhere.
        if (placeholder)
            driven->removeController(placeholder);
        return;
    }
    // A link of the same type from the same source is replaced, or its effect would count twice
    // when a file is read again. Removing shifts the indexes, so the loop stops there.
    for (int i = 0; i < driven->getNumControllers(); ++i) {
        auto* existing = qobject_cast<KyERCLink*>(driven->getController(i));
        if (existing && existing != placeholder && existing->getType() == KyERCLink::ERCType(operation)
            && existing->getProperty() == source) {
            driven->removeController(existing);
            break;
        }
    }
    // The scalar is meant for Poser units, but positions are held in scene units. A dial that
    // moves a position by 0.5 gets 0.5 * kyPz3Units, and a position that drives a dial gets 0.5 /
    // kyPz3Units. If both or neither are positions, the factor stays.
    const bool drivenMoves = kyPz3IsPositionControl(driven);
    const bool sourceMoves = kyPz3IsPositionControl(source);
    if (drivenMoves && !sourceMoves)
        scalar *= kyPz3Units;
    else if (!drivenMoves && sourceMoves)
        scalar /= kyPz3Units;
    // The controller already on the channel is filled in place, so nothing is inserted a second
    // time.
    if (placeholder) {
        placeholder->setType(KyERCLink::ERCType(operation));
        placeholder->setProperty(source);
        placeholder->setScalar(scalar);
        placeholder->setName("Imported ERC Control");
        return;
    }
    auto* link = kyPz3New<KyERCLink>(KyERCLink::ERCType(operation), source, scalar, 0.0);
    link->setName("Imported ERC Control");
    driven->insertController(link, -1);
}

// Tries names before labels: first the node's property, then a morph's name, then a property's
// label and last a morph's label. A label therefore cannot hide a channel that is found by name.
// Returns null if nothing matches.
KyNumericProperty* KyPZ3Importer::findChannelByName(KyNode* node, const QString& name)
{
    if (!node)
        return nullptr;
    if (m_isPoseFile) {
        // Pose files are searched by the property's own name; other files go through the channel
        // mapping of findChannelProperty().
        if (auto* own = qobject_cast<KyNumericProperty*>(node->findProperty(name)))
            return own;
    } else if (auto* mapped = qobject_cast<KyNumericProperty*>(findChannelProperty(node, name))) {
        return mapped;
    }
    const KyObject* object = node->getObject();
    // Zero without an object, so neither morph loop touches the null pointer.
    const int modifiers = object ? object->getNumModifiers() : 0;
    for (int i = 0; i < modifiers; ++i) {
        auto* morph = qobject_cast<KyMorph*>(object->getModifier(i));
        if (morph && morph->getName() == name)
            return morph->getValueChannel();
    }
    if (auto* labelled = qobject_cast<KyNumericProperty*>(node->findPropertyByLabel(name)))
        return labelled;
    for (int i = 0; i < modifiers; ++i) {
        auto* morph = qobject_cast<KyMorph*>(object->getModifier(i));
        if (morph && morph->getValueChannel()->getLabel() == name)
            return morph->getValueChannel();
    }
    return nullptr;
}

// The driving channel comes first and the driven one second. resolveLinkParm() swaps the two
// according to which becomes the master.
bool KyPZ3Importer::wouldCreateCycle(KyNumericProperty* source, KyNumericProperty* target)
{
    return KyERCLink::testCircularLink(source, target);
}

void KyPZ3Importer::resolveLinkParm(const KyPz3LinkParm& request)
{
    const auto find = [this](KyNode* node, const QString& channel) -> KyNumericProperty* {
        KyNumericProperty* property = node ? findChannelByName(node, channel) : nullptr;
        if (!property) {
            reportWarning(tr("Could not find property \"%1\" on node \"%2\" for linkParms")
                              .arg(channel, node ? node->getName() : QString()));
            return nullptr;
        }
        return property;
    };
    // If the first channel is missing the second is not looked up, so a request gives at most one
    // warning of this kind.
    KyNumericProperty* first = find(request.firstNode, request.firstChannel);
    if (!first)
        return;
    // A missing second channel, or a first one already linked to it, leaves nothing to do.
    KyNumericProperty* second = find(request.secondNode, request.secondChannel);
    if (!second || first->getLinkProperty() == second)
        return;
    const auto label = [](const KyNode* node) { return node ? node->getLabel() : QString(); };
    // The channel that is driven already stays the master, so its drivers go on counting.
    if (second->getNumControllers() > 0) {
        // Here the roles are turned round: the second channel leads and the first follows.
        if (wouldCreateCycle(second, first))
            reportWarning(tr("Attempted to create a circular link: %1:%2 <==> %3:%4")
                              .arg(label(request.secondNode), request.secondChannel, label(request.firstNode),
                                   request.firstChannel));
        else
            first->linkTo(second);
        return;
    }
    // The usual direction: the first channel leads and the second follows it.
    if (wouldCreateCycle(first, second))
        reportWarning(tr("Attempted to create a circular link: %1:%2 <==> %3:%4")
                          .arg(label(request.firstNode), request.firstChannel, label(request.secondNode),
                               request.secondChannel));
    else
        second->linkTo(first);
}

void KyPZ3Importer::resolveLinks()
{
    // Records made while retrying are none: the retry never defers again.
    const std::vector<KyPz3ERCLink> deferred = std::move(m_ercLinks);
    // Emptied before the retries, so a later call does not take up records whose place-holders are
    // already filled or removed.
    m_ercLinks.clear();
    for (const KyPz3ERCLink& record : deferred) {
        if (record.property && record.placeholder)
            createERCLink(record.property, record.figureIndex, record.nodeName, record.channelName, record.scalar,
                          record.operation, record.placeholder, false);
    }
    // Must follow the retries above. resolveLinkParm() chooses the master by counting controllers,
    // and by now the retried place-holders are filled or gone.
    for (const KyPz3LinkParm& request : std::as_const(m_linkParms))
        resolveLinkParm(request);
}
