/*
 * Writes the bones and motion of one selected skeleton as BVH text. The export takes the
 * selection, shows a dialog, then builds the hierarchy and the frames in one byte array and
 * commits it to disk in a single step. Hierarchy and motion walk the shared bone records with the
 * same filter and in the same order, which is what puts each number under its channel. The frame
 * count must be computed and the frame index set to zero before the motion is written. Once a
 * figure is accepted, every way out clears the shared records.
 */
#include "cbvhout.h"

#include "cbvhshared.h"
#include "cexpmapdialog.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytimerange.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileio.h"
#include "interface/kymainwindow.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// 180 / pi rounded to single precision, held in a double.
constexpr double radiansToDegrees = 57.295780181884766;

QString exportCaption()
{
    return QObject::tr("BVH File Exporter");
}

// The number as "%.6f " prints it, digit for digit, without printf's format parsing and locale
// look-ups: a motion runs to millions of numbers.
void appendFixed(QByteArray& out, double value)
{
    // Room for any double in full: 309 digits before the point, the sign, the point and six after.
    char buffer[328];
    // One byte is held back for the blank. The longest finite number takes 317 characters and
    // fits, so the error code is not looked at. 1.5 comes out as "1.500000 ".
    char* const end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6).ptr;
    *end = ' ';
    out.append(buffer, end - buffer + 1);
}

void appendLine(QByteArray& out, int tabs, const QByteArray& text)
{
    out.append(tabs, '\t');
    out.append(text);
    out.append('\n');
}

// The joint name a record is written under, one word of its line as readers take it: a line
// feed, a blank or a brace in it would end the name or the hierarchy's structure. An empty name
// would make a line readers refuse.
QByteArray jointName(const CSkelHeader& record)
{
    if (!record.exportName.isEmpty())
        return KyFileIO::tokenName(record.exportName, true).toUtf8();
    if (kyApp)
        kyApp->warning(QStringLiteral("BVH export: the bone '%1' has no export name; its own name is written.").arg(record.name));
    return KyFileIO::tokenName(record.node ? record.node->getName() : record.name, true).toUtf8();
}

} // namespace

struct CBvhOut::Private
{
    // The scene's time before the export, put back at the end.
    KyTime savedTime = 0;
    int frameCount = 0;
    // The next frame writeMotion() writes. It outlives the call, so a new export has to set it
    // back to zero.
    int frameIndex = 0;
    float frameTime = 0.0f;
};

CBvhOut::CBvhOut(QObject* parent)
    : KyExporter(QStringLiteral("bvh"), parent)
    , d(std::make_unique<Private>())
{
}

CBvhOut::~CBvhOut() = default;

KyFileIOFrame* CBvhOut::getOptionsFrame() const
{
    // The choices are made in the dialog that write() shows.
    return nullptr;
}

void CBvhOut::getDefaultOptions(KyFileIOSettings&) const
{
}

QString CBvhOut::getDescription() const
{
    return tr("BioVision Files");
}

bool CBvhOut::isFileExporter() const
{
    return true;
}

int CBvhOut::frameCount() const
{
    return d->frameCount;
}

float CBvhOut::frameTime() const
{
    return d->frameTime;
}

