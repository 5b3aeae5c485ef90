#pragma once

#include "base/kycoreexport.h"

#include <memory>

class QIcon;
class QPixmap;

// The pictures of one action's icon, each with the icon states it needs (Disabled 1, Active 2,
// On 4).
class KYCORE_EXPORT KyStyleIcon
{
public:
    KyStyleIcon();
    ~KyStyleIcon();
    KyStyleIcon(const KyStyleIcon&) = delete;
    KyStyleIcon& operator=(const KyStyleIcon&) = delete;

    void addPixmap(unsigned int state, const QPixmap& pixmap);
    // A null pixmap, with a warning, outside 0 to count - 1; state gets the entry's state.
    QPixmap getPixmap(int index, unsigned int* state = nullptr) const;
    int getNumPixmaps() const;
    QPixmap findPixmap(unsigned int state) const;
    // The icon of the six modes and states, each the first entry whose states are all in it.
    QIcon iconSet() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
