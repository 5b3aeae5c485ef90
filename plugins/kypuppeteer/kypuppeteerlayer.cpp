/*
 * Holds the pose dots of one node and blends them by the position of a drag point. startDrag()
 * opens an undo step and starts a timer; its ticks call timerUpdate(), which advances the record
 * time and runs blendPoses() to solve for the channels in which the poses differ; endDrag() closes
 * the step. scrubTo() uses the same blend to fill frames that a recording skipped. The two flag
 * lists follow the order of kyPuppetNodes(), so they must be brought up to date when the poses or
 * the node change.
 */
#include "kypuppeteerlayer.h"

#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"

#include "kyblendsolver.h"
#include "kypointcontrol.h"
#include "kypuppeteerblend.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"
#include "kypuppeteersections.h"
#include "kypuppetnodes.h"

#include "base/kyscriptownership.h"
#include "base/kyapp.h"
#include "base/kymatrix4.h"
#include "base/kyundostackhold.h"
#include "fileio/kyaudioclip.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QTimer>
#include <QtCore/QVarLengthArray>
#include <QtWidgets/QWidget>

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kyBlendRadiansToDegrees = 57.29577951308232;

bool kyVecDiffers(const KyVec3& a, const KyVec3& b, float tolerance)
{
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation; the node then takes part in the blend.
bool kyQuatDiffers(const KyQuat& a, const KyQuat& b, float tolerance)
{
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance
        || std::fabs(a.w - b.w) > tolerance;
}

// A NaN on either side counts as no difference, so such a value does not by itself bring the
// property into the blend.
bool kyValuesDiffer(double a, double b)
{
    return a != b && !std::isnan(a) && !std::isnan(b);
}

} // namespace

KyPuppeteerLayer::KyPuppeteerLayer()
    : KyPuppeteerLayer(KyPuppeteerPane::find(), nullptr, QString(), "PuppeteerLayer")
{
}

KyPuppeteerLayer::KyPuppeteerLayer(KyPuppeteerPane* pane, QObject* parent, const QString& title, const char* name)
    : KyBase(parent, name)
    , m_title(title)
    , m_dragPoint(std::make_unique<KyPointControl>(0.0f, 0.0f))
    , m_pane(pane)
    , m_tickTimer(new QTimer(this))
    , m_undoTimer(new QTimer(this))
{
    // If the parent is no widget the cast gives null and the view has no parent; the destructor
    // then deletes it.
    m_view = new KyPuppeteerLayerView(this, qobject_cast<QWidget*>(parent), "PuppeteerLayerView");
    connect(m_tickTimer, &QTimer::timeout, this, &KyPuppeteerLayer::timerUpdate);
    connect(m_undoTimer, &QTimer::timeout, this, &KyPuppeteerLayer::undoTimeout);
    connect(this, &KyPuppeteerLayer::posesChanged, m_view.data(), qOverload<>(&QWidget::update));
    m_clockRestart = [this] { return m_clock.restart(); };
}

