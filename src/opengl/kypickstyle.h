#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

// The style of a picking pass: everything pickable is drawn flat in the colour of its code, nodes
// by their scene index, materials by their global index, each plus one.
class KYCORE_EXPORT KyPickStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    explicit KyPickStyle(int pickMode = PICK_NODES);
    ~KyPickStyle() override;
};
