#pragma once

#include "base/kytime.h"
#include "elements/kynode.h"

#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

// One key of an animated node reference: the node that holds from the key's time up to the next
// key. The reference is weak: a node that is deleted leaves every key, snapshot and clipboard
// that named it with a null node, never a dangling one.
struct KyNodeKey
{
    enum Flag : quint32 { SelectedFlag = 0x1 };

    QPointer<KyNode> node;
    KyTime time = 0;
    // Bit 0 selected; files keep the low 16 bits.
    quint32 flags = 0;

    bool operator==(const KyNodeKey& other) const { return node == other.node && time == other.time; }
    bool operator!=(const KyNodeKey& other) const { return !(*this == other); }

    bool isSelected() const { return flags & SelectedFlag; }
    void setSelected(bool onOff) { flags = onOff ? (flags | SelectedFlag) : (flags & ~quint32(SelectedFlag)); }
};
