/*
 * Parses BVH text into a flat list of records and checks its structure on the way. Hierarchy lines
 * go one at a time through a token loop that keeps the record being built, the open blocks and the
 * first fault in shared private state; a copy of that record enters the list at each offset,
 * channel and end of a leaf, linked to its parent. Once the frame time line has ended the
 * hierarchy, hierarchyFault() judges the result, and separate static helpers check and split the
 * motion lines. reset() has to come before another file is read with the same reader.
 */
#include "cbvhreader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The white space that QByteArray::simplified folds: the hierarchy's tokens and the motion's
// numbers are split alike.
bool isBlank(char c)
{
    // Tab, line feed, vertical tab, form feed and carriage return are the codes 9 to 13.
    return c == ' ' || unsigned(c - '\t') <= unsigned('\r' - '\t');
}

// The whole token as a decimal number with an optional sign; anything else, and a value beyond
// single precision, reads as 0. nonFinite is set for a number that is no finite value (infinity,
// not a number, or too large for single precision); a value too small for it is only 0.
float parseNumber(const char* begin, const char* end, bool& nonFinite)
{
    // std::from_chars takes no leading plus, so it is stepped over here. Without the second test
    // "+-5" would read as -5.
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && *begin == '-')
            return 0.0f;
    }
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The number must fill the token: "1.5x" stops early and reads as 0. from_chars also accepts
    // "inf" and "nan", hence the test for a finite value.
    if (result.ec == std::errc() && result.ptr == end && begin != end && std::isfinite(value)) [[likely]]
        return value;
    if (result.ptr == end && begin != end) {
        if (result.ec == std::errc())
            nonFinite = true;
        else if (result.ec == std::errc::result_out_of_range)
            nonFinite = nonFinite || std::isinf(std::strtod(std::string(begin, end).c_str(), nullptr));
    }
    return 0.0f;
}

bool isChannelName(const QByteArray& token, int& kind)
{
    static const char* const names[] = {"Xposition", "Yposition", "Zposition", "Xrotation", "Yrotation",
                                        "Zrotation", "Xscale",    "Yscale",    "Zscale"};
    for (int k = 0; k < 9; ++k) {
        // The whole token has to agree, case included: "xposition" is refused.
        if (token == names[k]) {
            // Relies on the nine channel codes following each other in the order of the names:
            // "Zposition", at index 2, is Xposition + 2.
            kind = CBvhHeader::Xposition + k;
            return true;
        }
    }
    return false;
}

// A whole token that reads as a number, finite or not.
bool isNumber(const QByteArray& token)
{
    const char* begin = token.constData();
    const char* const end = begin + token.size();
    if (begin < end && *begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return false;
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // A number out of range is still a number: "1e99" passes, while "1.5x" does not, because
    // parsing stops before its end.
    return result.ptr == end && (result.ec == std::errc() || result.ec == std::errc::result_out_of_range);
}

// A whole token of decimal digits, with a sign.
bool isCount(const QByteArray& token)
{
    // A sign alone is no count. "-5" is one, so that hierarchyFault() can report it as negative.
    const qsizetype first = token.startsWith('-') || token.startsWith('+') ? 1 : 0;
    if (token.size() <= first)
        return false;
    for (qsizetype i = first; i < token.size(); ++i)
        if (token.at(i) < '0' || token.at(i) > '9')
            return false;
    return true;
}

} // namespace

struct CBvhReader::Private
{
    explicit Private(CBvhHeaderList& list)
        : records(list)
    {
    }

    // Clears the current record; a partial reset keeps its depth.
    void resetCurrent(bool full)
    {
        // The fresh header wipes everything the last joint left behind, so the depth has to be
        // saved around the assignment.
        const int depth = current.depth;
        current = CBvhHeader();
        if (!full)
            current.depth = depth;
    }

