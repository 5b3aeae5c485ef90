#pragma once

#include "elements/kyelement.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A node's level-of-detail or UV-set choice from the export dialog: what to export and what the
// scene shows. The node is watched, so a choice for a node deleted since is skipped.
struct KyObjExportChoice
{
    QPointer<KyElement> node;
    int chosen = -1;
    int current = -1;
};

using KyObjExportChoices = QList<KyObjExportChoice>;
