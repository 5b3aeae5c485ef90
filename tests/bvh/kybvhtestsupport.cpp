/*
 * Builds bone figures in the scene, writes BVH text for them, feeds such text to the importer's
 * reader and matcher, and measures how far rotations and directions differ. Figures hold absolute
 * bone positions; the hierarchy writer turns them into offsets from the parent and descends depth
 * first, and the channel arithmetic relies on that same order. Hierarchy text either becomes a
 * whole file with motion lines or goes straight to the reader. Joint lookups use the shared
 * records left by the last reading, so a hierarchy must be read before them.
 */
#include "kybvhtestsupport.h"

#include "cbvhjointmatcher.h"
#include "cbvhreader.h"
#include "cbvhshared.h"

#include "base/kyrotationorder.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include "kytesthome.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cmath>
#include <QtCore/QStringList>

namespace KyBvhTest {

// Origin and end are absolute, not relative to the parent; appendJoint depends on this when it
// subtracts the parent's origin.
KyNode* addBone(const QString& label, KyNode* parent, const KyVec3& origin, const KyVec3& end)
{
    auto* bone = new KyBone();
    bone->setObjectName(label);
    bone->setLabel(label);
    kyScene->addNode(bone);
    parent->addNodeChild(bone);
    bone->setOrigin(origin);
    bone->setEndPoint(end);
    return bone;
}

KySkeleton* addTwentyBoneFigure()
{
    auto* figure = new KySkeleton();
    figure->setLabel(QStringLiteral("Figure 1"));
    kyScene->addNode(figure);
    KyNode* hip = addBone(QStringLiteral("hip"), figure, KyVec3(0, 10, 0), KyVec3(0, 11, 0));
    KyNode* abdomen = addBone(QStringLiteral("abdomen"), hip, KyVec3(0, 11, 0), KyVec3(0, 12, 0));
    KyNode* chest = addBone(QStringLiteral("chest"), abdomen, KyVec3(0, 12, 0), KyVec3(0, 14, 0));
    KyNode* neck = addBone(QStringLiteral("neck"), chest, KyVec3(0, 14, 0), KyVec3(0, 15, 0));
    addBone(QStringLiteral("head"), neck, KyVec3(0, 15, 0), KyVec3(0, 16, 0));
    for (const float side : {1.0f, -1.0f}) {
        const QString name = side > 0 ? QStringLiteral("Left") : QStringLiteral("Right");
        KyNode* node = chest;
        // Arms run outward at height 14: the left collar spans x 0.5 to 1.5, the shoulder 1.5 to
        // 2.5, the forearm 2.5 to 3.5 and the hand 3.5 to 4.5. The right side has the same numbers
        // negated.
        float x = 0.5f * side;
        for (const char* part : {"Collar", "Shoulder", "Forearm", "Hand"}) {
            node = addBone(name + QLatin1Char(' ') + QLatin1String(part), node, KyVec3(x, 14, 0), KyVec3(x + side, 14, 0));
            x += side;
        }
        node = hip;
        // Legs go straight down at x 1 or -1: thigh 10 to 8, shin 8 to 6, foot 6 to 4, toe 4 to 2.
        // With the five middle bones that makes 21, hence 6 + 3 * 20 = 66 channels.
        float y = 10.0f;
        for (const char* part : {"Thigh", "Shin", "Foot", "Toe"}) {
            node = addBone(name + QLatin1Char(' ') + QLatin1String(part), node, KyVec3(side, y, 0), KyVec3(side, y - 2, 0));
            y -= 2.0f;
        }
    }
    return figure;
}

KySkeleton* addPosedTwentyBoneFigure()
{
    KySkeleton* figure = addTwentyBoneFigure();
    const struct {
        const char* bone;
        char axis;
        float degrees;
    } pose[] = {
        {"Collar", 'z', 8.0f}, {"Shoulder", 'z', -45.0f}, {"Forearm", 'y', 25.0f},
        {"Thigh", 'z', 6.0f},  {"Shin", 'x', 20.0f},
    };
    for (const float side : {1.0f, -1.0f}) {
        for (const auto& p : pose) {
            // The names in the pose table must complete labels given by addTwentyBoneFigure, since
            // the bone found is used at once.
            KyNode* bone = findBone(figure, (side > 0 ? QStringLiteral("Left ") : QStringLiteral("Right ")) + QLatin1String(p.bone));
            KyFloatProperty* channel = p.axis == 'x' ? bone->getXRotControl() : (p.axis == 'y' ? bone->getYRotControl() : bone->getZRotControl());
            // Mirrored sides, except the knees, which bend the same way.
            channel->setDefaultValue(p.axis == 'x' ? p.degrees : side * p.degrees);
        }
    }
    return figure;
}

namespace {

// Writes one joint block and, by recursion, all bones below it. Depth sets the indentation, and
// depth 0 also selects ROOT, six channels and an absolute offset.
void appendJoint(QByteArray& out, KyNode* bone, int depth, const std::function<KyVec3(const QString&, const KyVec3&)>& bend,
                 const QString& dummyAbove)
{
    if (depth > 0 && bone->getLabel() == dummyAbove) {
        const QByteArray tabs(depth, '\t');
        out += tabs + "JOINT Dummy\n" + tabs + "{\n" + tabs + "\tOFFSET 0 0 0\n" + tabs
            + "\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
        // The inner call leaves out the label; otherwise this bone would match again and recurse
        // without end. The dummy adds three channels that figureChannels and firstChannel do not
        // count, so motion lines must allow for them.
        appendJoint(out, bone, depth + 1, bend, QString());
        out += tabs + "}\n";
        return;
    }
    const QByteArray tabs(depth, '\t');
    KyNode* parent = bone->getNodeParent();
    KyVec3 offset = bone->getOrigin();
    if (depth > 0) {
        // A left shin at (1, 8, 0) under a thigh at (1, 10, 0) gets the offset (0, -2, 0). The
        // root's offset stays absolute and is never bent.
        offset -= parent->getOrigin();
        if (bend)
            offset = bend(parent->getLabel(), offset);
    }
    // Fixed notation with six decimals keeps exponents out of the text.
    const auto vector = [](const KyVec3& v) {
        return QByteArray::number(double(v.x), 'f', 6) + ' ' + QByteArray::number(double(v.y), 'f', 6) + ' '
            + QByteArray::number(double(v.z), 'f', 6);
    };
    out += tabs + (depth == 0 ? "ROOT " : "JOINT ") + bone->getLabel().remove(QLatin1Char(' ')).toUtf8() + '\n';
    out += tabs + "{\n" + tabs + "\tOFFSET " + vector(offset) + '\n';
    out += tabs + (depth == 0 ? "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                              : "\tCHANNELS 3 Zrotation Xrotation Yrotation\n");
    bool leaf = true;
    for (int i = 0; i < bone->getNumNodeChildren(); ++i) {
        if (!bone->getNodeChild(i)->inherits("KyBone"))
            continue;
        leaf = false;
        appendJoint(out, bone->getNodeChild(i), depth + 1, bend, dummyAbove);
    }
    // A bone whose children are all of other kinds still counts as a leaf and gets an End Site.
    if (leaf) {
        KyVec3 end = bone->getEndPoint() - bone->getOrigin();
        if (bend)
            end = bend(bone->getLabel(), end);
        out += tabs + "\tEnd Site\n" + tabs + "\t{\n" + tabs + "\t\tOFFSET " + vector(end) + '\n' + tabs + "\t}\n";
    }
    out += tabs + "}\n";
}

} // namespace

// The figure's first child must be its top bone; the figure node itself is not written.
QByteArray figureHierarchy(KyNode* figure, const std::function<KyVec3(const QString&, const KyVec3&)>& bend,
                           const QString& dummyAbove)
{
    QByteArray out;
    appendJoint(out, figure->getNodeChild(0), 0, bend, dummyAbove);
    return out;
}

int figureChannels(KyNode* figure)
{
    QList<KyNode*> nodes;
    figure->getNodeChild(0)->getNodeChildren(nodes, true);
    // Starts at one for the top bone, because the list is gathered from the nodes below it.
    int bones = 1;
    for (KyNode* node : nodes)
        bones += node->inherits("KyBone") ? 1 : 0;
    return 6 + 3 * (bones - 1);
}

int firstChannel(KyNode* figure, const QString& label)
{
    // The joints in the order the hierarchy writes them: a bone, then its children's branches.
    QList<KyNode*> order;
    // Must visit bones exactly as appendJoint does, skipping other nodes, or the indices no longer
    // fit the written text.
    const std::function<void(KyNode*)> walk = [&](KyNode* bone) {
        order.append(bone);
        for (int i = 0; i < bone->getNumNodeChildren(); ++i)
            if (bone->getNodeChild(i)->inherits("KyBone"))
                walk(bone->getNodeChild(i));
    };
    walk(figure->getNodeChild(0));
    for (qsizetype i = 0; i < order.size(); ++i)
        if (order.at(i)->getLabel() == label)
            return i == 0 ? 0 : int(6 + 3 * (i - 1));
    return -1;
}

// Bones are one unit long and stacked upward from y 0, so the third spans 2 to 3.
KySkeleton* addChain(const QStringList& labels)
{
    auto* figure = new KySkeleton();
    figure->setLabel(QStringLiteral("Chain"));
    kyScene->addNode(figure);
    KyNode* node = figure;
    float y = 0.0f;
    for (const QString& label : labels) {
        node = addBone(label, node, KyVec3(0, y, 0), KyVec3(0, y + 1, 0));
        y += 1.0f;
    }
    return figure;
}

// Returns the first match if labels repeat, or null if there is none.
KyNode* findBone(KyNode* figure, const QString& label)
{
    QList<KyNode*> nodes;
    figure->getNodeChildren(nodes, true);
    for (KyNode* node : nodes)
        if (node->getLabel() == label)
            return node;
    return nullptr;
}

// An empty path means the file could not be opened. The file closes on return, so the caller can
// read it at once.
QString writeFile(const QString& name, const QByteArray& text)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text);
    return path;
}

