#include "cbvhreader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The white space that QByteArray::simplified folds: the hierarchy's tokens and the motion's
// numbers are split alike.
bool isBlank(char c)
{
    // Tab, line feed, vertical tab, form feed and carriage return are the codes 9 to 13.
    return c == ' ' || unsigned(c - '\t') <= unsigned('\r' - '\t');
}

// The whole token as a decimal number with an optional sign; anything else, and a value beyond
// single precision, reads as 0.
float parseNumber(const char* begin, const char* end)
{
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && *begin == '-')
            return 0.0f;
    }
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || begin == end || !std::isfinite(value))
        return 0.0f;
    return value;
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
        const int depth = current.depth;
        current = CBvhHeader();
        if (!full)
            current.depth = depth;
    }

    CBvhHeaderList& records;
    MatchHook matchHook;
    CBvhHeader current;
    bool inHierarchy = true;
    bool inEndSite = false;
    int frameCount = 0;
    float frameTime = 0.0f;
    QByteArray frameTimeText;
    bool sawFrameTime = false;
    // The last joint record appended at each depth: the parent that a later record one level
    // deeper gets, found without walking the list back.
    QHash<int, CBvhHeader*> lastJointAtDepth;
    // The first CHANNELS line whose count runs past its names, as written.
    QByteArray shortChannelsLine;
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
    if (!QFileInfo(fileName).fileName().contains(QLatin1String(".bvh"), Qt::CaseInsensitive))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QByteArray> first = readLine(file);
    return first && first->contains("HIERARCHY");
}

std::optional<QByteArray> CBvhReader::readLine(QIODevice& device)
{
    if (device.atEnd())
        return std::nullopt;
    QByteArray line = device.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QList<QByteArray> CBvhReader::splitLine(const QByteArray& line)
{
    const QByteArray simple = line.simplified();
    if (simple.isEmpty())
        return {};
    return simple.split(' ');
}

float CBvhReader::parseFloat(const QByteArray& token)
{
    return parseNumber(token.constData(), token.constData() + token.size());
}

int CBvhReader::parseCount(const QByteArray& token)
{
    bool ok = false;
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
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

QList<float> CBvhReader::motionValues(const QByteArray& line)
{
    // Split in place: a motion line is the bulk of a file, hundreds of numbers a frame. Room for
    // a number every few characters at once, rather than growing number by number.
    QList<float> values;
    values.reserve(line.size() / 4 + 1);
    const char* p = line.constData();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && isBlank(*p))
            ++p;
        const char* const start = p;
        while (p < end && !isBlank(*p))
            ++p;
        if (p > start)
            values.append(parseNumber(start, p));
    }
    return values;
}

qint64 CBvhReader::stepFor(float frameTime)
{
    const double step = std::floor(double(frameTime) * kyTicksPerSecond + 0.5);
    if (!std::isfinite(step))
        return 0;
    if (step > double(std::numeric_limits<qint64>::max() / 2))
        return std::numeric_limits<qint64>::max() / 2;
    if (step < double(std::numeric_limits<qint64>::min() / 2))
        return std::numeric_limits<qint64>::min() / 2;
    return qint64(step);
}

void CBvhReader::reset()
{
    d->records.clear();
    d->lastJointAtDepth.clear();
    d->resetCurrent(true);
    d->inHierarchy = true;
    d->inEndSite = false;
    d->frameCount = 0;
    d->frameTime = 0.0f;
    d->frameTimeText.clear();
    d->sawFrameTime = false;
    d->shortChannelsLine.clear();
}

