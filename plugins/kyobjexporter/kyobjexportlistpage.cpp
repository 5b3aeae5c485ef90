/*
 * Holds what the two per-node list tabs share: the page layout, the form of the list and the test
 * for nodes that are not listed. A tab hands its page and a list without a parent to the layout
 * function, then fills the list.
 */
#include "kyobjexportlistpage.h"

#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

void kyObjExportListPage(QWidget* page, const char* name, const QString& label, QTreeWidget* list)
{
    // A style may answer this custom metric with any number; a negative one becomes 0, since a
    // negative spacing would make the grid use the style's default.
    const int margin = std::max(0, page->style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase), nullptr, page));
    auto* outer = new QGridLayout(page);
    auto* box = new QGroupBox(page);
    box->setObjectName(QString::fromLatin1(name));
    outer->addWidget(box, 0, 0);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(margin);
    grid->addWidget(new QLabel(label, box), 0, 0, 1, 3);
    auto* row = new QHBoxLayout;
    // From here the group box owns the list, which is deleted with the page.
    list->setParent(box);
    row->addWidget(list);
    grid->addLayout(row, 1, 0, 1, 3);
}

bool kyObjIsLeftOut(const KyNode* node)
{
    // A light passes the camera cast as well, so the second cast is what keeps it listed. A null
    // node fails every cast and gives false.
    return qobject_cast<const KyBone*>(node) || (qobject_cast<const KyCamera*>(node) && !qobject_cast<const KyLight*>(node))
           || qobject_cast<const KyWarpField*>(node) || qobject_cast<const KyWarpFieldBase*>(node)
           || qobject_cast<const KyWarpFieldZone*>(node);
}

void kyObjSetUpList(QTreeWidget* list)
{
    list->setObjectName(QStringLiteral("LodSettings_LV"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels({QTreeWidget::tr("Node"), QTreeWidget::tr("Scene"), QTreeWidget::tr("Export")});
    list->header()->setStretchLastSection(true);
}
