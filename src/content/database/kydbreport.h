#pragma once

class QString;

// Shows a content database failure on the status line (written to the log as well) and as a
// debug line, the way every database class reports what went wrong.
void kyDbReport(const QString& text);
