#pragma once

#include <QtCore/QString>

// One catalogue file row as the interface of the content library reads it.
struct KyContentTableStruct
{
    int id = -1;
    QString filename;
    // The folder, with a trailing "/".
    QString path;
    QString creationTimestamp;
    QString description;
    QString keywords;
    QString metadata;
};