unsigned int CBvhOut::write(const QString& filename, const KyFileIOSettings&)
{
    CBvhShared& shared = CBvhShared::instance();
    shared.clearRecords();
    QWidget* window = kyApp ? kyApp->getInterface() : nullptr;
    // With no node or several selected, figure stays null and the export is refused.
    KyNode* selected = kyScene->getNumSelectedNodes() == 1 ? kyScene->getSelectedNode(0) : nullptr;
    KyNode* figure = selected ? selected->getSkeleton() : nullptr;
    if (!figure) {
        KyMessageService::warning(window, exportCaption(), tr("Select a single skeleton node for export."));
        return KY_INVALID_SELECTION;
    }
    // The dialog is handed nothing but the window, so the figure and the file name are put in the
    // shared state before it is built.
    shared.figure = figure;
    shared.fileName = QFileInfo(filename).fileName();
    shared.mapName.clear();
    {
        CExpMapDialog dialog(window);
        if (KyMessageService::execDialog(&dialog) == 0) {
            KyMessageService::warning(window, exportCaption(), tr("Export operation aborted by user."));
            shared.clearRecords();
            return KY_OPERATION_CANCELLED;
        }
    }
    // Written whole or not at all: a failed export keeps the file that was there.
    QSaveFile file(filename);
    // Unbuffered, so that a write the disk refuses fails here and the commit never replaces the
    // old file with a short one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        KyMessageService::warning(window, exportCaption(), tr("The output file can not be opened or created."));
        shared.clearRecords();
        return KY_UNABLE_TO_OPEN_FILE;
    }
    computeFrameCount();
    // One step for each bone record, exported or not, and one for each frame: the same sum that
    // writeHierarchy() and writeMotion() report.
    if (kyApp)
        kyApp->startProgress(tr("BVH Export [%1]").arg(filename), int(shared.bones.size()) + d->frameCount, false);
    d->savedTime = kyScene->getTime();
    kyScene->setTime(kyScene->getAnimRange().start);
    d->frameIndex = 0;
    QByteArray out;
    writeHierarchy(out);
    writeMotion(out);
    // A short write skips the commit, and a QSaveFile destroyed without one discards its temporary
    // file.
    const bool written = file.write(out) == out.size() && file.commit();
    // Both writers read these records, so they can go only now.
    shared.clearRecords();
    kyScene->setTime(d->savedTime);
    if (kyApp)
        kyApp->finishProgress();
    if (!written) {
        KyMessageService::warning(window, exportCaption(), tr("The output file can not be opened or created."));
        return KY_UNABLE_TO_OPEN_FILE;
    }
    return 0;
}

void CBvhOut::computeFrameCount()
{
    // At least one tick, since the step is a divisor below.
    const KyTime s = std::max<KyTime>(1, kyScene->getTimeStep());
    const KyTimeRange range = kyScene->getAnimRange();
    // Each end is divided on its own, in whole steps. A range of 0 to 100 with a step of 10 gives
    // 10 frames, at 0 to 90; the end itself gets no line. A reversed range gives 0.
    d->frameCount = std::max(0, range.end / s - range.start / s);
    d->frameTime = float(s) / float(kyTicksPerSecond);
}

QByteArray CBvhOut::indent(int n)
{
    // A negative depth gives no tabs.
    return QByteArray(std::max(0, n), '\t');
}

QByteArray CBvhOut::offsetLine(const KyNode* node, bool useEndPoints)
{
    // The parent's point of the same kind is subtracted, which makes the offset relative; a node
    // without a parent gives its own coordinates.
    const KyNode* parent = node->getNodeParent();
    KyVec3 v = useEndPoints ? node->getEndPoint() : node->getOrigin();
    if (parent)
        v -= useEndPoints ? parent->getEndPoint() : parent->getOrigin();
    // A single-precision number takes at most 47 characters: sign, 39 digits, point and six
    // decimals. Three of them with the keyword and the blanks come to 150.
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, "OFFSET %.6f %.6f %.6f", double(v.x), double(v.y), double(v.z));
    return QByteArray(buffer, n);
}

void CBvhOut::writeHierarchy(QByteArray& out)
{
    appendLine(out, 0, "HIERARCHY");
    int prev = 0;
    const KyNode* last = nullptr;
    // Ends the last written bone as a leaf, then closes blocks down to the given depth. It reads
    // prev and last by reference, so it has to run before they move on. Going from depth 4 to a
    // bone at depth 3, closeLeaf(2) puts the End Site at four tabs and the closing braces at three
    // and two.
    const auto closeLeaf = [&](int downTo) {
        appendLine(out, prev, "End Site");
        appendLine(out, prev, "{");
        appendLine(out, prev + 1, offsetLine(last, true));
        appendLine(out, prev, "}");
        for (int k = prev; k > downTo;) {
            --k;
            appendLine(out, k, "}");
        }
    };
    int steps = 0;
    for (const auto& record : CBvhShared::instance().bones) {
        ++steps;
        if (!record->node || !record->exportFlag)
            continue;
        const int depth = record->depth;
        // A deeper record is a child and leaves the block open. For the first record prev is 0, so
        // nothing is closed while last is still null.
        if (depth <= prev)
            closeLeaf(depth - 1);
        const bool root = depth == 1;
        appendLine(out, depth - 1, (root ? "ROOT " : "JOINT ") + jointName(*record));
        appendLine(out, depth - 1, "{");
        appendLine(out, depth, offsetLine(record->node, false));
        // writeMotion() and writeReferenceFrame() write their numbers in this channel order; the
        // three have to change together.
        appendLine(out, depth, root ? "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation"
                                    : "CHANNELS 3 Zrotation Xrotation Yrotation");
        prev = depth;
        last = record->node;
    }
    if (last)
        closeLeaf(0);
    if (kyApp && steps > 0)
        kyApp->stepProgress(steps);
}

