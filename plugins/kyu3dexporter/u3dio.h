#pragma once

#include "u3d.h"

#include <QtCore/QtGlobal>

// The seekable byte sink a file is written into: block sizes are patched by seeking back.
class U3DIO : public U3D
{
public:
    virtual ~U3DIO() = default;
    virtual bool seek(quint64 position) = 0;
    virtual quint64 tell() const = 0;
    // False when not every byte was taken.
    virtual bool write(const char* bytes, qint64 count) = 0;
    virtual int isOpen() const { return 1; }
};
