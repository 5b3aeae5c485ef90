#pragma once

#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class KyNode;
class KySkeleton;
struct CBvhHeader;

// Figures, files and comparisons that the BVH tests share.
namespace KyBvhTest {

// One frame at 30 frames per second.
constexpr int frame = 160;

// A bone under parent, labelled and named label, from origin to end.
KyNode* addBone(const QString& label, KyNode* parent, const KyVec3& origin = KyVec3(), const KyVec3& end = KyVec3(0.0f, 1.0f, 0.0f));
// A figure in the scene: hip, abdomen, chest, neck, head, and on each side Collar, Shoulder,
// Forearm, Hand under the chest and Thigh, Shin, Foot, Toe under the hip ("Left Thigh").
KySkeleton* addTwentyBoneFigure();
// The twenty-bone figure in its T-pose, its limbs posed by the initial values of their channels as
// figures come: arms lowered, elbows and knees bent, legs a little apart, one axis a bone.
KySkeleton* addPosedTwentyBoneFigure();
// A figure whose bones are the given labels, each below the one before.
KySkeleton* addChain(const QStringList& labels);
KyNode* findBone(KyNode* figure, const QString& label);

// The file written into the test's home folder; its path.
QString writeFile(const QString& name, const QByteArray& text);
// "HIERARCHY" + hierarchy + the motion section with these lines at the frame time.
QByteArray bvh(const QByteArray& hierarchy, const QList<QByteArray>& lines, const char* frameTime = "0.0333333");
// A motion line of that many channels, every value 0.
QByteArray zeroLine(int channels);
// A JOINT (or ROOT) block at the offset with a CHANNELS line and the children, or an End Site.
QByteArray joint(const char* keyword, const char* name, const char* channels, const QByteArray& children = {},
                 const char* offset = "0 1 0");

// The shared records of an import onto the figure: its bones, and the joints of the hierarchy
// matched to them as the importer matches them.
void readHierarchy(KyNode* figure, const QByteArray& hierarchy);
// The joint records' names in list order, of kind joint only.
QStringList jointNames();
// The first record of the joint of that name.
CBvhHeader* jointRecord(const QString& name);
// A skeleton whose joints name the bones of the twenty-bone figure, with 66 channels.
QByteArray twentyBoneHierarchy();

// The hierarchy of the figure's rest geometry: a joint for each bone, named after its label without
// blanks, at its origin relative to its parent's, the top one with six channels, the others with
// three; a bone without children ends in an End Site at its end point. bend may turn each offset:
// it gets the label of the bone whose segment the offset spans (the parent joint's, or the bone's
// own for its End Site). With a label for it, a joint of no bone of its own, "Dummy", stands in
// the parent's place right above that bone's joint.
QByteArray figureHierarchy(KyNode* figure, const std::function<KyVec3(const QString&, const KyVec3&)>& bend = {},
                           const QString& dummyAbove = QString());
// The number of channels figureHierarchy writes for the figure.
int figureChannels(KyNode* figure);
// The index on a motion line of figureHierarchy's first channel of the bone with that label.
int firstChannel(KyNode* figure, const QString& label);

// Degrees to the quaternion of the angles composed in the order.
KyQuat euler(int order, float xDegrees, float yDegrees, float zDegrees);
// How far two rotations lie apart; q and -q are the same rotation.
double quatDistance(const KyQuat& a, const KyQuat& b);
// The angle in degrees of the turn that takes one rotation to the other.
double rotationAngle(const KyQuat& a, const KyQuat& b);
// The angle in degrees between two directions.
double directionAngle(const KyVec3& a, const KyVec3& b);

} // namespace KyBvhTest
