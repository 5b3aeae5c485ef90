/*
 * Pairs the joints of a BVH hierarchy with the bones of a figure. Bone records come from a
 * depth-first walk of the figure; a joint is then compared with them by name, and once the
 * hierarchy is whole a structural pass fills ancestors, lone children, channel records and the
 * root. All name tests go through one wildcard matcher with a shared store of compiled
 * expressions. The joint list belongs to the caller: a name match releases its bone from earlier
 * joints there before claiming it, and the structural pass edits the records in place.
 */
#include "cbvhjointmatcher.h"

#include "elements/kybone.h"
#include "elements/kynode.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace {

// Segment names, left before right, tried in this order; the last one that finds a bone wins.
const char* const kMainPatterns[] = {
    "[lL]*[bB]uttock", "[rR]*[bB]uttock", "[lL]*[tT]high", "[rR]*[tT]high", "[lL]*[sS]hin", "[rR]*[sS]hin",
    "[lL]*[fF]oot", "[rR]*[fF]oot", "[lL]*[tT]oe", "[rR]*[tT]oe", "[lL]*[cC]ollar", "[rR]*[cC]ollar",
    "[lL]*[sS]h*ld*r", "[rR]*[sS]h*ld*r", "[lL]*[fF]ore[aA]rm", "[rR]*[fF]ore[aA]rm", "[lL]*[hH]and",
    "[rR]*[hH]and", "[lL]*[pP]inky*1", "[rR]*[pP]inky*1", "[lL]*[pP]inky*2", "[rR]*[pP]inky*2",
    "[lL]*[pP]inky*3", "[rR]*[pP]inky*3", "[lL]*[rR]ing*1", "[rR]*[rR]ing*1", "[lL]*[rR]ing*2",
    "[rR]*[rR]ing*2", "[lL]*[rR]ing*3", "[rR]*[rR]ing*3", "[lL]*[mM]id*1", "[rR]*[mM]id*1", "[lL]*[mM]id*2",
    "[rR]*[mM]id*2", "[lL]*[mM]id*3", "[rR]*[mM]id*3", "[lL]*[iI]ndex*1", "[rR]*[iI]ndex*1",
    "[lL]*[iI]ndex*2", "[rR]*[iI]ndex*2", "[lL]*[iI]ndex*3", "[rR]*[iI]ndex*3", "[lL]*[tT]humb*1",
    "[rR]*[tT]humb*1", "[lL]*[tT]humb*2", "[rR]*[tT]humb*2", "[lL]*[tT]humb*3", "[rR]*[tT]humb*3",
    "[nN]eck*1", "[lL]*[eE]ye", "[rR]*[eE]ye", "[tT]ail*1", "[lL]*[hH]orn", "[rR]*[hH]orn"};

// Joints named after the joint rather than the segment below it, with the segment they stand for.
const char* const kJointWords[][2] = {
    {"[lL]*[kK]nee", "[lL]*[sS]hin"},   {"[rR]*[kK]nee", "[rR]*[sS]hin"},
    {"[lL]*[aA]nkle", "[lL]*[fF]oot"},  {"[rR]*[aA]nkle", "[rR]*[fF]oot"},
    {"[lL]*[wW]rist", "[lL]*[hH]and"},  {"[rR]*[wW]rist", "[rR]*[hH]and"},
    {"[lL]*[eE]lbow", "[lL]*[fF]ore[aA]rm"}, {"[rR]*[eE]lbow", "[rR]*[fF]ore[aA]rm"}};