// The hierarchy must end with a line break, since MOTION follows it directly. The frame count is
// taken from the number of lines, so the two always agree.
QByteArray bvh(const QByteArray& hierarchy, const QList<QByteArray>& lines, const char* frameTime)
{
    QByteArray text = "HIERARCHY\n" + hierarchy + "MOTION\nFrames: " + QByteArray::number(lines.size())
        + "\nFrame Time: " + frameTime + "\n";
    for (const QByteArray& line : lines)
        text += line + '\n';
    return text;
}

QByteArray zeroLine(int channels)
{
    return QList<QByteArray>(channels, "0").join(' ');
}

// Blocks nest from the inside out: the children are finished text, inserted without further
// indentation.
QByteArray joint(const char* keyword, const char* name, const char* channels, const QByteArray& children, const char* offset)
{
    return QByteArray(keyword) + ' ' + name + "\n{\n\tOFFSET " + offset + "\n\tCHANNELS " + channels + "\n"
        + (children.isEmpty() ? QByteArray("\tEnd Site\n\t{\n\t\tOFFSET 0 1 0\n\t}\n") : children) + "}\n";
}

void readHierarchy(KyNode* figure, const QByteArray& hierarchy)
{
    CBvhShared& shared = CBvhShared::instance();
    // Clears what an earlier reading left, so that the joints and bones found afterwards belong to
    // this figure alone.
    shared.clearRecords();
    shared.figure = figure;
    CBvhJointMatcher::buildBoneRecords(shared.bones, figure->getNodeChild(0), 1);
    CBvhReader reader(shared.joints);
    reader.reset();
    CBvhJointMatcher matcher(shared.bones, shared.joints, figure);
    // The hook has to be in place before the first line is parsed, because matching happens while
    // the reader works through the joints. The bone records must also exist by then.
    reader.setMatchHook([&](CBvhHeader& current) { matcher.matchJoint(current); });
    const QByteArray text = "HIERARCHY\n" + hierarchy + "MOTION\nFrames: 0\nFrame Time: 0.0333333\n";
    for (const QByteArray& line : text.split('\n'))
        if (reader.inHierarchy())
            reader.parseHierarchyLine(line);
    matcher.completeMapping();
}

