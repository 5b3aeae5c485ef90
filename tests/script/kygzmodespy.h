#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

// The mode texts that zlib's gzip-file openers were handed since the last call, in order: this
// program puts its own gzopen and gzdopen in front of the library's, which they then call.
QList<QByteArray> kyTakeGzModes();