// The expression is left unanchored, so it can match in the middle of a name. "[lL]*[sS]hin"
// becomes "[lL].*[sS]hin".
QString wildcardToExpression(const QString& pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            // A run of stars is one: each more would only multiply the ways a search backtracks.
            if (i == 0 || pattern.at(i - 1) != QLatin1Char('*'))
                expression += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 2) > i + 1) {
            // A list of characters; one without its closing bracket stands for itself.
            const qsizetype end = pattern.indexOf(QLatin1Char(']'), i + 2);
            expression += QLatin1Char('[');
            for (qsizetype k = i + 1; k < end; ++k) {
                const QChar m = pattern.at(k);
                // These three would change the meaning of the list inside an expression, so they
                // are escaped. A hyphen is left alone, which keeps ranges such as [0-9] working.
                if (m == QLatin1Char('\\') || m == QLatin1Char('^') || m == QLatin1Char('['))
                    expression += QLatin1Char('\\');
                expression += m;
            }
            expression += QLatin1Char(']');
            // Leaves the index on the closing bracket; the loop's own increment steps past it.
            i = end;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return expression;
}

} // namespace

struct CBvhJointMatcher::Private
{
    Private(const CSkelHeaderList& boneList, CBvhHeaderList& jointList, KyNode* figureNode)
        : bones(boneList)
        , joints(jointList)
        , figure(figureNode)
    {
    }

    void assign(CBvhHeader& record, const CSkelHeader& bone, CBvhJointMatcher& matcher)
    {
        record.mappedName = bone.exportName;
        // The release runs before the node is stored: done afterwards, it would clear this mapping
        // too for a record that is already in the list.
        matcher.releaseBone(bone.node);
        record.mappedNode = bone.node;
    }

    // Both lists are held by reference, so they must outlive the matcher.
    const CSkelHeaderList& bones;
    CBvhHeaderList& joints;
    KyNode* figure;
};

CBvhJointMatcher::CBvhJointMatcher(const CSkelHeaderList& bones, CBvhHeaderList& joints, KyNode* figure)
    : d(std::make_unique<Private>(bones, joints, figure))
{
}

CBvhJointMatcher::~CBvhJointMatcher() = default;

void CBvhJointMatcher::buildBoneRecords(CSkelHeaderList& bones, KyNode* node, int depth)
{
    if (!node || !node->inherits("KyBone"))
        return;
    auto record = std::make_unique<CSkelHeader>();
    record->name = node->getLabel();
    record->exportName = record->name;
    record->depth = depth;
    record->node = node;
    // The record goes in before its children, so a search through the list meets a bone before its
    // descendants.
    bones.push_back(std::move(record));
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        buildBoneRecords(bones, node->getNodeChild(i), depth + 1);
}

bool CBvhJointMatcher::wildcardMatch(const QString& pattern, const QString& name)
{
    // The same few dozen patterns are tried against every joint of every file; the joint names
    // that serve as patterns come from the files, so the store is held to a bound.
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.constFind(pattern);
    if (it == compiled.constEnd()) {
        // At 512 expressions the whole store is emptied before the new one goes in, so it never
        // holds more than that.
        if (compiled.size() >= 512)
            compiled.clear();
        it = compiled.insert(pattern, QRegularExpression(wildcardToExpression(pattern),
                                                         QRegularExpression::CaseInsensitiveOption));
    }
    return it->match(name).hasMatch();
}

bool CBvhJointMatcher::isIgnored(const QString& name)
{
    // The first test minds case, the second does not: "Body:3" and "body:12" are ignored,
    // "world_root" is not.
    return name.contains(QLatin1String("WORLD_ROOT")) || wildcardMatch(QStringLiteral("body:[0-9]"), name);
}

