#pragma once

#include "base/kyerrorcodes.h"

#include <QtCore/QtGlobal>

// Section identifiers of the Puppeteer's data classes in the native file.
enum KyPuppeteerSection : short {
    kyPuppeteerDataNodeSection = 0x200,
    kyPuppeteerDataLayersSection = 0x201,
    kyPuppeteerLayerTitleSection = 0x202,
    kyPuppeteerLayerNodeSection = 0x203,
    kyPuppeteerLayerPosesSection = 0x204,
    kyPuppeteerLayerViewSection = 0x205,
    kyPuppeteerPoseLegacySection = 0x209,
    kyPuppeteerPosePositionSection = 0x210,
    kyPuppeteerPoseNodeSection = 0x211,
    kyPuppeteerPoseNodeDataSection = 0x212,
    kyPuppeteerNodeDataPosSection = 0x213,
    kyPuppeteerNodeDataScaleSection = 0x214,
    kyPuppeteerNodeDataRotSection = 0x216,
    kyPuppeteerNodeDataPropertiesSection = 0x217,
};

// A pointer as the file stores it (kind, index and object number), for checking counts against
// the bytes a section holds.
constexpr int kyPuppeteerPointerBytes = 8;

// What a count read from a section says of the file: 0 when the section holds that many entries
// of entryBytes each, 0x204 for a negative count, 0x202 for more entries than the section holds.
inline unsigned int kyPuppeteerCountError(int count, qint64 entryBytes, qint64 bytesLeft)
{
    if (count < 0)
        return KY_FILE_FORMAT_INVALID;
    return qint64(count) * entryBytes > bytesLeft ? unsigned(KY_SECTION_LENGTH_EXCEEDED) : 0u;
}
