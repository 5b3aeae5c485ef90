#pragma once

#include "interface/kystylepreviewwgt.h"

// The layout chooser's preview: the style chooser's widget under its own name.
class KYCORE_EXPORT KyLayoutPreviewWgt : public KyStylePreviewWgt
{
public:
    using KyStylePreviewWgt::KyStylePreviewWgt;
};
