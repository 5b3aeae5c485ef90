/*
 * Imports a BVH motion file onto a figure's skeleton as keyed positions, rotations and scales. One
 * pass over the file counts its lines. A second parses the hierarchy into the flat record list in
 * CBvhShared, matches joints to bones, and lets the user adjust the mapping before anything is
 * cleared or keyed. The scene, the rest pose and the leg scale are then prepared in that order,
 * and each remaining line becomes one frame. The per-import state holds plain pointers into the
 * shared records, so it is valid only until those are cleared.
 */
#include "cbvhin.h"

#include "cbvhjointmatcher.h"
#include "cbvhreader.h"
#include "cbvhshared.h"
#include "cimpmapdialog.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "base/kyerrorcodes.h"
#include "base/kymatrix3.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kytimerange.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyimportmgr.h"
#include "interface/kynodedlg.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// The file gives angles in degrees, while the quaternions here are built from radians.
constexpr float degreesToRadians = 0.01745329052209854f;
constexpr float quarterTurn = 1.5707961320877075f;
constexpr float legScaleFactor = 0.6199039816856384f;
// Progress is stepped once for this many lines: a motion file runs to tens of thousands.
constexpr int progressBatch = 256;

QString importCaption()
{
    return QObject::tr("BVH File Importer");
}

// Gives null for a kind that is not a channel (None, Joint, EndSite), which lets setChannelLimits
// be called for every record without filtering first.
KyFloatProperty* channelProperty(KyNode* node, int kind)
{
    switch (kind) {
    case CBvhHeader::Xposition: return node->getXPosControl();
    case CBvhHeader::Yposition: return node->getYPosControl();
    case CBvhHeader::Zposition: return node->getZPosControl();
    case CBvhHeader::Xrotation: return node->getXRotControl();
    case CBvhHeader::Yrotation: return node->getYRotControl();
    case CBvhHeader::Zrotation: return node->getZRotControl();
    case CBvhHeader::Xscale: return node->getXScaleControl();
    case CBvhHeader::Yscale: return node->getYScaleControl();
    case CBvhHeader::Zscale: return node->getZScaleControl();
    default: return nullptr;
    }
}

// Relies on the three rotation kinds standing next to each other in CBvhHeader::Kind; setupScene
// likewise subtracts Xrotation to get an axis from 0 to 2.
bool isRotation(int kind)
{
    return kind >= CBvhHeader::Xrotation && kind <= CBvhHeader::Zrotation;
}

// The order that composes a joint's angles as its CHANNELS line names them: the last rotation
// channel is applied first. Axes the line leaves out follow in X, Y, Z order; their angle is 0.
KyRotationOrder orderOfChannels(const std::vector<int>& axes)
{
    // Walking from the back turns "Zrotation Xrotation Yrotation", axes {2, 0, 1}, into the order
    // {1, 0, 2}. A repeated axis counts once, at its place nearest the end.
    std::vector<int> order;
    for (auto it = axes.rbegin(); it != axes.rend(); ++it)
        if (std::find(order.begin(), order.end(), *it) == order.end())
            order.push_back(*it);
    // A joint with only Yrotation starts with {1} and is filled up to {1, 0, 2}, so there are
    // three different axes by the time the table is searched.
    for (int axis = 0; axis < 3; ++axis)
        if (std::find(order.begin(), order.end(), axis) == order.end())
            order.push_back(axis);
    // The row number is passed on as the KyRotationOrder value, so the rows must keep the sequence
    // of that type's values: {1, 0, 2} gives 2.
    static constexpr int table[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int i = 0; i < 6; ++i)
        if (table[i][0] == order[0] && table[i][1] == order[1] && table[i][2] == order[2])
            return KyRotationOrder(i);
    // Reached only if an axis outside 0 to 2 was passed in, since the table holds all six
    // permutations.
    return KyRotationOrder(KyRotationOrder::YXZ);
}

// Room for the keys the motion sets on each bone it moves: every frame keys all ten transform
// values of such a bone, and a key array left to grow a few keys at a time copies itself whole
// each time, so that a long motion took time quadratic in its frames.
void reserveMotionKeys(const CBvhShared& shared, qint64 frames)
{
    if (frames <= 0)
        return;
    // A bone appears once for each of its channel records, and again for joints carried to it; the
    // list keeps its room from being reserved more than once.
    std::vector<KyNode*> done;
    for (const auto& record : shared.joints) {
        KyNode* node = record->mappedNode;
        if (!node || !record->enabled || record->kind < CBvhHeader::Xposition || record->kind > CBvhHeader::Zscale
            || std::find(done.begin(), done.end(), node) != done.end())
            continue;
        done.push_back(node);
        // The keys already there are added to the new frames, and the sum is held to INT_MAX
        // because reserveKeys is given an int.
        for (KyFloatProperty* property :
             {node->getXPosControl(), node->getYPosControl(), node->getZPosControl(), node->getXRotControl(),
              node->getYRotControl(), node->getZRotControl(), node->getScaleControl(), node->getXScaleControl(),
              node->getYScaleControl(), node->getZScaleControl()})
            property->reserveKeys(int(std::min<qint64>(INT_MAX, property->getNumKeys() + frames)));
    }
}

