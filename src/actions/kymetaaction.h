#pragma once

#include <QtCore/QString>

// An interface file's entry for an action class that is not registered in this run, kept as read
// so that saving writes it back: the class may come back with its plug-in.
struct KyMetaAction
{
    QString className;
    // In the toolkit's portable key text.
    QString accel;
    QString iconFile;
};
