#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyStylePrimitiveDrawList;
class QPainter;
class QPalette;
class QRect;

// The drawings of one primitive, chosen by the style flags of the call: the first list whose flags
// are all set is drawn, so a last list without flags catches every call; with no match nothing is.
class KYCORE_EXPORT KyStylePrimitive
{
public:
    KyStylePrimitive();
    ~KyStylePrimitive();
    KyStylePrimitive(const KyStylePrimitive&) = delete;
    KyStylePrimitive& operator=(const KyStylePrimitive&) = delete;

    // Takes ownership; a null list is not added.
    void addDrawList(KyStylePrimitiveDrawList* list);
    // Null, with a warning, outside 0 to count - 1.
    KyStylePrimitiveDrawList* getDrawList(int index) const;
    int getNumDrawLists() const;
    void clear();
    // The list drawn for the flags, or null.
    KyStylePrimitiveDrawList* findDrawList(unsigned int flags) const;
    void draw(QPainter* painter, const QRect& rect, const QPalette& colors, unsigned int flags) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