void CBvhJointMatcher::matchJoint(CBvhHeader& current)
{
    if (current.kind != CBvhHeader::Joint || isIgnored(current.name))
        return;
    // Only the part before the last colon is compared: "hip:1" is looked up as "hip".
    const qsizetype colon = current.name.lastIndexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? current.name : current.name.left(colon);
    // The joint's own name serves as the pattern, so it may be just a part of the bone's label:
    // "shin" finds "lShin". The tables are tried only when this finds nothing.
    if (const CSkelHeader* bone = findBoneRecord(key)) {
        d->assign(current, *bone, *this);
        return;
    }
    // The same pattern is put to both sides, so a joint "LeftFoot" and a bone "lFoot" meet through
    // "[lL]*[fF]oot". There is no break, which lets a later pattern replace an earlier choice.
    for (const char* pattern : kMainPatterns) {
        const QString p = QLatin1String(pattern);
        if (!wildcardMatch(p, key))
            continue;
        if (const CSkelHeader* bone = findBoneRecord(p))
            d->assign(current, *bone, *this);
    }
    // A joint "LeftKnee" is looked up as a left shin. These pairs run last and so override a match
    // from the first table.
    for (const auto& pair : kJointWords) {
        if (!wildcardMatch(QLatin1String(pair[0]), key))
            continue;
        if (const CSkelHeader* bone = findBoneRecord(QLatin1String(pair[1])))
            d->assign(current, *bone, *this);
    }
}

void CBvhJointMatcher::completeMapping()
{
    // The order of the passes matters: joint records are settled first, channel records then copy
    // the result, and the root is set last over whatever it had.
    for (const auto& record : d->joints) {
        if (record->kind != CBvhHeader::Joint || isIgnored(record->name))
            continue;
        if (record->mappedNode) {
            // Each mapped joint claims the figure parents of its bone for its ancestors.
            CBvhHeader* below = record.get();
            // The climb overwrites even what names had matched: with a joint on a shin bone, its
            // parent joint gets that bone's parent, and so on up. Where the figure runs out of
            // parents the node becomes null, and the next joint above keeps what it had.
            for (CBvhHeader* above = below->parent; above && !isIgnored(above->name); above = above->parent) {
                if (below->mappedNode) {
                    above->mappedNode = below->mappedNode->getNodeParent();
                    if (above->mappedNode)
                        above->mappedName = above->mappedNode->getLabel();
                }
                below = above;
            }
        } else if (record->parent && record->parent->mappedNode
                   && record->parent->mappedNode->getNumNodeChildren() == 1) {
            // Only a single child leaves no doubt. Parents stand before children in the list, so a
            // chain of unmapped joints fills downwards in this one pass.
            record->mappedNode = record->parent->mappedNode->getNodeChild(0);
            record->mappedName = record->mappedNode->getLabel();
        }
    }
    // A joint's channel records follow its joint record.
    const CBvhHeader* runStart = nullptr;
    for (const auto& record : d->joints) {
        if (runStart && record->name == runStart->name) {
            // Channel records were copied from the joint before the pass above changed it, so
            // without this they would keep the older mapping.
            record->mappedNode = runStart->mappedNode;
            record->mappedName = runStart->mappedName;
            record->parent = runStart->parent;
        } else {
            runStart = record.get();
        }
    }
    // The file's root drives the figure's top bone.
    KyNode* top = d->figure && d->figure->getNumNodeChildren() > 0 ? d->figure->getNodeChild(0) : nullptr;
    if (!top)
        return;
    for (const auto& record : d->joints) {
        // An ignored record ends the search, so a file whose first joint is ignored has no joint
        // forced onto the top bone.
        if (isIgnored(record->name))
            break;
        if (record->depth != 1)
            continue;
        // The root's channel records share its depth, so they turn to the top bone together with
        // it.
        record->mappedNode = top;
        record->mappedName = top->getLabel();
        record->parent = nullptr;
    }
}

const CSkelHeader* CBvhJointMatcher::findBoneRecord(const QString& pattern) const
{
    // The first hit in list order wins. The returned record stays the list's own.
    for (const auto& bone : d->bones)
        if (wildcardMatch(pattern, bone->name))
            return bone.get();
    return nullptr;
}

void CBvhJointMatcher::releaseBone(KyNode* node)
{
    // Channel records carry the node as well, so the search goes through the whole list instead of
    // stopping at the first hit.
    for (const auto& record : d->joints) {
        if (record->mappedNode != node)
            continue;
        record->mappedNode = nullptr;
        record->mappedName.clear();
        record->figureItem = nullptr;
    }
}
