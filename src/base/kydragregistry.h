#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

class QMimeData;
class QObject;

// What the drags of this process name objects by. A payload carries the run's token (made once
// per run from the process id and a random number) and a handle per object; only this process can
// turn a handle back into its object, and only while the object lives. Data from another program,
// or from another run, never becomes a pointer here.
class KYCORE_EXPORT KyDragRegistry
{
public:
    static const QByteArray& runToken();
    // The object's handle for this run, the same for each call; 0 for null.
    static quint32 handleFor(QObject* object);
    // The object a handle names; null for 0, an unknown handle or an object deleted since.
    static QObject* resolve(quint32 handle);
    // Whether a drop's source() is a widget of this process: the toolkit gives a source only to
    // drags that began here.
    static bool isOwnSource(const QObject* source);
    // Warns that the payload of the drag's data comes from another program or run: once for a drag
    // that comes into this program's windows until one takes a drop, however often its widgets
    // read that payload (each time the drag comes into one); every time outside a drag.
    static void reportForeign(const QMimeData* data, const QByteArray& payload, const char* message);

    KyDragRegistry() = delete;
};
