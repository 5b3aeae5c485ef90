/*
 * Passes label, parent and name on to the options page base.
 */
#include "fileio/kyfileioframe.h"

KyFileIOFrame::KyFileIOFrame(const QString& label, QWidget* parent, const char* name)
    : KyOptionsFrame(label, parent, name)
{
}

KyFileIOFrame::~KyFileIOFrame() = default;