// Searches depth first, a node before its children, and gives the first bone whose label contains
// the text, case included. It does not look below a node that is not a bone.
KyNode* findBoneByLabel(KyNode* node, const QString& part)
{
    if (!CBvhShared::isBone(node))
        return nullptr;
    if (node->getLabel().contains(part))
        return node;
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        if (KyNode* found = findBoneByLabel(node->getNodeChild(i), part))
            return found;
    return nullptr;
}

} // namespace

struct CBvhIn::Private
{
    // One channel record as the motion walks it, with what its joint needs prepared once.
    struct Channel
    {
        // Not owned: it points into the shared joint list and must be dropped when those records
        // are cleared.
        CBvhHeader* record = nullptr;
        KyRotationOrder order;
        // The file's joint the channel belongs to, counted in file order.
        int joint = 0;
        // The bone it drives, as an index into the bones the motion moves.
        int bone = 0;
    };

    // What one motion line gives one bone. Joints of the file that share a bone (a joint without
    // a bone of its own is carried to its parent's) compose their rotations, the earlier joint's
    // outermost, as the file's hierarchy composes them.
    struct BonePending
    {
        // The first channel record that gave this bone a value on the current line; null means the
        // line has not touched the bone. Its rest rotations are the ones used for the whole
        // composed rotation.
        const CBvhHeader* record = nullptr;
        // No channel has joint -1, so the first one always counts as a change of joint. closeJoint
        // then finds no rotation and does nothing.
        int joint = -1;
        KyRotationOrder order;
        KyVec3 pos, rot, scale;
        bool hasPos = false, hasRot = false, hasScale = false;
        KyQuat composed;
        bool hasComposed = false;

        // The rotation of the joint whose values rot holds, composed onto those before it.
        void closeJoint()
        {
            if (!hasRot)
                return;
            // The angles can be turned into a quaternion only when all of the joint's channels are
            // in, which is why this waits for the next joint or the end of the line.
            KyQuat q(order, rot);
            hasRot = false;
            rot = KyVec3();
            // An identity adds nothing, so hasComposed may stay false although the joint had
            // rotation channels; applyMotionLine allows for that.
            if (q.isIdentity())
                return;
            // A product applies its left side first, so the later joint turns before the ones
            // already composed, as a child does inside its parent.
            if (hasComposed)
                q *= composed;
            composed = q;
            hasComposed = true;
        }
    };

    // Radians about the Y axis: zero or a quarter turn either way, set by detectArmsAxis and
    // applied to the hip by alignRestPose.
    float yawCorrection = 0.0f;
    bool armsAlongX = true;
    // Factor from the file's lengths to the figure's, applied to all three axes of every position.
    float legScale = 1.0f;
    int frameIndex = 0;
    // Starts as the count in the file; setupScene replaces it with the scene's own length when the
    // scene is not to be adjusted.
    int frameCount = 0;
    float frameTime = 0.0f;
    bool moveX = true;
    bool moveY = true;
    bool moveZ = true;
    // One height for the whole import, shared by all bones: the first Yposition value that reaches
    // a mapped and enabled channel.
    float baseY = 0.0f;
    bool baseYSet = false;
    KyTime startTime = 0;
    KyTime step = kyDefaultTimeStep;
    KyTime time = 0;
    // Tells read that startTime belongs to this import, so that the scene time can be put back to
    // it at the end.
    bool sceneSetUp = false;
    // The file's line that the motion reads, and the first whose numbers were not all finite.
    qint64 lineNumber = 0;
    // Counted from 1, so 0 means that no such line was met.
    qint64 nonFiniteLine = 0;
    // One entry for each number on a motion line, in the same order. Channels without a bone are
    // kept too, because dropping one would shift every value after it.
    std::vector<Channel> channels;
    // One entry for each bone the channels drive, in the order the file first names it.
    std::vector<BonePending> pending;
    // The composition order of every channel record, for a rotation applied from outside the walk.
    std::unordered_map<const CBvhHeader*, KyRotationOrder> orders;
};

CBvhIn::CBvhIn(QObject* parent)
    : KyImporter(parent)
    , d(std::make_unique<Private>())
{
}

// Defined here, where Private is complete, because deleting it through the owning pointer needs
// the full type.
CBvhIn::~CBvhIn() = default;

// There is no options frame, and read ignores its settings argument; the choices that shape the
// import are read from CBvhShared.
KyFileIOFrame* CBvhIn::getOptionsFrame() const
{
    return nullptr;
}

void CBvhIn::getDefaultOptions(KyFileIOSettings&) const
{
}

bool CBvhIn::recognize(const QString& filename) const
{
    return CBvhReader::recognize(filename);
}

int CBvhIn::getNumExtensions() const
{
    return 1;
}

QString CBvhIn::getExtension(int) const
{
    return QStringLiteral("bvh");
}

QString CBvhIn::getDescription() const
{
    return tr("BioVision Files");
}

