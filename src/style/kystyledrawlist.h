#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyStyleDraw;
class QPainter;
class QPalette;
class QRect;

// Draw operations run in order into one rectangle; the list owns them.
class KYCORE_EXPORT KyStyleDrawList
{
public:
    KyStyleDrawList();
    ~KyStyleDrawList();
    KyStyleDrawList(const KyStyleDrawList&) = delete;
    KyStyleDrawList& operator=(const KyStyleDrawList&) = delete;

    // Takes ownership; a null operation is not added.
    void addOperation(KyStyleDraw* operation);
    // Null, with a warning, outside 0 to count - 1.
    KyStyleDraw* getOperation(int index) const;
    int getNumOperations() const;
    void draw(QPainter* painter, const QRect& rect, const QPalette& colors) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
