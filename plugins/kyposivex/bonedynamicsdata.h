#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// One entry of a stiffness file: the bones it is for, by a text their labels contain or by
// wildcard patterns, and the stiffness they get. An entry that names no stiffness takes the
// store's default when it is asked.
struct BoneDynamicsData
{
    QString baseName;
    QStringList patterns;
    float stiffness = 0.0f;
    bool hasStiffness = false;
};