bool CBvhIn::armsAlongX() const
{
    return d->armsAlongX;
}

float CBvhIn::yawCorrection() const
{
    return d->yawCorrection;
}

float CBvhIn::legScale() const
{
    return d->legScale;
}

int CBvhIn::frameIndex() const
{
    return d->frameIndex;
}

int CBvhIn::frameCount() const
{
    return d->frameCount;
}

void CBvhIn::setFrameCount(int count)
{
    d->frameCount = count;
}

KyTime CBvhIn::currentTime() const
{
    return d->time;
}

// Shows the reason, drops the records and gives the code for read to return. A caller that has
// started the progress display must finish it first.
unsigned int CBvhIn::refuseFile(const QString& reason)
{
    KyMessageService::warning(kyApp ? kyApp->getInterface() : nullptr, importCaption(),
                              tr("The selected file is not a valid BVH file.") + QLatin1Char('\n') + reason);
    CBvhShared::instance().clearRecords();
    return KY_FILE_FORMAT_INVALID;
}

// Both the records and the private state outlive a call, so what an earlier import left is reset
// before use. Returns 0 on success; a cancelled dialog, a missing skeleton, a file that cannot be
// opened and a refused file each have their own code.
unsigned int CBvhIn::read(const QString& filename, const KyFileIOSettings&)
{
    CBvhShared& shared = CBvhShared::instance();
    shared.clearRecords();
    shared.mapName.clear();
    QWidget* window = kyApp ? kyApp->getInterface() : nullptr;

    // The skeleton of the first selected node is used if it has one; otherwise the user is asked
    // to choose a node.
    KyNode* selected = kyScene->getNumSelectedNodes() > 0 ? kyScene->getSelectedNode(0) : nullptr;
    KyNode* figure = selected ? selected->getSkeleton() : nullptr;
    if (!figure) {
        KyNodeDlg chooser(window, selected, "KySkeleton", false);
        chooser.setWindowTitle(tr("BVH File Importer - Skeleton Node Selector"));
        if (KyMessageService::execDialog(&chooser) == 0)
            return KY_OPERATION_CANCELLED;
        KyNode* chosen = chooser.getNode();
        figure = chosen ? chosen->getSkeleton() : nullptr;
        if (!figure)
            return KY_INVALID_SELECTION;
    }
    shared.figure = figure;
    // The bone list has to be filled before parsing starts, since the matcher built on it is
    // called from the reader's hook.
    if (figure->getNumNodeChildren() > 0)
        CBvhJointMatcher::buildBoneRecords(shared.bones, figure->getNodeChild(0), 1);

    const auto cannotOpen = [&]() {
        KyMessageService::warning(window, importCaption(), tr("The selected file can not be opened."));
        shared.clearRecords();
        return KY_UNABLE_TO_OPEN_FILE;
    };
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen();
    const QFileInfo fileInfo(filename);
    if (kyApp && kyApp->getImportMgr())
        kyApp->getImportMgr()->setImportPath(fileInfo.absolutePath());
    // The count is needed before parsing: it sizes the progress display and tells the hierarchy
    // check how many lines are left for frames. The file is then closed and reopened to start
    // again at the top.
    qint64 totalLines = 0;
    while (CBvhReader::readLine(file))
        ++totalLines;
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen();
    shared.fileName = fileInfo.fileName();

    if (kyApp)
        kyApp->startProgress(tr("BVH Import [%1]").arg(shared.fileName), int(std::min<qint64>(totalLines, INT_MAX)), false);
    // Every return after startProgress has to call this.
    const auto finishProgress = [] {
        if (kyApp)
            kyApp->finishProgress();
    };

    CBvhReader reader(shared.joints);
    reader.reset();
    CBvhJointMatcher matcher(shared.bones, shared.joints, figure);
    reader.setMatchHook([&](CBvhHeader& current) { matcher.matchJoint(current); });
    d->sceneSetUp = false;
    d->nonFiniteLine = 0;
    qint64 lineNumber = 0;
    int pendingSteps = 0;
    while (const std::optional<QByteArray> line = CBvhReader::readLine(file)) {
        ++lineNumber;
        if (++pendingSteps == progressBatch && kyApp) {
            kyApp->stepProgress(pendingSteps);
            pendingSteps = 0;
        }
        // Once the hierarchy has ended, every further line is a frame. The line that ends it does
        // not come through here but falls to the checks and preparation below, which therefore run
        // once for each file.
        if (!reader.inHierarchy()) {
            d->lineNumber = lineNumber;
            applyMotionLine(*line);
            continue;
        }
        reader.parseHierarchyLine(*line);
        if (reader.inHierarchy())
            continue;
        QString fault = reader.hierarchyFault(totalLines - lineNumber, kyScene->getTime(), kyScene->getTimeStep());
        if (fault.isEmpty()) {
            // Every frame is checked before anything in the scene changes: a line of the wrong
            // length would give its numbers to the wrong channels.
            const int channels = int(std::count_if(shared.joints.begin(), shared.joints.end(), [](const auto& record) {
                return record->kind >= CBvhHeader::Xposition && record->kind <= CBvhHeader::Zscale;
            }));
            fault = CBvhReader::frameLinesFault(file, lineNumber + 1, reader.frameCount(), channels);
        }
        if (!fault.isEmpty()) {
            finishProgress();
            return refuseFile(fault);
        }
        d->frameCount = reader.frameCount();
        d->frameTime = reader.frameTime();
        // The order matters: detectArmsAxis needs the mapped bones, and the dialog is given its
        // result.
        matcher.completeMapping();
        detectArmsAxis();
        CImpMapDialog dialog(d->armsAlongX, window);
        if (KyMessageService::execDialog(&dialog) == 0) {
            file.close();
            finishProgress();
            KyMessageService::warning(window, importCaption(), tr("Import operation aborted by user."));
            shared.clearRecords();
            return KY_OPERATION_CANCELLED;
        }
        // From here on the scene is changed, so this stays after the dialog's cancel. The
        // animation is cleared first, over the range as it stands before setupScene may lengthen
        // it.
        clearAnimation();
        setupScene();
        alignRestPose();
        computeLegScale();
        // The frames that will be keyed: no more than the file holds lines for, nor than fit the
        // animation range, nor than the bytes left hold full lines of (a number and a space for
        // each channel), so that a file of empty lines takes no room.
        const qint64 inRange = (qint64(kyScene->getAnimRange().end) - d->startTime) / std::max<KyTime>(1, d->step) + 1;
        // With 60 channels a full line takes at least 120 bytes, so 12000 remaining bytes can hold
        // no more than 100 frames. The lower bound of 1 avoids a division by zero when there are
        // no channels.
        const qint64 fullLines = (file.size() - file.pos()) / qint64(2 * std::max<size_t>(1, d->channels.size()));
        // Needs setupScene to have run, as the frame count, the step and the channel list used
        // here come from it.
        reserveMotionKeys(shared, std::min({qint64(d->frameCount), totalLines - lineNumber, inRange, fullLines}));
    }
    // The file ran out before its hierarchy ended, so there are no lines left for motion.
    if (reader.inHierarchy()) {
        finishProgress();
        return refuseFile(reader.hierarchyFault(0, kyScene->getTime(), kyScene->getTimeStep()));
    }
    // Steps the rest that did not fill a batch: 600 lines give two steps of 256 and this one of
    // 88.
    if (pendingSteps > 0 && kyApp)
        kyApp->stepProgress(pendingSteps);
    // The hierarchy comes before the motion, so a line noted by the reader is the earlier one and
    // is reported first.
    const qint64 nonFinite = reader.nonFiniteLine() > 0 ? reader.nonFiniteLine() : d->nonFiniteLine;
    if (nonFinite > 0)
        info(tr("A number that is no finite value was read as 0 on line %1 in %2").arg(nonFinite).arg(filename));
    // Has to come before clearRecords, because it finds the bones through the joint records. The
    // channel list and the order map point at those records and are emptied with them.
    restoreLimits();
    shared.clearRecords();
    d->channels.clear();
    d->pending.clear();
    d->orders.clear();
    if (d->sceneSetUp)
        kyScene->setTime(d->startTime);
    file.close();
    finishProgress();
    return 0;
}