    // The caller's list, which has to outlive the reader.
    CBvhHeaderList& records;
    // Called by addRecord() on the current record before it is copied.
    MatchHook matchHook;
    // The record being built; the entries of the list are copies of it, taken at successive points
    // of the text.
    CBvhHeader current;
    // Stays true until a "Frame" line has been read.
    bool inHierarchy = true;
    // Set from "End Site" to its closing brace, where one more record is due.
    bool inEndSite = false;
    int frameCount = 0;
    float frameTime = 0.0f;
    // The frame time as the file writes it, for the messages that quote it.
    QByteArray frameTimeText;
    bool sawFrameTime = false;
    // The last joint record appended at each depth: the parent that a later record one level
    // deeper gets, found without walking the list back.
    QHash<int, CBvhHeader*> lastJointAtDepth;
    // The structure of the hierarchy as read so far, checked against what a BVH hierarchy is:
    // each ROOT, JOINT and End Site opens a block with "{", each block starts with its OFFSET, a
    // joint's block gives its CHANNELS before its children, and "}" closes it.
    struct Block
    {
        bool endSite = false;
        bool sawOffset = false;
        bool sawChannels = false;
        QString name;
        // The line of the header that opened the block.
        qint64 line = 0;
    };
    void fail(const QString& text)
    {
        // Only the first fault is kept, since later ones may merely follow from it.
        if (fault.isEmpty())
            fault = QStringLiteral("Line %1: %2").arg(lineNumber).arg(text);
    }
    // Whether a joint's name stays one piece of its line.
    void checkJointName(const QString& name)
    {
        // The name is the rest of its line, so a brace on that line ends up in it: "JOINT hip {"
        // is refused here.
        if (name.isEmpty())
            fail(QStringLiteral("a joint without a name."));
        else if (name.contains(QLatin1Char('{')) || name.contains(QLatin1Char('}')))
            fail(QStringLiteral("the joint name '%1' holds a brace.").arg(name.left(80)));
    }
    // A joint whose children come before any CHANNELS line has none.
    void noChannels(const Block& block)
    {
        // Gives the line on which the joint was opened, where fail() would give the line being
        // read.
        if (fault.isEmpty())
            fault = QStringLiteral("Line %1: the joint '%2' has no channels.").arg(block.line).arg(block.name.left(80));
    }
    void closeBlock()
    {
        // Copied before the pop, since a reference into the vector would dangle. The caller makes
        // sure that a block is open.
        const Block block = blocks.back();
        blocks.pop_back();
        // A missing OFFSET is reported ahead of missing channels; an End Site needs no channels.
        if (!block.sawOffset)
            fail(block.endSite ? QStringLiteral("an End Site without an OFFSET.")
                               : QStringLiteral("the joint '%1' has no OFFSET.").arg(block.name.left(80)));
        else if (!block.endSite && !block.sawChannels)
            noChannels(block);
    }
    // A header (ROOT, JOINT, End Site) waits for the "{" of its block.
    std::optional<Block> opening;
    // The open blocks, innermost last.
    std::vector<Block> blocks;
    qint64 lineNumber = 0;
    // Lines count from 1, so 0 here and in nonFiniteLine means that there was none.
    qint64 framesLine = 0;
    qint64 nonFiniteLine = 0;
    bool sawHierarchy = false;
    bool sawRoot = false;
    bool sawMotion = false;
    bool sawFrames = false;
    QString fault;
};

CBvhReader::CBvhReader(CBvhHeaderList& records)
    : d(std::make_unique<Private>(records))
{
}

CBvhReader::~CBvhReader() = default;

void CBvhReader::setMatchHook(MatchHook hook)
{
    d->matchHook = std::move(hook);
}

bool CBvhReader::recognize(const QString& fileName)
{
    // The extension may stand anywhere in the file name and in any case.
    if (!QFileInfo(fileName).fileName().contains(QLatin1String(".bvh"), Qt::CaseInsensitive))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first line is looked at, so a blank line ahead of the keyword leaves the file
    // unrecognized.
    const std::optional<QByteArray> first = readLine(file);
    return first && first->contains("HIERARCHY");
}