KyPuppeteerLayer::~KyPuppeteerLayer()
{
    // A fill still waiting for its timer stays one step rather than being undone with the layer.
    if (m_hold)
        finishPuppeteerEdit(QStringLiteral("Puppeteer Fill Frames"));
    else if (m_editBegun)
        walkEdit(false);
    // The edit is closed above while the poses still exist, because walkEdit() reads them to pick
    // the properties. Poses from a file are also children of the layer; deleting them here takes
    // them off its child list before the base class would free them.
    qDeleteAll(m_poses);
    // A view that no tab took goes with its layer.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

KyPuppeteerPane* KyPuppeteerLayer::getPane() const
{
    return m_pane.data();
}

KyPuppeteerLayerView* KyPuppeteerLayer::getView() const
{
    return m_view.data();
}

// The pane's mode decides while there is a pane; without one the layer's own m_recording does.
bool KyPuppeteerLayer::isRecording() const
{
    return m_pane ? m_pane->mode() == 2 : m_recording;
}

void KyPuppeteerLayer::startDrag(float x, float y)
{
    // An interval of 0 makes the timer fire whenever the event loop has dealt with its waiting
    // events, so the blend runs as often as the program can manage.
    m_tickTimer->start(0);
    // Restarted here so that the first tick measures from the start of the drag and not from the
    // end of the last one.
    m_clockRestart();
    // m_recordTime runs on in real time, while m_keyTime is the frame to which the keys go; both
    // begin at the scene's time.
    m_recordTime = m_keyTime = kyScene ? kyScene->getTime() : 0;
    beginPuppeteerEdit();
    m_dragPoint->setPosition(x, y);
    if (!m_pane || !m_pane->playAudio() || !kyScene)
        return;
    KyAudioClip* clip = kyScene->getAudio();
    if (!clip)
        return;
    // The place in the clip that belongs to the scene's time: at time 4800 with a step of 160 and
    // a start frame of 10 it is 4800 + 1600 = 6400. Playback starts if that lies before the clip's
    // end.
    const KyTime position = kyScene->getTime() + kyScene->getTimeStep() * kyScene->getAudioStartFrame();
    if (position < clip->getLength()) {
        clip->setCurrentPosition(position);
        clip->setRate(1.0);
        clip->play();
    }
}

void KyPuppeteerLayer::endDrag()
{
    // Stopped before the edit is finished, so no further tick can set keys after the undo step is
    // closed.
    m_tickTimer->stop();
    finishPuppeteerEdit(QStringLiteral("Puppeteering"));
    if (kyScene && kyScene->getAudio())
        kyScene->getAudio()->pause();
}

// One tick of a drag. While recording, the elapsed real time moves m_recordTime and the keys go to
// the frame it has reached; otherwise the time is not advanced and the blend writes at m_keyTime
// as it stands.
void KyPuppeteerLayer::timerUpdate()
{
    if (!kyScene)
        return;
    KyTimeRange play = kyScene->getPlayRange();
    KyTimeRange anim = kyScene->getAnimRange();
    // The clock's milliseconds become scene time at 4800 ticks a second: 20 ms give 20 * 4800 /
    // 1000 = 96 ticks. The clock is read before the range check, so it restarts on ticks that
    // return early too.
    const KyTime dt = KyTime(double(m_clockRestart()) * 4800.0 / 1000.0);
    if (m_recordTime < play.start || m_recordTime > play.end)
        return;
    const bool recording = isRecording();
    if (recording) {
        m_recordTime += dt;
        const KyTime step = std::max<KyTime>(1, kyScene->getTimeStep());
        // Whole division cuts the time down to a frame: with a step of 160, time 500 gives 160 * 3
        // = 480. The step is kept at 1 or more above so that this never divides by zero.
        KyTime frame = step * (m_recordTime / step);
        if (!m_pane || !m_pane->extendFrames()) {
            // Past the end without extending, the last frame is still keyed once. The record time
            // is then put one tick beyond the range, so the next tick returns at the check above
            // and recording stops there.
            if (m_recordTime > play.end) {
                m_recordTime = play.end + 1;
                frame = play.end;
            }
        } else {
            // Grows the range to one step past the current frame: with a step of 160, an end of
            // 4640 and a record time of 4700, the frame is 4640 and the new end 4800. The
            // animation range and the play range are checked apart, as their ends can differ.
            if (m_recordTime > anim.end) {
                anim.end = std::max(anim.end, frame + step);
                kyScene->setAnimRange(anim);
            }
            if (m_recordTime > play.end) {
                play.end = std::max(play.end, frame + step);
                kyScene->setPlayRange(play);
            }
        }
        m_keyTime = frame;
    }
    blendPoses();
    // Moved after the blend, because blendPoses() takes the scene's time as the last frame done
    // and clears old keys from the tick after it up to m_keyTime.
    if (recording)
        kyScene->setTime(m_keyTime);
}

// The wait after the last scrub is over, so the frames filled until now become one undo step.
void KyPuppeteerLayer::undoTimeout()
{
    finishPuppeteerEdit(QStringLiteral("Puppeteer Fill Frames"));
}

// Puts the drag point where it was at the given time. With the pane's fill option on, a time
// inside the recorded range at which the drag point has no key is also blended and keyed.
void KyPuppeteerLayer::scrubTo(int time)
{
    m_dragPoint->evaluate(time);
    if (m_pane && m_pane->fillFrames()) {
        m_keyTime = time;
        const KyTimeRange range = m_dragPoint->getKeyRange();
        // setInterval() on a running timer starts its wait anew, so steady scrubbing keeps one
        // undo step open; a stopped timer stays stopped.
        if (m_hold)
            m_undoTimer->setInterval(500);
        // With drag point keys at 0 and 480, time 160 is filled, 480 is left as recorded and 640
        // lies outside. A range whose ends are equal has no frames between keys to fill.
        if (range.start != range.end && range.start <= time && time <= range.end && !m_dragPoint->findKey(time)) {
            if (!m_hold) {
                beginPuppeteerEdit();
                m_undoTimer->setSingleShot(true);
                m_undoTimer->start(500);
            }
            blendPoses();
        }
    }
    if (m_view)
        m_view->update();
}

// Opens an undo step for a drag or a fill. The nodes get beginEdit() just once while an edit is
// open, even if this is called again.
void KyPuppeteerLayer::beginPuppeteerEdit()
{
    if (!m_editBegun)
        walkEdit(true);
    // The old hold is destroyed first; assigning straight away would make the new one while the
    // old one was still open.
    m_hold.reset();
    m_hold = std::make_unique<KyUndoStackHold>();
    // Lets blendPoses() warn again, once in this edit.
    m_nonFiniteWarned = false;
}

// The nodes and properties finish their edits while the hold is still open; accept() then names
// the step. With no edit and no hold open, the call does nothing.
void KyPuppeteerLayer::finishPuppeteerEdit(const QString& caption)
{
    if (m_editBegun)
        walkEdit(false);
    if (m_hold) {
        m_hold->accept(caption);
        m_hold.reset();
    }
}

// Sends beginEdit() or finishEdit() to the puppet nodes and to the properties left after the
// unchanged ones are removed. Both walks choose by the poses held at that moment, so the poses and
// the node have to stay the same between begin and finish for the calls to pair up.
void KyPuppeteerLayer::walkEdit(bool begin)
{
    m_editBegun = begin;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (int i = 0; i < nodes.size(); ++i) {
        KyNode* node = nodes.at(i);
        if (begin)
            node->beginEdit();
        else
            node->finishEdit();
        QList<KyFloatProperty*> properties;
        kyPuppetProperties(properties, node);
        kyRemoveUnchangedProperties(properties, m_poses, i);
        for (KyFloatProperty* property : std::as_const(properties)) {
            if (begin)
                property->beginEdit();
            else
                property->finishEdit();
        }
    }
}

// Clears in the range what the blend may have keyed, going by the same flags: the node's animation
// where the transforms differ, single properties where their values do. value(i) gives false past
// the end of the flags, so a node without flags is left alone.
void KyPuppeteerLayer::clearAnimation(const KyTimeRange& range)
{
    if (m_poses.isEmpty())
        return;
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (int i = 0; i < nodes.size(); ++i) {
        if (m_transformFlags.value(i))
            nodes.at(i)->clearAnimData(range);
        if (m_propertyFlags.value(i)) {
            QList<KyFloatProperty*> properties;
            kyPuppetProperties(properties, nodes.at(i));
            kyRemoveUnchangedProperties(properties, m_poses, i);
            for (KyFloatProperty* property : std::as_const(properties))
                property->deleteKeys(range);
        }
    }
    // The drag point's keys tell scrubTo() which times belong to a recording; if they stayed, it
    // could fill the cleared range again.
    m_dragPoint->removeKeys(range);
    if (m_view)
        m_view->update();
}

void KyPuppeteerLayer::zoomToFit()
{
    if (m_view)
        m_view->fitToPoses(true, true);
}

void KyPuppeteerLayer::centerView()
{
    if (m_view)
        m_view->fitToPoses(false, true);
}

void KyPuppeteerLayer::resetView()
{
    if (m_view)
        m_view->reset();
}

// Fits the dots without raising the zoom. From a zoom of 1.0, a fit that gives 0.4 stays, while
// one that gives 2.5 is put back to 1.0 and the view is then just centred.
void KyPuppeteerLayer::zoomOutToFit()
{
    if (!m_view)
        return;
    const float remembered = m_view->getZoom();
    m_view->fitToPoses(true, true);
    if (m_view->getZoom() > remembered) {
        m_view->setZoom(remembered, 0, 0);
        m_view->fitToPoses(false, true);
    }
}

KyNode* KyPuppeteerLayer::getNode() const
{
    return m_node.data();
}

void KyPuppeteerLayer::setNode(KyNode* node)
{
    if (node != m_node) {
        m_node = node;
        // The new node may have another number of puppet nodes, so the flags are resized and all
        // start as false until updateNodeFlags() runs.
        resetNodeFlags();
    }
    emit posesChanged();
}

KyPuppeteerPose* KyPuppeteerLayer::getPose(int index) const
{
    return index >= 0 && index < m_poses.size() ? m_poses.at(index) : nullptr;
}

// A pose that this layer does not hold clears the selection, so m_selectedPose cannot be set to
// another layer's pose.
void KyPuppeteerLayer::setSelectedPose(KyPuppeteerPose* pose)
{
    m_selectedPose = pose && m_poses.contains(pose) ? pose : nullptr;
}

void KyPuppeteerLayer::setViewState(float zoom, float originX, float originY)
{
    // Kept beside the view's own state so that save() still has values to write when the view is
    // gone.
    m_viewZoom = zoom;
    m_viewOriginX = originX;
    m_viewOriginY = originY;
    if (m_view) {
        m_view->setZoom(zoom, 0, 0);
        m_view->setOrigin(originX, originY);
    }
}

// Makes a pose without adding it: the caller fills in its node data and then hands it to
// addPose(). Without a node the result is null.
KyPuppeteerPose* KyPuppeteerLayer::newPose(int x, int y)
{
    if (!m_node)
        return nullptr;
    return new KyPuppeteerPose(float(x), float(y), m_node, false);
}

KyPuppeteerPose* KyPuppeteerLayer::addPose(int x, int y)
{
    if (!m_node)
        return nullptr;
    auto* pose = new KyPuppeteerPose(float(x), float(y), m_node, true);
    addPose(pose, false);
    m_selectedPose = pose;
    return pose;
}

KyPuppeteerPose* KyPuppeteerLayer::addPose(KyPuppeteerPose* pose)
{
    return addPose(pose, true);
}

// Takes over the pose and returns it. Null, or a pose already in the layer, comes back with
// nothing changed, so it cannot be listed and later deleted twice.
KyPuppeteerPose* KyPuppeteerLayer::addPose(KyPuppeteerPose* pose, bool backwardCompatible)
{
    if (!pose || m_poses.contains(pose))
        return pose;
    // A pose that a preset made with newPose is the layer's from here on, not the collector's.
    KyScriptOwnership::take(pose);
    // The new pose is the reference and the poses already held are compared with it, which is why
    // this works before the append. For the first pose there is nothing to compare and the flags
    // stay false.
    updateNodeFlags(pose);
    m_poses.append(pose);
    if (backwardCompatible)
        pose->convertLegacyData();
    emit posesChanged();
    return pose;
}

void KyPuppeteerLayer::removePose(KyPuppeteerPose* pose)
{
    if (!pose || !m_poses.contains(pose))
        return;
    if (m_selectedPose == pose)
        m_selectedPose = nullptr;
    // Taken out of the list before it is deleted, as the flag update below reads the poses that
    // remain.
    m_poses.removeOne(pose);
    delete pose;
    // The removed pose may have been the one that differed, so the flags are worked out again from
    // the first pose left. With no pose left updateNodeFlags() returns early, and it is this reset
    // that leaves them false.
    resetNodeFlags();
    updateNodeFlags(nullptr);
    emit posesChanged();
}

// Overwrites the pose with the node's present state. Its values may now differ from the other
// poses in new places, so the flags are worked out again with it as the reference.
void KyPuppeteerLayer::setPose(KyPuppeteerPose* pose)
{
    if (!pose)
        return;
    pose->captureFromNode();
    updateNodeFlags(pose);
    emit posesChanged();
}

void KyPuppeteerLayer::clearPoses()
{
    m_selectedPose = nullptr;
    qDeleteAll(m_poses);
    m_poses.clear();
    resetNodeFlags();
    emit posesChanged();
}

void KyPuppeteerLayer::resetNodeFlags()
{
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    m_transformFlags = QVector<bool>(nodes.size(), false);
    m_propertyFlags = QVector<bool>(nodes.size(), false);
}

// Marks for each puppet node whether the poses differ in its transform and in its properties, so
// that blendPoses() leaves alone what they share. Comparing with one reference is enough: poses
// that all match it also match each other, apart from the small tolerances. A null reference
// stands for the first pose.
void KyPuppeteerLayer::updateNodeFlags(KyPuppeteerPose* reference)
{
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    if (m_transformFlags.size() != nodes.size())
        resetNodeFlags();
    if (!reference)
        reference = m_poses.value(0);
    if (!reference)
        return;
    for (int i = 0; i < nodes.size(); ++i) {
        bool transform = false;
        bool property = false;
        // Without data for this node in the reference both flags become false; a pose that lacks
        // it is passed over.
        const KyPuppeteerNodeData* e = i < reference->getNumNodeData() ? reference->getNodeData(i) : nullptr;
        for (const KyPuppeteerPose* pose : std::as_const(m_poses)) {
            if (pose == reference || !e)
                continue;
            const KyPuppeteerNodeData* d = i < pose->getNumNodeData() ? pose->getNodeData(i) : nullptr;
            if (!d)
                continue;
            transform = transform || kyVecDiffers(d->getPos(), e->getPos(), 1e-6f)
                || kyQuatDiffers(d->getRot(), e->getRot(), 1e-5f) || kyVecDiffers(d->getScale(), e->getScale(), 1e-6f)
                || d->getGeneralScale() != e->getGeneralScale();
            const QMap<KyFloatProperty*, double>& theirs = d->getPropertyValues();
            for (auto it = e->getPropertyValues().cbegin(); !property && it != e->getPropertyValues().cend(); ++it) {
                const auto other = theirs.constFind(it.key());
                // A property that the other pose has no value for counts as a difference.
                property = other == theirs.cend() || kyValuesDiffer(other.value(), it.value());
            }
        }
        m_transformFlags[i] = transform;
        m_propertyFlags[i] = property;
    }
}

// Fills the symmetric matrix of a radial basis interpolation that uses the plain distance between
// dots, bordered by a constant and a linear part. Dots on one line cannot fix a slope in both x
// and y and would make the matrix singular, so there the place along the line replaces the two
// coordinates. Four dots give a 7 by 7 matrix when spread out and a 6 by 6 one on a line.
void KyPuppeteerLayer::buildBlendSystem(KyBlendMatrix& a, const QList<KyPuppeteerPose*>& poses, bool& collinear,
                                        double& t) const
{
    const int n = int(poses.size());
    collinear = true;
    t = 0.0;
    if (n == 0)
        return;
    const KyPuppeteerPose* first = poses.first();
    const auto from0 = [&](const KyPuppeteerPose* pose) {
        return KyVec3(pose->getX() - first->getX(), pose->getY() - first->getY(), 0.0f);
    };
    KyVec3 d = n > 1 ? from0(poses.at(1)) : KyVec3(0.0f, 0.0f, 0.0f);
    d.normalize();
    // Seen from the first dot, the others must lie within about 26 degrees of the line through the
    // second, on either side of the first: 1 - |cos| > 0.1 means |cos| < 0.9. Two dots are always
    // treated as a line.
    for (int i = 2; i < n && collinear; ++i) {
        KyVec3 e = from0(poses.at(i));
        e.normalize();
        if (1.0f - std::fabs(d.dot(e)) > 0.1f)
            collinear = false;
    }
    const int size = n + (collinear ? 2 : 3);
    a = KyBlendMatrix(size, size);
    for (int i = 0; i < n; ++i) {
        const KyPuppeteerPose* pi = poses.at(i);
        for (int j = i + 1; j < n; ++j) {
            const KyPuppeteerPose* pj = poses.at(j);
            // Distances are measured between canvas pixels. interpolate() has to measure in the
            // same way, or the weights would no longer give back a pose's values at its own dot.
            const double phi = kyPointDistance(kyCanvasPixel(pi->getX()), kyCanvasPixel(pi->getY()),
                                               kyCanvasPixel(pj->getX()), kyCanvasPixel(pj->getY()));
            a(i, j) = a(j, i) = phi;
        }
        a(i, n) = a(n, i) = 1.0;
        if (collinear) {
            const float ti = i == 0 ? 0.0f : from0(pi).dot(d);
            a(i, n + 1) = a(n + 1, i) = ti;
        } else {
            a(i, n + 1) = a(n + 1, i) = pi->getX();
            a(i, n + 2) = a(n + 2, i) = pi->getY();
        }
    }
    if (collinear) {
        // The drag point's place along the line: with the first dots at (10, 10) and (40, 10) the
        // direction is (1, 0), and a drag point at (20, 15) gives t = 10.
        const KyVec3 q(m_dragPoint->getX() - first->getX(), m_dragPoint->getY() - first->getY(), 0.0f);
        t = q.dot(d);
    }
}

// Adds up weight times distance for the dots, then the constant and the linear part, reading c in
// the row order of buildBlendSystem(). Two dots give a straight linear blend: with values 0 and 10
// at places 0 and 10 the weights and the constant are 0 and the slope is 1, so t = 3 gives 3.
double KyPuppeteerLayer::interpolate(const KyBlendMatrix& c, const QList<KyPuppeteerPose*>& poses, bool collinear,
                                     double t) const
{
    const int n = int(poses.size());
    const float qx = m_dragPoint->getX();
    const float qy = m_dragPoint->getY();
    double value = 0.0;
    for (int i = 0; i < n; ++i) {
        const KyPuppeteerPose* pose = poses.at(i);
        value += c(i, 0) * kyPointDistance(kyCanvasPixel(qx), kyCanvasPixel(qy), kyCanvasPixel(pose->getX()),
                                           kyCanvasPixel(pose->getY()));
    }
    value += c(n, 0);
    if (collinear)
        value += c(n + 1, 0) * t;
    else
        value += c(n + 1, 0) * qx + c(n + 2, 0) * qy;
    return value;
}

// Solves and evaluates one channel in a single call. The matrices are taken by value, so the solve
// cannot change the caller's; blendPoses() factors once instead, as it has many channels with the
// same matrix.
double KyPuppeteerLayer::evaluateBlend(KyBlendMatrix a, KyBlendMatrix b, KyBlendMatrix& c,
                                       const QList<KyPuppeteerPose*>& poses, bool collinear, double t) const
{
    kySolveLinearSystem(a, b, &c);
    return interpolate(c, poses, collinear, t);
}

// Blends the poses at the drag point and writes the result at m_keyTime. The matrix depends on the
// dots alone, so it is factored once and then solved for each channel with that channel's pose
// values on the right-hand side. With fewer than two poses there is nothing to blend.
void KyPuppeteerLayer::blendPoses()
{
    if (m_poses.size() < 2 || !m_node)
        return;
    const QList<KyPuppeteerPose*> poses = m_poses;
    const int n = int(poses.size());
    KyBlendMatrix a;
    bool collinear = true;
    double t = 0.0;
    buildBlendSystem(a, poses, collinear, t);
    KyBlendSolver solver;
    const bool solvable = solver.factor(a);
    const bool recording = isRecording();

    const KyTime now = kyScene ? kyScene->getTime() : 0;
    // A tick can skip frames, and the old keys on them must go as well: with the scene at 480 and
    // the key time at 800 the range is 481 to 800. Otherwise it is the key time alone.
    const KyTimeRange range = recording && m_keyTime >= now + 1 ? KyTimeRange(now + 1, m_keyTime)
                                                                   : KyTimeRange(m_keyTime, m_keyTime);
    KyBlendMatrix rhs(a.rows(), 1);
    KyBlendMatrix c;
    // The value of one channel at the drag point, or NaN when the system gives none.
    const auto blend = [&](const auto& channel) {
        for (int j = 0; j < n; ++j)
            rhs(j, 0) = channel(j);
        if (!solvable || !solver.solve(rhs, &c))
            return std::nan("");
        return interpolate(c, poses, collinear, t);
    };
    // A channel whose blend is no finite float keeps its keys: a record leaves its range alone
    // and nothing is keyed, where clearing first would lose that animation.
    const auto finite = [](double value) {
        return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
    };
    // This just warns, and once in an edit, since a drag blends on many ticks; the keys are kept
    // because the loops below pass the channel over.
    const auto keepKeys = [&](KyFloatProperty* property, KyNode* node) {
        if (m_nonFiniteWarned)
            return;
        m_nonFiniteWarned = true;
        qWarning("The blend of %s of %s is no finite value: its keys were kept as they were",
                 qPrintable(property->getLabel()), qPrintable(node->getLabel()));
    };

    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, m_node);
    for (int i = 0; i < nodes.size() && solvable; ++i) {
        // The flags were sized for an earlier list of puppet nodes; nodes past their end have none
        // to go by.
        if (i >= m_transformFlags.size() || i >= m_propertyFlags.size())
            break;
        // A pose without data for this node (its puppet nodes changed since) leaves the node out.
        QVector<const KyPuppeteerNodeData*> data(n);
        bool complete = true;
        for (int j = 0; j < n && complete; ++j) {
            data[j] = poses.at(j)->getNodeData(i);
            complete = data[j] != nullptr;
        }
        if (!complete)
            continue;
        KyNode* node = nodes.at(i);
        // Every channel of the node that takes part, with its blended value.
        QVarLengthArray<std::pair<KyFloatProperty*, double>, 16> channels;
        if (m_transformFlags.at(i)) {
            const double px = blend([&](int j) { return double(data[j]->getPos().x); });
            const double py = blend([&](int j) { return double(data[j]->getPos().y); });
            const double pz = blend([&](int j) { return double(data[j]->getPos().z); });
            const double sx = blend([&](int j) { return double(data[j]->getScale().x); });
            const double sy = blend([&](int j) { return double(data[j]->getScale().y); });
            const double sz = blend([&](int j) { return double(data[j]->getScale().z); });
            const double gs = blend([&](int j) { return data[j]->getGeneralScale(); });
            // Rotations are blended entry by entry as matrices and made orthonormal again, because
            // angles wrap round: halfway between 350 and 10 degrees the plain mean is 180, while
            // the matrices give 0.
            QVector<KyMatrix4> rotations(n);
            for (int j = 0; j < n; ++j)
                rotations[j] = kyRotationMatrix(data[j]->getRot());
            // Only the upper-left 3 × 3 block is a rotation's: the rest of each matrix is the
            // same in every pose and is read by neither the orthonormalizing nor the conversion.
            KyMatrix4 m;
            bool rotationFinite = true;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    const double value = blend([&](int j) { return double(rotations[j](row, column)); });
                    rotationFinite = rotationFinite && std::isfinite(value);
                    m(row, column) = float(value);
                }
            }
            // The angles start as NaN, so if one matrix entry is not finite, the three rotation
            // channels are all left out by the check below.
            KyVec3 angles(std::nanf(""), std::nanf(""), std::nanf(""));
            if (rotationFinite) {
                kyOrthonormalizeRotation(m);
                kyRotationFromMatrix(m).getValue(node->getRotationOrder(), angles);
            }
            channels.append({node->getXPosControl(), px});
            channels.append({node->getYPosControl(), py});
            channels.append({node->getZPosControl(), pz});
            channels.append({node->getXScaleControl(), sx});
            channels.append({node->getYScaleControl(), sy});
            channels.append({node->getZScaleControl(), sz});
            channels.append({node->getScaleControl(), gs});
            channels.append({node->getXRotControl(), angles.x * kyBlendRadiansToDegrees});
            channels.append({node->getYRotControl(), angles.y * kyBlendRadiansToDegrees});
            channels.append({node->getZRotControl(), angles.z * kyBlendRadiansToDegrees});
        }
        if (m_propertyFlags.at(i)) {
            QList<KyFloatProperty*> properties;
            kyPuppetProperties(properties, node);
            // The same filter as in walkEdit(), so the properties keyed here are those that were
            // given beginEdit().
            kyRemoveUnchangedProperties(properties, poses, i);
            for (KyFloatProperty* property : std::as_const(properties))
                channels.append(
                    {property, blend([&](int j) { return data[j]->getPropertyValues().value(property, 0.0); })});
        }
        if (recording) {
            // True for a channel whose blended value cannot be used. A property that is no channel
            // at all gives false and is cleared with the rest.
            const auto kept = [&](const KyProperty* property) {
                for (const auto& [channel, value] : channels) {
                    if (channel == property)
                        return !finite(value);
                }
                return false;
            };
            // A blended transform replaces the node's whole animation in the range, a blended
            // property its own; the channels that keep their keys are left out of both.
            if (m_transformFlags.at(i)) {
                for (int p = 0; p < node->getNumProperties(); ++p) {
                    if (KyProperty* property = node->getProperty(p); !kept(property))
                        property->deleteKeys(range);
                }
            }
            // The loop above is skipped when the node's transform is not blended, and a morph's
            // channel need not be among the node's own properties, so the channels are cleared
            // here as well.
            for (const auto& [channel, value] : channels) {
                if (finite(value))
                    channel->deleteKeys(range);
            }
        }
        // Set after the clearing, whose range reaches m_keyTime and would take the new keys with
        // it.
        for (const auto& [channel, value] : channels) {
            if (finite(value))
                channel->setValue(m_keyTime, float(value));
            else
                keepKeys(channel, node);
        }
    }
    // The drag point is keyed along with the channels: scrubTo() reads its path from these keys
    // and tells by them which frames were recorded.
    m_dragPoint->removeKeys(range);
    m_dragPoint->setKey(m_keyTime);
}

