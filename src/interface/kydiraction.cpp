/*
 * Stores one directory edit as plain values for later replay.
 */
#include "interface/kydiraction.h"

KyDirAction::KyDirAction(bool remove, int type, const QString& path)
    : remove(remove)
    , type(type)
    , path(path)
{
}