std::optional<QByteArray> CBvhReader::readLine(QIODevice& device)
{
    // The end of the data gives nullopt and a blank line an empty array, so callers can tell the
    // two apart.
    if (device.atEnd())
        return std::nullopt;
    QByteArray line = device.readLine();
    // The line feed goes first; a carriage return before it is then the last character and goes
    // too.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QList<QByteArray> CBvhReader::splitLine(const QByteArray& line)
{
    const QByteArray simple = line.simplified();
    // Without this, split() would turn an empty line into one empty token.
    if (simple.isEmpty())
        return {};
    return simple.split(' ');
}

float CBvhReader::parseFloat(const QByteArray& token)
{
    bool nonFinite = false;
    return parseNumber(token.constData(), token.constData() + token.size(), nonFinite);
}

int CBvhReader::parseCount(const QByteArray& token)
{
    bool ok = false;
    // This fails both for text that is no number and for a number beyond 64 bits; the digits below
    // tell them apart. "12a" gives 0, a row of twenty nines the largest int, and the same row with
    // a minus the smallest.
    const qlonglong value = token.toLongLong(&ok);
    if (!ok) {
        // A count beyond 64 bits is still a count: keep its sign so the checks see it.
        const QByteArray digits = token.startsWith('-') || token.startsWith('+') ? token.mid(1) : token;
        if (digits.isEmpty())
            return 0;
        for (const char c : digits)
            if (c < '0' || c > '9')
                return 0;
        return token.startsWith('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    // Held to the range of int instead of being cut off: 3000000000 gives 2147483647, not a
    // wrapped negative number.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

QList<float> CBvhReader::motionValues(const QByteArray& line, bool* nonFinite)
{
    bool anyNonFinite = false;
    // Split in place: a motion line is the bulk of a file, hundreds of numbers a frame. A number
    // and the blank after it take two characters at least, so the room for every number the line
    // can hold is made at once and the numbers are written straight into it.
    QList<float> values(line.size() / 2 + 1);
    // "1 2 3" has five characters and gets room for 5 / 2 + 1 = 3 numbers, so this pointer cannot
    // run past the end.
    float* out = values.data();
    const char* p = line.constData();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && isBlank(*p))
            ++p;
        const char* const start = p;
        while (p < end && !isBlank(*p))
            ++p;
        // Blanks at the end of the line leave an empty token, which is no number.
        if (p > start)
            *out++ = parseNumber(start, p, anyNonFinite);
    }
    // Cuts the list to what was written; the spare room would otherwise read as extra zeros.
    values.resize(out - values.constData());
    if (nonFinite)
        *nonFinite = anyNonFinite;
    return values;
}

qint64 CBvhReader::stepFor(float frameTime)
{
    // Rounds to the nearest tick: 159.6 becomes 160, and 0.4 becomes 0, which hierarchyFault()
    // refuses.
    const double step = std::floor(double(frameTime) * kyTicksPerSecond + 0.5);
    if (!std::isfinite(step))
        return 0;
    // Converting a double outside the range of qint64 is undefined, so the value is bounded first.
    // Half the range is used because the full maximum has no exact double and rounds up to a value
    // that no longer fits.
    if (step > double(std::numeric_limits<qint64>::max() / 2))
        return std::numeric_limits<qint64>::max() / 2;
    if (step < double(std::numeric_limits<qint64>::min() / 2))
        return std::numeric_limits<qint64>::min() / 2;
    return qint64(step);
}

void CBvhReader::reset()
{
    // The depth table holds bare pointers to the records, so both are cleared together. The match
    // hook stays set.
    d->records.clear();
    d->lastJointAtDepth.clear();
    d->resetCurrent(true);
    d->inHierarchy = true;
    d->inEndSite = false;
    d->frameCount = 0;
    d->frameTime = 0.0f;
    d->frameTimeText.clear();
    d->sawFrameTime = false;
    d->opening.reset();
    d->blocks.clear();
    d->lineNumber = 0;
    d->framesLine = 0;
    d->nonFiniteLine = 0;
    d->sawHierarchy = false;
    d->sawRoot = false;
    d->sawMotion = false;
    d->sawFrames = false;
    d->fault.clear();
}

// Keywords are told by what a token contains, so the order of the branches matters. After a fault
// the loop reads on, which keeps depth and records moving with the text.
void CBvhReader::parseHierarchyLine(const QByteArray& line)
{
    static const char* const channelNames[] = {"Xposition", "Yposition", "Zposition", "Xrotation", "Yrotation",
                                               "Zrotation", "Xscale",    "Yscale",    "Zscale"};
    // Blank lines count too, so messages give the line as an editor shows it.
    ++d->lineNumber;
    const QList<QByteArray> tokens = splitLine(line);
    const qsizetype count = tokens.size();
    // A token past the end reads as empty, and the number and count checks refuse an empty one; no
    // branch needs a bounds test of its own.
    const auto token = [&](qsizetype i) { return i < count ? tokens.at(i) : QByteArray(); };
    Private& p = *d;
    // A keyword that stands where a block's "{" is due, or outside the block it belongs in.
    const auto expectOpen = [&](const QByteArray& keyword) {
        // A true result means that the fault is recorded, and the branches then skip their own
        // checks.
        if (p.opening) {
            p.fail(QStringLiteral("'%1' where the '{' of '%2' was expected.")
                       .arg(QString::fromUtf8(keyword.left(40)), p.opening->endSite ? QStringLiteral("End Site") : p.opening->name.left(80)));
            return true;
        }
        return false;
    };
    const auto inJoint = [&](const char* keyword) {
        if (p.blocks.empty() || p.blocks.back().endSite) {
            p.fail(QStringLiteral("'%1' outside a joint's block.").arg(QLatin1String(keyword)));
            return false;
        }
        return true;
    };
    qsizetype i = 0;
    while (i < count) {
        const QByteArray& t = tokens.at(i);
        if (t.contains("HIERARCHY")) {
            if (p.sawHierarchy || p.sawRoot)
                p.fail(QStringLiteral("a second 'HIERARCHY'."));
            p.sawHierarchy = true;
            d->inHierarchy = true;
            i += 1;
        } else if (t.contains('}')) {
            if (!expectOpen(t)) {
                if (p.blocks.empty())
                    p.fail(QStringLiteral("a '}' that closes no block."));
                else
                    p.closeBlock();
            }
            if (d->inEndSite) {
                // The second record of an End Site, after the one from its OFFSET. It goes in
                // before the depth drops, because addRecord() looks for the parent one level up:
                // below a joint at depth 3 it stands at depth 4.
                addRecord(CBvhHeader::EndSite);
                d->resetCurrent(false);
                d->inEndSite = false;
            }
            d->current.depth -= 1;
            i += 1;
        } else if (t.contains('{')) {
            if (!p.opening) {
                p.fail(QStringLiteral("a '{' that opens no block."));
            } else {
                // The waiting header becomes the innermost open block.
                p.blocks.push_back(*p.opening);
                p.opening.reset();
            }
            d->current.depth += 1;
            i += 1;
        } else if (t.contains("ROOT") || t.contains("JOINT")) {
            const bool root = t.contains("ROOT");
            // A root starts again from a fresh depth, while a joint keeps the depth that the
            // braces so far have given it.
            d->resetCurrent(root);
            d->current.kind = CBvhHeader::Joint;
            // A name may hold blanks, each run of them folded to one: the rest of the line belongs
            // to it, which is why the index jumps to the end below.
            d->current.name = QString::fromUtf8(tokens.mid(i + 1).join(' ')).trimmed();
            if (!expectOpen(t)) {
                if (root && !p.sawHierarchy)
                    p.fail(QStringLiteral("'ROOT' before 'HIERARCHY'."));
                else if (root && (!p.blocks.empty() || p.sawMotion))
                    p.fail(QStringLiteral("'ROOT' inside the hierarchy of another root."));
                else if (!root && inJoint("JOINT") && !p.blocks.back().sawChannels)
                    p.noChannels(p.blocks.back());
                p.checkJointName(d->current.name);
            }
            p.opening = Private::Block{false, false, false, d->current.name, p.lineNumber};
            p.sawRoot = p.sawRoot || root;
            i = count;
        } else if (t.contains("End")) {
            const bool site = token(i + 1).contains("Site");
            if (site) {
                d->resetCurrent(false);
                d->inEndSite = true;
                d->current.kind = CBvhHeader::EndSite;
            }
            if (!expectOpen(t)) {
                if (!site)
                    p.fail(QStringLiteral("'End' without 'Site'."));
                else if (inJoint("End Site") && !p.blocks.back().sawChannels)
                    p.noChannels(p.blocks.back());
            }
            p.opening = Private::Block{true, false, false, QString(), p.lineNumber};
            i += 2;
        } else if (t.contains("OFFSET")) {
            bool nonFinite = false;
            // A missing number reads as 0 here; the check further down reports it.
            const auto value = [&](qsizetype k) {
                const QByteArray v = token(k);
                return parseNumber(v.constData(), v.constData() + v.size(), nonFinite);
            };
            d->current.offset = KyVec3(value(i + 1), value(i + 2), value(i + 3));
            if (nonFinite && p.nonFiniteLine == 0)
                p.nonFiniteLine = p.lineNumber;
            if (!expectOpen(t)) {
                if (p.blocks.empty())
                    p.fail(QStringLiteral("'OFFSET' outside a block."));
                else if (p.blocks.back().sawOffset)
                    p.fail(QStringLiteral("a second 'OFFSET' in one block."));
                else if (!isNumber(token(i + 1)) || !isNumber(token(i + 2)) || !isNumber(token(i + 3)))
                    p.fail(QStringLiteral("'OFFSET' needs three numbers."));
                if (!p.blocks.empty())
                    p.blocks.back().sawOffset = true;
            }
            // Code 0 keeps the kind that the header set, so this is the joint's or the End Site's
            // own record. It precedes the channel records, and child joints find their parent
            // through it.
            addRecord(0);
            i += 4;
        } else if (t.contains("CHANNELS")) {
            const int n = parseCount(token(i + 1));
            // The tokens left after the count. This is negative only when the count itself is
            // missing, and then n is 0 and the loop below is not reached.
            const qsizetype named = count - (i + 2);
            if (!expectOpen(t) && inJoint("CHANNELS")) {
                Private::Block& block = p.blocks.back();
                if (!block.sawOffset)
                    p.fail(QStringLiteral("'CHANNELS' before the OFFSET of '%1'.").arg(block.name.left(80)));
                else if (block.sawChannels)
                    p.fail(QStringLiteral("a second 'CHANNELS' for '%1'.").arg(block.name.left(80)));
                else if (n <= 0)
                    p.fail(QStringLiteral("the joint '%1' has no channels.").arg(block.name.left(80)));
                else if (named < n)
                    p.fail(QStringLiteral("the CHANNELS line names fewer channels than its count %1.").arg(n));
                block.sawChannels = true;
            }
            if (n <= 0) {
                i += 2;
                continue;
            }
            // The smaller of count and names ends the loop. In "CHANNELS 1 Xrotation Yrotation"
            // only the first name is taken; the second falls to the last branch and is reported as
            // no part of a hierarchy.
            const qsizetype last = i + 2 + std::min<qsizetype>(n, named);
            for (qsizetype c = i + 2; c < last; ++c) {
                int kind = 0;
                if (!isChannelName(tokens.at(c), kind))
                    p.fail(QStringLiteral("'%1' is no channel.").arg(QString::fromUtf8(tokens.at(c).left(40))));
                for (int k = 0; k < 9; ++k) {
                    if (tokens.at(c).contains(channelNames[k])) {
                        // One record for each channel, in file order, which is also the order of
                        // the numbers in a motion line.
                        addRecord(CBvhHeader::Xposition + k);
                        break;
                    }
                }
            }
            i = last;
        } else if (t.contains("MOTION")) {
            if (!expectOpen(t)) {
                if (!p.blocks.empty())
                    p.fail(QStringLiteral("'MOTION' inside the block of '%1'.").arg(p.blocks.back().endSite ? QStringLiteral("End Site") : p.blocks.back().name.left(80)));
                else if (!p.sawRoot)
                    p.fail(QStringLiteral("'MOTION' before any joint."));
                else if (p.sawMotion)
                    p.fail(QStringLiteral("a second 'MOTION'."));
            }
            p.sawMotion = true;
            addRecord(0);
            i += 1;
        } else if (t.contains("Frames:")) {
            // This keyword is tested ahead of "Frame", which it contains.
            if (!p.sawMotion)
                p.fail(QStringLiteral("'Frames:' before 'MOTION'."));
            else if (!isCount(token(i + 1)))
                p.fail(QStringLiteral("'Frames:' without a count."));
            p.sawFrames = true;
            // The count is judged later, when other lines have been read, so its own line is kept
            // for the message.
            p.framesLine = p.lineNumber;
            d->frameCount = parseCount(token(i + 1));
            i += 2;
        } else if (t.contains("Frame")) {
            if (token(i + 1).contains("Time:")) {
                if (!p.sawFrames)
                    p.fail(QStringLiteral("'Frame Time:' before 'Frames:'."));
                d->frameTimeText = token(i + 2);
                d->frameTime = parseFloat(d->frameTimeText);
                d->sawFrameTime = true;
                i += 3;
            } else {
                // A "Frame" without "Time:" ends the hierarchy as well; sawFrameTime stays as it
                // was, and when it is false hierarchyFault() reports it.
                i += 2;
            }
            // Tells the caller that motion follows from the next line on; tokens left on this line
            // are still read.
            d->inHierarchy = false;
        } else {
            p.fail(QStringLiteral("'%1' is no part of a hierarchy.").arg(QString::fromUtf8(t.left(40))));
            i += 1;
        }
    }
}

void CBvhReader::addRecord(int code)
{
    // The code stays in the current record, so once a channel is added the kind is no longer Joint
    // until the next header.
    if (code != 0)
        d->current.kind = code;
    // The hook gets the current record and not the copy, so what it sets at the OFFSET carries
    // over to the channel records copied later.
    if (d->matchHook)
        d->matchHook(d->current);
    auto copy = std::make_unique<CBvhHeader>(d->current);
    copy->parent = findParentRecord(copy->depth - 1);
    if (copy->parent) {
        // Offsets add up along the chain: a parent at (0, 10, 0) and an offset of (0, 5, 0) give
        // (0, 15, 0).
        copy->position = copy->parent->position + copy->offset;
        // With several children, the last one read sets the end.
        copy->parent->endPosition = copy->position;
    }
    // Replaces the earlier joint of that depth. The pointer survives the move below, because the
    // record itself stays in place on the heap.
    if (copy->kind == CBvhHeader::Joint)
        d->lastJointAtDepth.insert(copy->depth, copy.get());
    d->records.push_back(std::move(copy));
}

CBvhHeader* CBvhReader::findParentRecord(int depth) const
{
    // The root stands at depth 1 and asks for depth 0, where there is no joint.
    if (depth == 0)
        return nullptr;
    // The hierarchy comes depth first, so the last joint of a level is the one whose block is
    // still open.
    return d->lastJointAtDepth.value(depth, nullptr);
}

bool CBvhReader::inHierarchy() const
{
    return d->inHierarchy;
}

bool CBvhReader::inEndSite() const
{
    return d->inEndSite;
}

int CBvhReader::frameCount() const
{
    return d->frameCount;
}

float CBvhReader::frameTime() const
{
    return d->frameTime;
}

const CBvhHeader& CBvhReader::current() const
{
    return d->current;
}

QString CBvhReader::hierarchyFault(qint64 motionLines, KyTime startTime, KyTime sceneStep) const
{
    // An empty result means no fault. What the reading found comes first, then the values of the
    // header, each check resting on the ones before it. nonFiniteLine() plays no part here and has
    // to be asked separately.
    if (!d->fault.isEmpty())
        return d->fault;
    if (d->inHierarchy)
        return QStringLiteral("Line %1: the file ends before its 'Frame Time:' line.").arg(d->lineNumber);
    if (d->frameCount < 0)
        return QStringLiteral("Line %1: the frame count %2 is negative.").arg(d->framesLine).arg(d->frameCount);
    // More motion lines than frames are accepted, and so is a count of 0.
    if (d->frameCount > motionLines)
        return QStringLiteral("Line %1: the file names %2 frames but holds only %3 motion lines.")
            .arg(d->framesLine)
            .arg(d->frameCount)
            .arg(motionLines);
    const QString timeText = QString::fromUtf8(d->frameTimeText.left(40));
    // Text that is no number was read as 0 and is refused here, quoted as the file has it.
    if (!d->sawFrameTime || !(d->frameTime > 0.0f))
        return QStringLiteral("Line %1: the frame time '%2' is no positive number of seconds.").arg(d->lineNumber).arg(timeText);
    const qint64 fileStep = stepFor(d->frameTime);
    if (fileStep < 1)
        return QStringLiteral("Line %1: the frame time '%2' is shorter than one tick.").arg(d->lineNumber).arg(timeText);
    // The motion may run at the file's step or at the scene's, as the options choose.
    const qint64 step = std::max<qint64>(fileStep, sceneStep);
    // Worked out in 64 bits: 1000 frames of 3000000 ticks end at 3000000000, more than 32 signed
    // bits hold.
    const qint64 last = qint64(startTime) + qint64(d->frameCount) * step;
    if (step > std::numeric_limits<KyTime>::max() || last > std::numeric_limits<KyTime>::max())
        return QStringLiteral("Line %1: %2 frames of %3 seconds do not fit the time line.")
            .arg(d->lineNumber)
            .arg(d->frameCount)
            .arg(timeText);
    return QString();
}

qint64 CBvhReader::lineNumber() const
{
    return d->lineNumber;
}

qint64 CBvhReader::nonFiniteLine() const
{
    return d->nonFiniteLine;
}

QString CBvhReader::frameLinesFault(QIODevice& device, qint64 firstLine, int frames, int channels)
{
    // The device returns to this position at the end, so the motion can be read from there; it has
    // to be seekable.
    const qint64 start = device.pos();
    QString fault;
    for (int frame = 0; frame < frames && fault.isEmpty(); ++frame) {
        const std::optional<QByteArray> line = readLine(device);
        if (!line) {
            fault = QStringLiteral("Line %1: the file ends before frame %2.").arg(firstLine + frame).arg(frame + 1);
            break;
        }
        // The numbers are only counted, not parsed. A blank line has 0 of them and is a fault
        // wherever channels are expected.
        const qsizetype numbers = countValues(*line);
        if (numbers != channels)
            fault = QStringLiteral("Line %1: a frame of %2 numbers, where the hierarchy has %3 channels.")
                        .arg(firstLine + frame)
                        .arg(numbers)
                        .arg(channels);
    }
    device.seek(start);
    return fault;
}

qsizetype CBvhReader::countValues(const QByteArray& line)
{
    // Splits at the same blanks as motionValues(), so the count equals the length of that list: "
    // 1  2 " gives 2.
    qsizetype values = 0;
    const char* p = line.constData();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && isBlank(*p))
            ++p;
        // Only blanks were left, and they make no further number.
        if (p == end)
            break;
        ++values;
        while (p < end && !isBlank(*p))
            ++p;
    }
    return values;
}
