#pragma once

#include <QtCore/QString>

// One entry of a binary morph file's index: the delta block of one morph of one node.
struct KyPz3BinMorphFileItem
{
    QString nodeName;
    QString morphName;
    int offset = 0;
};
