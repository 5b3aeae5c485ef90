#pragma once

#include "base/kycoreexport.h"
#include "style/kytextstyle.h"

#include <memory>

// The fonts and colours of one text style, each with the style flags it needs.
class KYCORE_EXPORT KyStyleTextStyle
{
public:
    KyStyleTextStyle();
    ~KyStyleTextStyle();
    KyStyleTextStyle(const KyStyleTextStyle&) = delete;
    KyStyleTextStyle& operator=(const KyStyleTextStyle&) = delete;

    void addTextStyle(unsigned int flags, const KyTextStyle& style);
    // A default text style, with a warning, outside 0 to count - 1; flags gets the entry's flags.
    KyTextStyle getTextStyle(int index, unsigned int* flags = nullptr) const;
    int getNumTextStyles() const;
    void clear();
    // The first text style whose flags are all in flags; a default one when none is (found tells
    // which).
    KyTextStyle findTextStyle(unsigned int flags, bool* found = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