QStringList jointNames()
{
    QStringList names;
    for (const auto& record : CBvhShared::instance().joints)
        if (record->kind == CBvhHeader::Joint)
            names << record->name;
    return names;
}

// The shared list keeps ownership, so do not hold the pointer across another readHierarchy, which
// clears the records. Null if no joint has the name.
CBvhHeader* jointRecord(const QString& name)
{
    for (const auto& record : CBvhShared::instance().joints)
        if (record->kind == CBvhHeader::Joint && record->name == name)
            return record.get();
    return nullptr;
}

// Several names differ from the figure's labels: LeftHip stands where the figure has Left Thigh,
// LeftElbow where it has Left Forearm. The joints follow the figure's depth-first order, so
// firstChannel's indices hold here too.
QByteArray twentyBoneHierarchy()
{
    const char* rot = "3 Zrotation Xrotation Yrotation";
    QByteArray arms, legs;
    for (const char* side : {"Left", "Right"}) {
        const QByteArray s(side);
        arms += joint("JOINT", (s + "Collar").constData(), rot,
                      joint("JOINT", (s + "Shoulder").constData(), rot,
                            joint("JOINT", (s + "Elbow").constData(), rot, joint("JOINT", (s + "Wrist").constData(), rot))));
        legs += joint("JOINT", (s + "Hip").constData(), rot,
                      joint("JOINT", (s + "Knee").constData(), rot,
                            joint("JOINT", (s + "Ankle").constData(), rot, joint("JOINT", (s + "Toes").constData(), rot))));
    }
    const QByteArray chest = joint("JOINT", "Chest", rot, joint("JOINT", "Neck", rot, joint("JOINT", "Head", rot)) + arms);
    return joint("ROOT", "Hips", "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation",
                 joint("JOINT", "Ab", rot, chest) + legs);
}

