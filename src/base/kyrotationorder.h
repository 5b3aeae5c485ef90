#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

// The order in which a node's three angle rotations are composed: the first letter's rotation is
// applied first. Passed by value as one 32-bit word; files store the number.
class KyRotationOrder
{
public:
    enum RotOrder { XYZ = 0, XZY = 1, YXZ = 2, YZX = 3, ZXY = 4, ZYX = 5 };

    constexpr KyRotationOrder(RotOrder order = XYZ)
        : m_order(order)
    {
    }
    // Any number, as read from a file; one outside 0 to 5 composes nothing (see KyQuat).
    constexpr explicit KyRotationOrder(int order)
        : m_order(quint32(order))
    {
    }

    RotOrder getOrder() const { return RotOrder(m_order); }
    int getValue() const { return int(m_order); }
    bool isValid() const { return m_order <= ZYX; }

    // The axes (0 X, 1 Y, 2 Z) in the order they are applied; false for an invalid order.
    bool getAxisOrder(int& first, int& second, int& third) const
    {
        static constexpr int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                           {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        if (!isValid())
            return false;
        first = axes[m_order][0];
        second = axes[m_order][1];
        third = axes[m_order][2];
        return true;
    }

    bool operator==(const KyRotationOrder& other) const { return m_order == other.m_order; }
    bool operator!=(const KyRotationOrder& other) const { return m_order != other.m_order; }

private:
    quint32 m_order;
};

Q_DECLARE_METATYPE(KyRotationOrder)
