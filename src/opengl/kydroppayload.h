#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QStringList>

class QMimeData;

// What a drag's data offers a 3D view: whether the view takes it, whether the Alt placement and
// the menu apply to it, and the files a drop opens, in the payload's order. The data may come
// from any program: a pane is only one of this run, and a list of addresses gives only the files
// of this machine.
struct KYCORE_EXPORT KyDropPayload
{
    bool pane = false;
    bool accepted = false;
    bool allowPlacement = true;
    bool allowMenu = true;
    QStringList files;

    static KyDropPayload read(const QMimeData* data);
};