void CBvhOut::writeMotion(QByteArray& out)
{
    CBvhShared& shared = CBvhShared::instance();
    appendLine(out, 0, "MOTION");
    // The reference frame is a line of its own, so the count includes it.
    appendLine(out, 0, "Frames:\t" + QByteArray::number(d->frameCount + (shared.secondLifeCompatible ? 1 : 0)));
    char buffer[64];
    // Six significant digits: 1/30 is written as 0.0333333.
    std::snprintf(buffer, sizeof buffer, "Frame Time:\t%g", double(d->frameTime));
    appendLine(out, 0, buffer);
    if (shared.secondLifeCompatible)
        writeReferenceFrame(out);
    const KyTime s = kyScene->getTimeStep();
    // The first frame written is the first of the animation range.
    const KyTime start = kyScene->getAnimRange().start;
    // Filtered once instead of at every frame. The pointers hold only while the shared list is
    // left unchanged.
    std::vector<const CSkelHeader*> written;
    for (const auto& record : shared.bones)
        if (record->node && record->exportFlag)
            written.push_back(record.get());
    // Three angles for each bone and three coordinates for the root, at 12 characters each: 20
    // bones over 100 frames reserve 63 * 100 * 12 = 75600 bytes. The factors are widened first, so
    // the product is not limited to an int.
    out.reserve(out.size() + qsizetype(d->frameCount) * qsizetype(written.size() * 3 + 3) * 12);
    constexpr int progressBatch = 256;
    int pending = 0;
    while (d->frameIndex < d->frameCount) {
        // Worked out from the index in 64 bits: start 100, step 10 and index 3 give 130.
        const KyTime t = KyTime(qint64(start) + qint64(d->frameIndex) * s);
        for (const CSkelHeader* record : written) {
            if (record->depth == 1) {
                const KyVec3 p = record->node->getLocalPos(t);
                appendFixed(out, p.x);
                appendFixed(out, p.y);
                appendFixed(out, p.z);
            }
            KyVec3 angles;
            record->node->getLocalRot(t).getValue(KyRotationOrder(KyRotationOrder::YXZ), angles);
            // The angles are stored by axis and go out as Z, X, Y to match the CHANNELS line.
            appendFixed(out, angles.z * radiansToDegrees);
            appendFixed(out, angles.x * radiansToDegrees);
            appendFixed(out, angles.y * radiansToDegrees);
        }
        out.append('\n');
        ++d->frameIndex;
        // Progress goes out in batches of 256 frames; the remainder follows after the loop, so the
        // total still adds up.
        if (++pending == progressBatch && kyApp) {
            kyApp->stepProgress(pending);
            pending = 0;
        }
    }
    if (pending > 0 && kyApp)
        kyApp->stepProgress(pending);
}

void CBvhOut::writeReferenceFrame(QByteArray& out)
{
    // The reference pose differs a little from the first frame on every bone, so that the
    // receiving side sees each joint move.
    const KyTime t = kyScene->getAnimRange().start;
    // The result lies at least "by" away from the value: close to zero it is shifted, 0.001 with
    // 0.002 giving 0.003, and further out it becomes 0, as 5 does.
    const auto nudged = [](double value, double by) { return std::fabs(value) <= by ? value + by : 0.0; };
    for (const auto& record : CBvhShared::instance().bones) {
        if (!record->node || !record->exportFlag)
            continue;
        KyVec3 angles;
        record->node->getLocalRot(t).getValue(KyRotationOrder(KyRotationOrder::YXZ), angles);
        const double x = angles.x * radiansToDegrees;
        if (record->depth == 1) {
            // The order is X, Y, Z position, then Z, X, Y rotation; only the Y position and the X
            // rotation can differ from zero.
            appendFixed(out, 0.0);
            appendFixed(out, nudged(record->node->getLocalPos(t).y, 0.002));
            appendFixed(out, 0.0);
            appendFixed(out, 0.0);
            appendFixed(out, nudged(x, 0.06));
            appendFixed(out, 0.0);
        } else {
            appendFixed(out, angles.z * radiansToDegrees);
            // Only X is shifted; the other two angles are those of the first frame.
            appendFixed(out, x + 0.06);
            appendFixed(out, angles.y * radiansToDegrees);
        }
    }
    out.append('\n');
}
