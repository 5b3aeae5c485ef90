/*
 * Tabs are stored with their start and width by rebuild, which drops the previous row; the other
 * methods read that array. A pointer from getTab points into it and must not be kept across a
 * rebuild.
 */
#include "interface/kyactivitytabbar.h"

#include <QtCore/QDebug>
#include <QtGui/QFontMetrics>

KyActivityTabBar::KyActivityTabBar()
    : m_tabs(8)
{
}

KyActivityTabBar::~KyActivityTabBar() = default;

int KyActivityTabBar::rebuild(const QStringList& labels, const QFontMetrics& font, int extra)
{
    m_tabs.clear();
    int x = 0;
    for (const QString& label : labels) {
        KyActivityTab tab;
        tab.x = x;
        // Advances of 40 and 30 with an extra of 10 give tabs at 0 and 50 and a return value of
        // 90.
        tab.width = font.horizontalAdvance(label) + extra;
        tab.label = label;
        if (!m_tabs.append(tab))
            throw QStringLiteral("Out of Memory");
        x += tab.width;
    }
    return x;
}

int KyActivityTabBar::getNumTabs() const
{
    return m_tabs.count();
}

const KyActivityTab* KyActivityTabBar::getTab(int which) const
{
    if (which < 0 || which >= m_tabs.count()) {
        qWarning("Index out of range in KyActivityTabBar::getTab()");
        return nullptr;
    }
    return &m_tabs.at(which);
}

int KyActivityTabBar::tabAt(int x) const
{
    // A press on a tab's right end belongs to that tab, not to the next one.
    int sum = 0;
    // With widths 50 and 40, x = 50 gives tab 0, 51 gives tab 1 and 91 gives -1.
    for (int i = 0; i < m_tabs.count(); ++i) {
        sum += m_tabs.at(i).width;
        if (x <= sum)
            return i;
    }
    return -1;
}
