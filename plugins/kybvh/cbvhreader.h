#pragma once

#include "cbvhheader.h"

#include "base/kytime.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// Reads the hierarchy section of a BVH file into joint records, one line at a time, and splits
// its motion lines into numbers. Lines are read whole whatever their length: a motion line of a
// full skeleton easily runs to thousands of bytes.
class CBvhReader
{
public:
    // Called with the current record before each copy of it joins the list; the joint matching
    // fills in the bone the joint drives there.
    using MatchHook = std::function<void(CBvhHeader& current)>;

    explicit CBvhReader(CBvhHeaderList& records);
    ~CBvhReader();
    CBvhReader(const CBvhReader&) = delete;
    CBvhReader& operator=(const CBvhReader&) = delete;

    void setMatchHook(MatchHook hook);

    // A name holding ".bvh" in any case, of a file whose first line holds "HIERARCHY".
    static bool recognize(const QString& fileName);
    // The next line without its line end, or nothing at the end of the device.
    static std::optional<QByteArray> readLine(QIODevice& device);
    // The line's blank-separated tokens; tabs and runs of white space count as one blank.
    static QList<QByteArray> splitLine(const QByteArray& line);
    // A token's decimal value; a malformed, missing or non-finite number reads as 0.
    static float parseFloat(const QByteArray& token);
    // A count token's value, held to the range of int; a malformed count reads as 0.
    static int parseCount(const QByteArray& token);
    // Every number of a motion line in order; nonFinite tells whether one of them was no finite
    // value (and so reads as 0).
    static QList<float> motionValues(const QByteArray& line, bool* nonFinite = nullptr);
    // How many blank-separated values the line holds.
    static qsizetype countValues(const QByteArray& line);
    // Why the next frames lines of the device are no frames of a hierarchy with that many
    // channels (a line with too few or too many numbers, or too few lines), naming the line, the
    // first being line firstLine; empty when they are sound. The device is left where it was.
    static QString frameLinesFault(QIODevice& device, qint64 firstLine, int frames, int channels);
    // The time step a frame time gives: whole ticks, rounded.
    static qint64 stepFor(float frameTime);

    // Empties the list and expects a hierarchy again.
    void reset();
    void parseHierarchyLine(const QByteArray& line);
    void addRecord(int code);
    CBvhHeader* findParentRecord(int depth) const;

    bool inHierarchy() const;
    bool inEndSite() const;
    int frameCount() const;
    float frameTime() const;
    const CBvhHeader& current() const;

    // Why the file cannot be imported, checked when the hierarchy has ended and before anything
    // in the scene changes: the first line that breaks the hierarchy's structure (a block not
    // opened or not closed, a joint without OFFSET or channels, a name holding a brace, a word no
    // hierarchy has), then its counts and times, each with its line; empty when it is sound.
    // motionLines is the number of lines after the one that ended the hierarchy, startTime and
    // sceneStep the scene's.
    QString hierarchyFault(qint64 motionLines, KyTime startTime, KyTime sceneStep) const;
    // The lines given to parseHierarchyLine since the reset.
    qint64 lineNumber() const;
    // The first line whose OFFSET held a number that is no finite value; 0 when none did.
    qint64 nonFiniteLine() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