void CBvhReader::parseHierarchyLine(const QByteArray& line)
{
    static const char* const channelNames[] = {"Xposition", "Yposition", "Zposition", "Xrotation", "Yrotation",
                                               "Zrotation", "Xscale",    "Yscale",    "Zscale"};
    const QList<QByteArray> tokens = splitLine(line);
    const qsizetype count = tokens.size();
    const auto token = [&](qsizetype i) { return i < count ? tokens.at(i) : QByteArray(); };
    qsizetype i = 0;
    while (i < count) {
        const QByteArray& t = tokens.at(i);
        if (t.contains("HIERARCHY")) {
            d->inHierarchy = true;
            i += 1;
        } else if (t.contains('}')) {
            if (d->inEndSite) {
                addRecord(CBvhHeader::EndSite);
                d->resetCurrent(false);
                d->inEndSite = false;
            }
            d->current.depth -= 1;
            i += 1;
        } else if (t.contains('{')) {
            d->current.depth += 1;
            i += 1;
        } else if (t.contains("ROOT") || t.contains("JOINT")) {
            d->resetCurrent(t.contains("ROOT"));
            d->current.kind = CBvhHeader::Joint;
            d->current.name = QString::fromUtf8(tokens.mid(i + 1).join(' ')).trimmed();
            i = count;
        } else if (t.contains("End")) {
            if (token(i + 1).contains("Site")) {
                d->resetCurrent(false);
                d->inEndSite = true;
                d->current.kind = CBvhHeader::EndSite;
            }
            i += 2;
        } else if (t.contains("OFFSET")) {
            d->current.offset = KyVec3(parseFloat(token(i + 1)), parseFloat(token(i + 2)), parseFloat(token(i + 3)));
            addRecord(0);
            i += 4;
        } else if (t.contains("CHANNELS")) {
            const int n = parseCount(token(i + 1));
            if (n <= 0) {
                i += 2;
                continue;
            }
            const qsizetype named = count - (i + 2);
            if (named < n && d->shortChannelsLine.isEmpty())
                d->shortChannelsLine = line.simplified();
            const qsizetype last = i + 2 + std::min<qsizetype>(n, named);
            for (qsizetype c = i + 2; c < last; ++c) {
                for (int k = 0; k < 9; ++k) {
                    if (tokens.at(c).contains(channelNames[k])) {
                        addRecord(CBvhHeader::Xposition + k);
                        break;
                    }
                }
            }
            i = last;
        } else if (t.contains("MOTION")) {
            addRecord(0);
            i += 1;
        } else if (t.contains("Frames:")) {
            d->frameCount = parseCount(token(i + 1));
            i += 2;
        } else if (t.contains("Frame")) {
            if (token(i + 1).contains("Time:")) {
                d->frameTimeText = token(i + 2);
                d->frameTime = parseFloat(d->frameTimeText);
                d->sawFrameTime = true;
                i += 3;
            } else {
                i += 2;
            }
            d->inHierarchy = false;
        } else {
            i += 1;
        }
    }
}

void CBvhReader::addRecord(int code)
{
    if (code != 0)
        d->current.kind = code;
    if (d->matchHook)
        d->matchHook(d->current);
    auto copy = std::make_unique<CBvhHeader>(d->current);
    copy->parent = findParentRecord(copy->depth - 1);
    if (copy->parent) {
        copy->position = copy->parent->position + copy->offset;
        copy->parent->endPosition = copy->position;
    }
    if (copy->kind == CBvhHeader::Joint)
        d->lastJointAtDepth.insert(copy->depth, copy.get());
    d->records.push_back(std::move(copy));
}

CBvhHeader* CBvhReader::findParentRecord(int depth) const
{
    if (depth == 0)
        return nullptr;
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
    if (d->inHierarchy)
        return QStringLiteral("No 'Frame Time:' line was found.");
    if (!d->shortChannelsLine.isEmpty())
        return QStringLiteral("The line '%1' names fewer channels than its count.")
            .arg(QString::fromUtf8(d->shortChannelsLine.left(200)));
    if (d->frameCount < 0)
        return QStringLiteral("The frame count %1 is negative.").arg(d->frameCount);
    if (d->frameCount > motionLines)
        return QStringLiteral("The file names %1 frames but holds only %2 motion lines.")
            .arg(d->frameCount)
            .arg(motionLines);
    const QString timeText = QString::fromUtf8(d->frameTimeText.left(40));
    if (!d->sawFrameTime || !(d->frameTime > 0.0f))
        return QStringLiteral("The frame time '%1' is no positive number of seconds.").arg(timeText);
    const qint64 fileStep = stepFor(d->frameTime);
    if (fileStep < 1)
        return QStringLiteral("The frame time '%1' is shorter than one tick.").arg(timeText);
    // The motion may run at the file's step or at the scene's, as the options choose.
    const qint64 step = std::max<qint64>(fileStep, sceneStep);
    const qint64 last = qint64(startTime) + qint64(d->frameCount) * step;
    if (step > std::numeric_limits<KyTime>::max() || last > std::numeric_limits<KyTime>::max())
        return QStringLiteral("%1 frames of %2 seconds do not fit the time line.").arg(d->frameCount).arg(timeText);
    return QString();
}