void KyPuppeteerLayer::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPuppeteerLayerTitleSection: {
        QString title;
        // The read returns 0 on success; a title that cannot be read leaves the present one in
        // place.
        if (file->readString(title) == 0)
            m_title = title;
        return;
    }
    case kyPuppeteerLayerViewSection: {
        float values[3];
        // Zoom, x and y of the origin, in the order in which save() writes them; they are applied
        // just if the read succeeds.
        if (file->readFloats(values, 3) == 0)
            setViewState(values[0], values[1], values[2]);
        return;
    }
    case kyPuppeteerLayerNodeSection:
        file->readPointer();
        return;
    case kyPuppeteerLayerPosesSection:
        // The loop reads on to the last pointer of the section; the poses themselves are handed in
        // through setPointer().
        while (file->readPointer() == 0) {
        }
        return;
    default:
        KyBase::loadSection(file, sectionId);
    }
}

void KyPuppeteerLayer::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyPuppeteerLayerNodeSection:
        // This resets the flags if the node changes, which does no harm whether poses are already
        // held or not, as postLoadFile() works them out afterwards.
        setNode(kyPropertyCast<KyNode>(target, "KyNode"));
        return;
    case kyPuppeteerLayerPosesSection:
        // A pose that another layer took, or one named twice, would be freed twice.
        if (auto* pose = kyPropertyCast<KyPuppeteerPose>(target, "KyPuppeteerPose"); pose && !pose->parent()) {
            // The parent marks the pose as taken for the check above. The flags are not touched
            // yet; postLoadFile() sets them for all the poses together.
            pose->setParent(this);
            m_poses.append(pose);
        }
        return;
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
    }
}

void KyPuppeteerLayer::postLoadFile(const KyInFile* file)
{
    KyBase::postLoadFile(file);
    // Each call sets every flag afresh against its reference, so the last pose's call is the one
    // that counts, as when the poses were added one by one.
    if (!m_poses.isEmpty())
        updateNodeFlags(m_poses.last());
}

void KyPuppeteerLayer::save(KyOutFile* file) const
{
    file->writeStringSection(kyPuppeteerLayerTitleSection, m_title);
    file->startSection(kyPuppeteerLayerViewSection);
    // The view's present state goes first; the remembered values stand in when the view is gone.
    const float view[3] = {m_view ? m_view->getZoom() : m_viewZoom, m_view ? float(m_view->getOrigin().x()) : m_viewOriginX,
                           m_view ? float(m_view->getOrigin().y()) : m_viewOriginY};
    file->writeFloats(view, 3);
    file->endSection();
    file->writePointerSection(kyPuppeteerLayerNodeSection, m_node.data(), 0);
    file->startSection(kyPuppeteerLayerPosesSection);
    for (int i = 0; i < m_poses.size(); ++i)
        file->writePointer(m_poses.at(i), short(i));
    file->endSection();
}
