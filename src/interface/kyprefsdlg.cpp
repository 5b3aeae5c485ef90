#include "interface/kyprefsdlg.h"

#include <QtWidgets/QTabWidget>

KyPrefsDlg::KyPrefsDlg(QWidget* parent)
    : KyBasicDialog(parent, "PrefsDlg"), m_pages(new QTabWidget(this))
{
    setWindowTitle(tr("Preferences"));
    addWidget(m_pages, 1);
}

KyPrefsDlg::~KyPrefsDlg() = default;

QTabWidget* KyPrefsDlg::getPages() const
{
    return m_pages;
}