// The angles stay in their x, y and z places whatever the order; only the order argument decides
// how they are composed.
KyQuat euler(int order, float xDegrees, float yDegrees, float zDegrees)
{
    constexpr float radians = 0.01745329052209854f;
    return KyQuat(KyRotationOrder(order), KyVec3(xDegrees * radians, yDegrees * radians, zDegrees * radians));
}

double quatDistance(const KyQuat& a, const KyQuat& b)
{
    const double minus = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)
                                   + (a.w - b.w) * (a.w - b.w));
    const double plus = std::sqrt((a.x + b.x) * (a.x + b.x) + (a.y + b.y) * (a.y + b.y) + (a.z + b.z) * (a.z + b.z)
                                  + (a.w + b.w) * (a.w + b.w));
    // For q and -q of unit length the difference measures 2 but the sum 0, so taking the smaller
    // gives 0.
    return std::min(minus, plus);
}

double rotationAngle(const KyQuat& a, const KyQuat& b)
{
    // Expects unit quaternions. The absolute value treats q and -q alike, which keeps the result
    // between 0 and 180.
    const double dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot product is the cosine of half the angle: a quarter turn gives 0.7071, acos 45
    // degrees, doubled 90. Rounding can push it slightly above 1, where acos would return NaN.
    return 2.0 * std::acos(std::min(1.0, dot)) * 180.0 / M_PI;
}

double directionAngle(const KyVec3& a, const KyVec3& b)
{
    const double la = a.length(), lb = b.length();
    // A zero vector has no direction and would lead to a division by zero; it counts as the
    // largest possible angle instead.
    if (la == 0.0 || lb == 0.0)
        return 180.0;
    const double cosine = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / (la * lb);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

} // namespace KyBvhTest
