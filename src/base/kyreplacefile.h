#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Writes contents to a temporary file beside path and renames it over path, so a failed or
// interrupted write leaves the old file whole. False when anything failed; path is then as it was.
KYCORE_EXPORT bool kyReplaceFile(const QString& path, const QByteArray& contents);
