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
    // Every number of a motion line in order.
    static QList<float> motionValues(const QByteArray& line);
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
    // in the scene changes; empty when its counts and times are sound. motionLines is the number
    // of lines after the one that ended the hierarchy, startTime and sceneStep the scene's.
    QString hierarchyFault(qint64 motionLines, KyTime startTime, KyTime sceneStep) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
