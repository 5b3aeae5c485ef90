#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// One pending edit of the mapped directories, replayed on the content manager when the
// preferences apply. Type 0 is the system's content directories, 1 Poser content directories,
// 2 other imported content directories.
class KYCORE_EXPORT KyDirAction
{
public:
    KyDirAction(bool remove = false, int type = 0, const QString& path = QString());

    bool remove;
    int type;
    QString path;

    bool operator==(const KyDirAction& other) const = default;
};
