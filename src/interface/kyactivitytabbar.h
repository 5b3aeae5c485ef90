#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "interface/kyactivitytab.h"

#include <QtCore/QStringList>

class QFontMetrics;

// The row of tabs of the activity bar, one per interface layout, laid side by side from the left.
// Each tab is its label's width plus the tab's fixed parts, less the overlap it shares with the
// tab before it.
class KYCORE_EXPORT KyActivityTabBar
{
public:
    KyActivityTabBar();
    ~KyActivityTabBar();

    // The tabs of the labels, in order; the sum of their widths.
    int rebuild(const QStringList& labels, const QFontMetrics& font, int extra);
    int getNumTabs() const;
    // Null, with a warning, outside 0 to count - 1.
    const KyActivityTab* getTab(int which) const;
    // The first tab whose running sum of widths reaches x; -1 right of the last.
    int tabAt(int x) const;

private:
    KyTArray<KyActivityTab> m_tabs;
};
