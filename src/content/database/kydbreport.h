#pragma once

#include "base/kycoreexport.h"

class QString;

// Shows a content database failure on the status line (written to the log as well) and as a
// debug line, the way every database class reports what went wrong.
KYCORE_EXPORT void kyDbReport(const QString& text);
