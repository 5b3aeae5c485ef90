#pragma once

#include "base/kycoreexport.h"

#include <memory>

class QPixmap;

// The pictures of one style pixmap, each with the style flags it needs.
class KYCORE_EXPORT KyStylePixmap
{
public:
    KyStylePixmap();
    ~KyStylePixmap();
    KyStylePixmap(const KyStylePixmap&) = delete;
    KyStylePixmap& operator=(const KyStylePixmap&) = delete;

    void addPixmap(unsigned int flags, const QPixmap& pixmap);
    // A null pixmap, with a warning, outside 0 to count - 1; flags gets the entry's flags.
    QPixmap getPixmap(int index, unsigned int* flags = nullptr) const;
    int getNumPixmaps() const;
    void clear();
    // The first pixmap whose flags are all in flags; null when none is.
    QPixmap findPixmap(unsigned int flags) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