// Looks at where the file puts the right shoulder to tell which axis its arms lie along. A
// position with x -2 and z -18 means Z, and the negative z gives a positive quarter turn. Equal
// distances count as Z. If several joints match, the last one decides; if none does, the values
// stay as they were.
void CBvhIn::detectArmsAxis()
{
    for (const auto& record : CBvhShared::instance().joints) {
        if (record->kind != CBvhHeader::Joint || !record->mappedNode
            || !CBvhJointMatcher::wildcardMatch(QStringLiteral("[rR]*[sS]h*ld*r"), record->mappedName))
            continue;
        const KyVec3& p = record->position;
        d->armsAlongX = std::fabs(p.z) < std::fabs(p.x);
        if (d->armsAlongX)
            d->yawCorrection = 0.0f;
        else
            d->yawCorrection = p.z > 0.0f ? -quarterTurn : quarterTurn;
    }
}

// Clears from the current time to the end of the animation on every bone of the figure, mapped or
// not. Keys before the current time are kept.
void CBvhIn::clearAnimation()
{
    auto* figure = qobject_cast<KySkeleton*>(CBvhShared::instance().figure);
    if (!figure)
        return;
    const KyTimeRange range(kyScene->getTime(), kyScene->getAnimRange().end);
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    for (KyBone* bone : bones) {
        bone->clearAnimData(range);
        bone->clearTransformData(range);
    }
}

