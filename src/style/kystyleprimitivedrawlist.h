#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyStyleDrawList;

// A draw list with the style flags that must all be set for it to be drawn.
class KYCORE_EXPORT KyStylePrimitiveDrawList
{
public:
    explicit KyStylePrimitiveDrawList(unsigned int flags);
    ~KyStylePrimitiveDrawList();
    KyStylePrimitiveDrawList(const KyStylePrimitiveDrawList&) = delete;
    KyStylePrimitiveDrawList& operator=(const KyStylePrimitiveDrawList&) = delete;

    unsigned int getFlags() const;
    KyStyleDrawList* getDrawList() const;
    // Whether every flag the list requires is in flags.
    bool matches(unsigned int flags) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
