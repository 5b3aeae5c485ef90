#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

// A fixed-size set of bits with whole-array logic. Bit i lives in word i / 32 at position i % 32
// from the least significant bit; the storage always has size / 32 + 1 words. The bits of the
// storage beyond the size are kept clear, so an array whose bits are all cleared is empty and
// word-by-word comparison sees only real bits.
class KYCORE_EXPORT KyBitArray
{
public:
    KyBitArray() = default;
    KyBitArray(int nBits, bool value);
    KyBitArray(const KyBitArray& other);
    KyBitArray& operator=(const KyBitArray& other);
    ~KyBitArray();

    int getSize() const { return m_size; }
    // Resizes to n bits; with keep the old bits stay as far as they go, and bits added are clear.
    void setSize(int n, bool keep);
    void setAll(bool value);
    void set(int i, bool value);
    bool operator[](int i) const;

    // Arrays of different sizes are left unchanged.
    KyBitArray& operator&=(const KyBitArray& other);
    KyBitArray& operator|=(const KyBitArray& other);
    KyBitArray& operator^=(const KyBitArray& other);

    bool isEmpty() const;
    // Arrays of different sizes are unequal.
    bool operator==(const KyBitArray& other) const;
    bool operator!=(const KyBitArray& other) const { return !(*this == other); }

    // The first index from start upward whose bit equals value, or -1.
    int find(bool value, int start) const;

private:
    int wordCount() const { return m_size / 32 + 1; }
    void maskTail();
    bool sameSize(const KyBitArray& other) const;

    quint32* m_words = nullptr;
    int m_size = 0;
};
