/*
 * Builds four options pages as the tabs of one dialog and passes the dialog's actions on to them
 * in list order. A show reloads the pages before the window appears, so edits dropped by an
 * earlier Cancel do not come back; apply leaves the writing to each page.
 */
#include "interface/kyprefsdlg.h"

#include "interface/kycontentframe.h"
#include "interface/kygeneralframe.h"
#include "interface/kyinterfaceframe.h"
#include "interface/kyoptionsframe.h"
#include "interface/kysceneframe.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QTabWidget>

struct KyPrefsDlg::Private
{
    QTabWidget* tabs = nullptr;
    // The pages are the dialog's Qt children; the list only keeps their order.
    QList<KyOptionsFrame*> pages;
};

KyPrefsDlg::KyPrefsDlg(QWidget* parent)
    : KyBasicDialog(parent, "Preferences")
    , d(std::make_unique<Private>())
{
    enableApplyButton(true);
    setWindowTitle(tr("Preferences"));

    auto* layout = kyPropertyNew<QVBoxLayout>();
    layout->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, nullptr));
    addLayout(layout, 100);
    d->tabs = kyPropertyNew<QTabWidget>(this);
    layout->addWidget(d->tabs);

    d->pages = {kyPropertyNew<KyGeneralFrame>(this), kyPropertyNew<KyContentFrame>(this),
                kyPropertyNew<KyInterfaceFrame>(this), kyPropertyNew<KySceneFrame>(this)};
    // Tabs follow the list, so the order on screen and the order of writing back are the same.
    for (KyOptionsFrame* page : std::as_const(d->pages))
        d->tabs->addTab(page, page->getLabel());

    // Each dimension takes the larger value: a minimum hint of 520 by 200 opens at 520 by 260.
    resize(minimumSizeHint().expandedTo(QSize(400, 260)));
}

KyPrefsDlg::~KyPrefsDlg() = default;

QSize KyPrefsDlg::sizeHint() const
{
    return QSize(400, 260);
}

QTabWidget* KyPrefsDlg::getPages() const
{
    return d->tabs;
}

void KyPrefsDlg::resetOptions()
{
    for (KyOptionsFrame* page : std::as_const(d->pages))
        page->resetOptions();
}

void KyPrefsDlg::showEvent(QShowEvent* event)
{
    resetOptions();
    KyBasicDialog::showEvent(event);
}

void KyPrefsDlg::apply()
{
    for (KyOptionsFrame* page : std::as_const(d->pages))
        page->applyChanges();
}
