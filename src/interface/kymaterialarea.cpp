/*
 * Fills a tab widget with its two pages and keeps their pointers for the getters. Qt's parent tree
 * owns the pages, so the private record only borrows them.
 */
#include "interface/kymaterialarea.h"

#include "base/kyapp.h"
#include "interface/kybasicmaterialarea.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypane.h"
#include "interface/kypropertylistview.h"

#include <new>

struct KyMaterialArea::Private
{
    KyBasicMaterialArea* basic = nullptr;
    KyPropertyListView* advanced = nullptr;
};

KyMaterialArea::KyMaterialArea(KyPane* pane, const char* name)
    : QTabWidget(pane)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromLatin1(name));
    d->basic = new KyBasicMaterialArea(this, "MaterialBasic");
    d->advanced = new KyPropertyListView(this, "MaterialAdvanced");
    addTab(d->basic, tr("Basic"));
    addTab(d->advanced, tr("Advanced"));
    // Help is optional: with no application object or no help manager the pages are still built,
    // just not registered.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->basic);
        help->setOnlineHelp(d->advanced);
    }
}

// Defaulted here because unique_ptr needs the complete Private to delete it.
KyMaterialArea::~KyMaterialArea() = default;

KyBasicMaterialArea* KyMaterialArea::getBasic() const
{
    return d->basic;
}

KyPropertyListView* KyMaterialArea::getAdvanced() const
{
    return d->advanced;
}
