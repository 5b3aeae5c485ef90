#pragma once

#include "base/kytime.h"

#include <QtCore/QtGlobal>

// One key of an animated float value: the value at a time, and how the curve goes on from it to
// the next key. A plain record, copied byte for byte; key arrays, undo snapshots and clipboards
// hold keys by value.
struct KyFloatKey
{
    // The curve types, numbered as the float property's InterpolationType.
    enum Interpolation { Linear = 0, Constant = 1, Tcb = 2, Hermite = 3 };

    enum Flag : quint16 {
        SelectedFlag = 0x1,
        LinearFlag = 0x10,
        ConstantFlag = 0x20,
        TcbFlag = 0x40,
        HermiteFlag = 0x80,
        TypeMask = 0xf0,
    };

    float value;
    KyTime time;
    // Tension, continuity and bias of a TCB segment; start and end slope (value per tick) of a
    // Hermite segment.
    float param0;
    float param1;
    float param2;
    // Bit 0 selected, bits 4 to 7 the type of the segment that starts at this key.
    quint16 flags;

    // Keys are the same key when value and time agree; how the curve leaves them does not count.
    bool operator==(const KyFloatKey& other) const { return value == other.value && time == other.time; }
    bool operator!=(const KyFloatKey& other) const { return !(*this == other); }

    bool isSelected() const { return flags & SelectedFlag; }
    void setSelected(bool onOff)
    {
        flags = onOff ? quint16(flags | SelectedFlag) : quint16(flags & ~SelectedFlag);
    }

    // A key that carries no type bit, or several, is read the way the curve evaluates it: the
    // first of linear, constant and TCB that is set, else Hermite.
    int getInterpolationType() const
    {
        if (flags & LinearFlag)
            return Linear;
        if (flags & ConstantFlag)
            return Constant;
        if (flags & TcbFlag)
            return Tcb;
        return Hermite;
    }
    // A type outside 0 to 3 leaves no type bit: it reads back, and evaluates, as Hermite.
    void setInterpolationType(int type)
    {
        flags = quint16((flags & ~TypeMask) | typeMask(type));
    }

    static quint16 typeMask(int type) { return type >= 0 && type <= 3 ? quint16(LinearFlag << type) : 0; }

    // The parameters a type gets when none are given. Hermite's are slopes per tick, as stored
    // files have them, although over a long segment they overshoot.
    static void defaultParameters(int type, float& param0, float& param1, float& param2)
    {
        const bool hermite = type == Hermite;
        param0 = hermite ? 1.0f : 0.0f;
        param1 = hermite ? 1.0f : 0.0f;
        param2 = 0.0f;
    }

    static KyFloatKey make(KyTime time, float value, int type, float param0, float param1, float param2)
    {
        return KyFloatKey{value, time, param0, param1, param2, typeMask(type)};
    }
};