// Fixes when the frames fall and prepares the channel list that applyMotionLine walks. The motion
// starts at the scene's current time.
void CBvhIn::setupScene()
{
    CBvhShared& shared = CBvhShared::instance();
    d->startTime = kyScene->getTime();
    // At least one tick, because the step is a divisor below and in later methods.
    KyTime s = std::max<KyTime>(1, kyScene->getTimeStep());
    const KyTimeRange anim = kyScene->getAnimRange();
    const qint64 startFrame = d->startTime / s;
    const qint64 animStart = anim.start / s;
    const qint64 animEnd = anim.end / s;
    const qint64 span = animEnd - animStart;
    if (shared.adjustSceneToFile) {
        if (d->frameTime != float(s) / float(kyTicksPerSecond)) {
            const qint64 fileStep = CBvhReader::stepFor(d->frameTime);
            // A step below one tick cannot be kept; the reader refuses such files first.
            if (fileStep >= 1 && fileStep <= std::numeric_limits<KyTime>::max()) {
                s = KyTime(fileStep);
                kyScene->setTimeStep(s);
            }
        }
        // Only ever lengthened: a range that already holds the motion keeps its frames.
        if (animEnd < d->frameCount + startFrame) {
            // With an unchanged step, a start at frame 10 and 200 frames in the file move an end
            // at frame 100 to frame 210. The start of the range is kept.
            const KyTimeRange range(KyTime(animStart * s), KyTime((d->frameCount + startFrame) * s));
            kyScene->setAnimRange(range);
            kyScene->setPlayRange(range);
        }
    } else {
        // The scene's length decides here: a range from frame 0 to 100 takes at most 100 lines,
        // and the file's further ones are ignored.
        d->frameCount = int(std::clamp<qint64>(span, 0, INT_MAX));
    }
    d->step = s;
    d->time = d->startTime;
    // In place drops the travel in X and Z but keeps the height, so the body still rises and
    // sinks.
    d->moveX = d->moveZ = !shared.inPlace;
    d->moveY = true;
    d->baseY = 0.0f;
    d->baseYSet = false;
    d->frameIndex = 0;
    d->sceneSetUp = true;
    for (const auto& record : shared.joints)
        setChannelLimits(record->mappedNode, record->kind);

    // Each channel with the composition order of its joint's rotation channels.
    d->channels.clear();
    std::vector<int> axes;
    size_t runStart = 0;
    // A joint's order is known only after its last channel, so it is written back to all of its
    // entries, from runStart up to end.
    const auto closeRun = [&](size_t end) {
        const KyRotationOrder order = orderOfChannels(axes);
        for (size_t i = runStart; i < end; ++i)
            d->channels[i].order = order;
        axes.clear();
        runStart = end;
    };
    int joint = -1;
    std::vector<KyNode*> driven;
    for (const auto& record : shared.joints) {
        if (record->kind == CBvhHeader::Joint) {
            closeRun(d->channels.size());
            ++joint;
        }
        if (record->kind < CBvhHeader::Xposition || record->kind > CBvhHeader::Zscale)
            continue;
        if (isRotation(record->kind))
            axes.push_back(record->kind - CBvhHeader::Xrotation);
        // Stays -1 for a channel without a bone. Otherwise it is the bone's place in driven, which
        // is also its index in pending; joints mapped to the same bone get the same index.
        int bone = -1;
        if (record->mappedNode) {
            const auto found = std::find(driven.begin(), driven.end(), record->mappedNode);
            bone = int(found - driven.begin());
            if (found == driven.end())
                driven.push_back(record->mappedNode);
        }
        d->channels.push_back({record.get(), KyRotationOrder(), joint, bone});
    }
    // No Joint record follows the last joint, so its run is closed here.
    closeRun(d->channels.size());
    d->pending.assign(driven.size(), Private::BonePending());
    d->orders.clear();
    for (const Private::Channel& channel : d->channels)
        d->orders.emplace(channel.record, channel.order);
}

void CBvhIn::setChannelLimits(KyNode* node, int kind)
{
    if (!node)
        return;
    KyFloatProperty* property = channelProperty(node, kind);
    if (!property)
        return;
    CBvhShared& shared = CBvhShared::instance();
    if (isRotation(kind))
        shared.savedRotationLimit = property->isClamped();
    property->setIsClamped(shared.limitJointRotation);
}

