#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

// Reverse the byte order of a value in place, for readers of big-endian data.
KYCORE_EXPORT void switchEndian(quint16* value);
KYCORE_EXPORT void switchEndian(quint32* value);
KYCORE_EXPORT void switchEndian(quint64* value);