// If the limits were used as they had been set before, there is nothing to put back. Otherwise the
// rotation limits of the mapped bones return to the saved state.
void CBvhIn::restoreLimits()
{
    CBvhShared& shared = CBvhShared::instance();
    if (shared.limitJointRotation == shared.savedRotationLimit)
        return;
    KyNode* last = nullptr;
    for (const auto& record : shared.joints) {
        KyNode* node = record->mappedNode;
        // A joint's channel records follow one another on the same bone, so comparing with the
        // last one skips most repeats. A bone met again later is merely set to the same state
        // again.
        if (!node || node == last)
            continue;
        last = node;
        for (KyFloatProperty* property : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
            restoreLimit(property, shared.savedRotationLimit, !shared.limitJointRotation);
    }
}

void CBvhIn::restoreLimit(KyFloatProperty* property, bool clamped, bool keepKeys)
{
    // A plain switch is enough when limits go off, when the keys may be clamped, or when the
    // property is clamped already.
    if (!clamped || !keepKeys || property->isClamped()) {
        property->setIsClamped(clamped);
        return;
    }
    // Switching limits on clamps the stored keys; the user chose to keep the motion as read, so
    // the limits stand open for the moment of the switch and nothing lies outside them.
    const float minimum = float(property->getMin());
    const float maximum = float(property->getMax());
    property->setMinMax(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    property->setIsClamped(true);
    property->setMinMax(minimum, maximum);
}

// Poses the figure like the file's rest pose at the current time and stores each turned bone's
// local and world rotation. applyRotationQuat later reads the file's angles as turns away from
// that pose. Needs the positions and mapping in the joint records, and detectArmsAxis to have run.
void CBvhIn::alignRestPose()
{
    CBvhShared& shared = CBvhShared::instance();
    const KyTime t = kyScene->getTime();
    if (!d->armsAlongX) {
        for (const auto& record : shared.joints) {
            if (record->kind != CBvhHeader::Joint || !record->mappedNode)
                continue;
            KyNode* bone = record->mappedNode;
            if (CBvhJointMatcher::wildcardMatch(QStringLiteral("[hH]ip"), record->mappedName)) {
                KyQuat rot = bone->getWSRot(t);
                rot *= KyQuat(KyVec3(0.0f, 1.0f, 0.0f), d->yawCorrection);
                bone->setWSRot(t, rot);
            }
        }
        // A second loop, because turning the hip also changes the world rotation of the bones
        // below it.
        for (const auto& record : shared.joints) {
            if (record->kind != CBvhHeader::Joint || !record->mappedNode)
                continue;
            record->restWorldRot = record->mappedNode->getWSRot(t);
            record->restLocalRot = record->mappedNode->getLocalRot(t);
        }
    }
    static const char* const limbs[] = {"[lL]*[tT]high",      "[rR]*[tT]high",      "[lL]*[sS]hin",     "[rR]*[sS]hin",
                                        "[lL]*[cC]ollar",     "[rR]*[cC]ollar",     "[lL]*[sS]h*ld*r",  "[rR]*[sS]h*ld*r",
                                        "[lL]*[fF]ore[aA]rm", "[rR]*[fF]ore[aA]rm", "[lL]*[hH]and",     "[rR]*[hH]and"};
    // The records are in file order, so a parent is turned before its children and a child's
    // direction is measured with the parent's turn already in it.
    for (const auto& record : shared.joints) {
        if (record->kind != CBvhHeader::Joint || !record->mappedNode)
            continue;
        bool limb = false;
        for (const char* pattern : limbs) {
            if (CBvhJointMatcher::wildcardMatch(QLatin1String(pattern), record->mappedName)) {
                limb = true;
                break;
            }
        }
        if (!limb)
            continue;
        KyNode* bone = record->mappedNode;
        std::vector<KyNode*> children;
        for (int i = 0; i < bone->getNumNodeChildren(); ++i)
            if (CBvhShared::isBone(bone->getNodeChild(i)))
                children.push_back(bone->getNodeChild(i));
        if (children.empty())
            continue;
        // The bone's direction is taken towards its middle child: index 2 of five, index 1 of two,
        // or the only one.
        KyNode* middle = children[children.size() / 2];
        const KyVec3 fileDir = record->endPosition - record->position;
        const KyVec3 figDir = middle->getWSPos(t) - bone->getWSPos(t);
        KyVec3 target = fileDir;
        // A bone without length in the file gives no direction to turn to. The negative first axis
        // of the bone's rotation order is used instead, for example (-1, 0, 0) when that axis is
        // X.
        if (fileDir.length() == 0.0f) {
            int first = 0, second = 1, third = 2;
            bone->getRotationOrder().getAxisOrder(first, second, third);
            target = KyVec3(first == 0 ? -1.0f : 0.0f, first == 1 ? -1.0f : 0.0f, first == 2 ? -1.0f : 0.0f);
        }
        // The turn that takes the figure's bone onto the file's, applied after the bone's own
        // world rotation (a product applies its left side first).
        const KyQuat q = figDir.getRotationTo(target);
        KyQuat rot = bone->getWSRot(t);
        rot *= q;
        bone->setWSRot(t, rot);
        // Read back after the turn, replacing what the yaw block above may have stored.
        record->restWorldRot = bone->getWSRot(t);
        record->restLocalRot = bone->getLocalRot(t);
    }
    // A joint's channel records carry its reference orientations.
    const CBvhHeader* runHead = nullptr;
    for (const auto& record : shared.joints) {
        // The motion uses the channel records, not the Joint record, so they would keep default
        // rest rotations without this copy. Testing the kind lets a joint that repeats the name
        // before it start a run of its own.
        if (runHead && record->name == runHead->name && record->kind != CBvhHeader::Joint) {
            record->position = runHead->position;
            record->endPosition = runHead->endPosition;
            record->restLocalRot = runHead->restLocalRot;
            record->restWorldRot = runHead->restWorldRot;
        } else {
            runHead = record.get();
        }
    }
}

// Compares the left leg of the figure with that of the file, so that steps fit the figure's size.
// Returns without setting the scale if one of the three bones or its joint is not found, or if the
// file's leg has no length.
void CBvhIn::computeLegScale()
{
    CBvhShared& shared = CBvhShared::instance();
    if (!shared.figure || shared.figure->getNumNodeChildren() == 0)
        return;
    KyNode* top = shared.figure->getNodeChild(0);
    KyNode* thigh = findBoneByLabel(top, QStringLiteral("lThigh"));
    KyNode* shin = findBoneByLabel(top, QStringLiteral("lShin"));
    KyNode* foot = findBoneByLabel(top, QStringLiteral("lFoot"));
    if (!thigh || !shin || !foot)
        return;
    const float figureLength = (thigh->getEndPoint() - thigh->getOrigin()).length()
        + (shin->getEndPoint() - shin->getOrigin()).length();
    const CBvhHeader* j1 = nullptr;
    const CBvhHeader* j2 = nullptr;
    const CBvhHeader* j3 = nullptr;
    for (const auto& record : shared.joints) {
        if (!j1 && record->mappedNode == thigh)
            j1 = record.get();
        if (!j2 && record->mappedNode == shin)
            j2 = record.get();
        if (!j3 && record->mappedNode == foot)
            j3 = record.get();
    }
    if (!j1 || !j2 || !j3)
        return;
    const float fileLength = (j2->offset - j1->offset).length() + (j3->offset - j2->offset).length();
    if (fileLength == 0.0f)
        return;
    // A figure length of 8 against 40 in the file gives 0.2 times the factor, about 0.124, so a
    // move of 10 in the file becomes about 1.24.
    d->legScale = figureLength / fileLength * legScaleFactor;
}

// Once this is false it stays so for the rest of the motion, because nextFrame no longer advances;
// surplus lines are then ignored. The end of the range itself still counts as inside.
bool CBvhIn::isFrameInRange() const
{
    const KyTimeRange anim = kyScene->getAnimRange();
    return d->frameIndex < d->frameCount && d->time >= anim.start && d->time <= anim.end;
}

void CBvhIn::nextFrame()
{
    // The time is set, not stepped: stepping stops at the end of the play range, which may lie
    // before the end of the animation range.
    if (!isFrameInRange())
        return;
    ++d->frameIndex;
    // Worked out from the start rather than added up, and in 64 bits so that the product cannot
    // overflow first: start 320, step 160 and frame 3 give 800.
    d->time = KyTime(qint64(d->startTime) + qint64(d->frameIndex) * d->step);
}

// Pairs the numbers on the line with the channels by position, gathers them for each bone, and
// only then sets keys, since a rotation needs all of its angles together. A line without values
// sets no keys but still uses up a frame.
void CBvhIn::applyMotionLine(const QByteArray& line)
{
    if (!isFrameInRange())
        return;
    bool nonFinite = false;
    const QList<float> values = CBvhReader::motionValues(line, &nonFinite);
    if (nonFinite && d->nonFiniteLine == 0)
        d->nonFiniteLine = d->lineNumber;
    for (Private::BonePending& bone : d->pending)
        bone = Private::BonePending();
    // The bones in the order the line first gives them a value.
    std::vector<Private::BonePending*> order;
    // The pointers kept in this list stay valid because pending is not resized while a line is
    // handled.
    order.reserve(d->pending.size());
    qsizetype next = 0;
    for (const Private::Channel& channel : d->channels) {
        if (next >= values.size())
            break;
        // The number is taken before the channel is tested, so an unmapped or disabled channel
        // still uses up its own value and the following ones stay aligned.
        const float value = values.at(next++);
        const CBvhHeader& record = *channel.record;
        if (!record.mappedNode || !record.enabled || channel.bone < 0)
            continue;
        Private::BonePending& bone = d->pending[size_t(channel.bone)];
        if (!bone.record) {
            bone.record = &record;
            order.push_back(&bone);
        }
        // The bone now receives values from another joint of the file, so the finished joint's
        // rotation is composed before its angles are overwritten.
        if (bone.joint != channel.joint) {
            bone.closeJoint();
            bone.joint = channel.joint;
            bone.order = channel.order;
        }
        switch (record.kind) {
        case CBvhHeader::Xposition:
            bone.pos.x = d->moveX ? value : 0.0f;
            bone.hasPos = bone.hasPos || d->moveX;
            break;
        case CBvhHeader::Yposition:
            // Heights are counted from the first one: 95 and then 97.5 give 0 and 2.5, so the
            // motion begins at the bone's own height.
            if (!d->baseYSet) {
                d->baseY = value;
                d->baseYSet = true;
            }
            bone.pos.y = d->moveY ? value - d->baseY : 0.0f;
            bone.hasPos = bone.hasPos || d->moveY;
            break;
        case CBvhHeader::Zposition:
            bone.pos.z = d->moveZ ? value : 0.0f;
            bone.hasPos = bone.hasPos || d->moveZ;
            break;
        case CBvhHeader::Xrotation: bone.rot.x = value * degreesToRadians; bone.hasRot = true; break;
        case CBvhHeader::Yrotation: bone.rot.y = value * degreesToRadians; bone.hasRot = true; break;
        case CBvhHeader::Zrotation: bone.rot.z = value * degreesToRadians; bone.hasRot = true; break;
        case CBvhHeader::Xscale: bone.scale.x = value; bone.hasScale = true; break;
        case CBvhHeader::Yscale: bone.scale.y = value; bone.hasScale = true; break;
        case CBvhHeader::Zscale: bone.scale.z = value; bone.hasScale = true; break;
        default: break;
        }
    }
    for (Private::BonePending* bone : order) {
        if (bone->hasPos)
            applyPosition(*bone->record, bone->pos);
        // Noted before closeJoint clears hasRot. A rotation of zero leaves nothing composed but
        // must still be keyed, as an identity, or the bone would show the value interpolated from
        // its neighbouring frames.
        const bool rotated = bone->hasRot || bone->hasComposed;
        bone->closeJoint();
        if (rotated)
            applyRotationQuat(*bone->record, bone->hasComposed ? bone->composed : KyQuat());
        if (bone->hasScale)
            applyScale(*bone->record, bone->scale);
    }
    nextFrame();
}

void CBvhIn::applyPosition(const CBvhHeader& record, const KyVec3& p)
{
    record.mappedNode->setLocalPos(d->time, KyVec3(p.x * d->legScale, p.y * d->legScale, p.z * d->legScale));
}

void CBvhIn::applyScale(const CBvhHeader& record, const KyVec3& s)
{
    KyMatrix3 matrix(false);
    matrix.scale(s, false);
    record.mappedNode->setLocalScale(d->time, matrix, 1.0f);
}

// For a rotation given from outside the motion walk, with angles in radians. The order map is
// filled by setupScene and emptied when read finishes; a record not in it is taken as YXZ.
void CBvhIn::applyRotation(const CBvhHeader& record, const KyVec3& r)
{
    const auto found = d->orders.find(&record);
    applyRotationInOrder(record, r, found == d->orders.end() ? KyRotationOrder(KyRotationOrder::YXZ) : found->second);
}

void CBvhIn::applyRotationInOrder(const CBvhHeader& record, const KyVec3& r, KyRotationOrder order)
{
    applyRotationQuat(record, KyQuat(order, r));
}

// Sets the bone to its rest rotation followed by the file's turn. The inverse of the local rest
// rotation times the world one leaves what the bone's parents contribute to the rest pose, and the
// turn's axis has to be taken out of that before it can be used locally.
void CBvhIn::applyRotationQuat(const CBvhHeader& record, KyQuat q)
{
    KyNode* bone = record.mappedNode;
    const KyQuat& a = record.restLocalRot;
    KyQuat rest = a;
    rest.invert();
    rest *= record.restWorldRot;
    // Without a reference orientation the angles are the local rotation as they stand.
    if (!rest.isIdentity()) {
        KyVec3 restAxis;
        float restAngle = 0.0f;
        rest.getValue(restAxis, restAngle);
        // The same angle about the opposite axis is the inverse. Only the axis of the file's turn
        // goes through it, so a turn of 30 degrees remains one of 30 degrees.
        rest.setValue(-restAxis, restAngle);
        KyVec3 axis;
        float angle = 0.0f;
        q.getValue(axis, angle);
        q.setValue(rest.multVec(axis), angle);
    }
    KyQuat f = a;
    f *= q;
    bone->setLocalRot(d->time, f);
    // Only a bone whose parent is no bone is unwrapped, and at time 0 there is no earlier frame to
    // continue from.
    if (d->time != 0 && !CBvhShared::isBone(bone->getNodeParent()))
        unwrapTopRotation(bone);
}

void CBvhIn::unwrapTopRotation(KyNode* bone)
{
    // The top bone's angles stay continuous: a turn through 180 degrees keeps counting on rather
    // than jumping back by a whole turn.
    const KyTime t = d->time;
    const KyTime s = std::max<KyTime>(1, d->step);
    for (KyFloatProperty* property : {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl()}) {
        // Counting past a half turn could take a clamped angle outside its limits.
        if (property->isClamped())
            continue;
        double previous = 0.0;
        int index = 0;
        // Goes back one step at a time to the nearest earlier key, starting below t: 800 with a
        // step of 160 starts at 640. If none is found, previous stays 0.
        for (KyTime tm = ((t - 1) / s) * s; tm > 0; tm -= s) {
            if (property->isKey(tm, index)) {
                previous = property->getKeyValue(index);
                break;
            }
        }
        const double current = property->getRawValue(t);
        if (previous == current)
            continue;
        // The turn goes towards the previous value. After 175, a current -178 becomes 182, which
        // is 7 away instead of 353. If a whole turn brings it no closer, the value is left alone.
        const double turn = previous > current ? 360.0 : -360.0;
        if (std::fabs(current + turn - previous) >= std::fabs(current - previous))
            continue;
        double value = current + turn;
        // Several turns may have built up: after 725, a current 10 goes through 370 to 730 and
        // stops, as 1090 would be further away.
        while (std::fabs(value + turn - previous) < std::fabs(value - previous))
            value += turn;
        property->setValue(t, float(value));
    }
}
