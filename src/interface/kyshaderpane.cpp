#include "interface/kyshaderpane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kydividerbar.h"
#include "interface/kydropbutton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypanesettings.h"
#include "interface/kyprivaterefreshevent.h"
#include "render/kymaterial.h"
#include "shapes/kyshape.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <new>

namespace {

// A material's row in the list; object rows carry none.
constexpr int kyMaterialRole = Qt::UserRole + 1;

void kyAddMaterialItems(QTreeWidgetItem* parent, const KyShape* shape)
{
    for (int i = 0; i < shape->getNumMaterials(); ++i) {
        KyMaterial* material = shape->getMaterial(i);
        auto* item = new QTreeWidgetItem(parent, QStringList(material ? material->getLabel() : QString()));
        item->setData(0, kyMaterialRole, QVariant::fromValue<QObject*>(material));
    }
}

} // namespace

struct KyShaderPane::Private
{
    QLabel* shaderLabel = nullptr;
    bool showList = false;
    QTreeWidget* list = nullptr;
    KyDividerBar* divider = nullptr;
    QWidget* area = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* paste = nullptr;
    KyDropButton* materialButton = nullptr;
    bool refreshPending = false;
    bool refreshBlocked = false;
    bool labelsMark = false;
    SortType sort = SortNone;
    ListPosition position = Top;
    int listSize = 100;
};

KyShaderPane::KyShaderPane()
    : KyPane(tr("Surfaces"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->shaderLabel = new QLabel(tr("Shader:"), this);
    d->shaderLabel->setObjectName(QStringLiteral("MaterialLabel"));
    d->area = new QWidget(this);
    d->materialButton = new KyDropButton(this, QStringLiteral("MaterialList"));
    d->materialButton->setText(tr("<None>"));
    d->list = new QTreeWidget(this);
    d->list->setObjectName(QStringLiteral("MaterialList"));
    d->list->setColumnCount(1);
    d->list->setHeaderLabels(QStringList(tr("Name")));
    d->list->setHeaderHidden(true);
    d->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->list->setRootIsDecorated(true);
    d->list->hide();
    d->divider = new KyDividerBar(this, Qt::Horizontal, "SurfacesDivider", KyDividerBar::Thin);
    d->divider->hide();
    connect(d->divider, &KyDividerBar::moved, this, &KyShaderPane::moveDivider);
    d->copy = new QPushButton(tr("Copy"), this);
    d->copy->setObjectName(QStringLiteral("MaterialCopy"));
    d->paste = new QPushButton(tr("Paste"), this);
    d->paste->setObjectName(QStringLiteral("MaterialPaste"));
    setMinimumHeight(150);
    setMinimumWidth(180);
    if (kyScene) {
        for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();)
            addNode(it.next());
        connect(kyScene, &KyScene::nodeAdded, this, &KyShaderPane::addNode);
        connect(kyScene, &KyScene::nodeRemoved, this, &KyShaderPane::removeNode);
        connect(kyScene, &KyScene::sceneLoadStarting, this, &KyShaderPane::blockRefresh);
        connect(kyScene, &KyScene::sceneLoaded, this, &KyShaderPane::unblockRefresh);
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* w : {static_cast<QWidget*>(d->shaderLabel), static_cast<QWidget*>(d->materialButton),
                           static_cast<QWidget*>(d->list), static_cast<QWidget*>(d->copy),
                           static_cast<QWidget*>(d->paste)})
            help->setOnlineHelp(w);
    }
    d->labelsMark = true;
    doLayout();
}

KyShaderPane::~KyShaderPane() = default;

QTreeWidget* KyShaderPane::getSurfaceList() const
{
    return d->list;
}

bool KyShaderPane::event(QEvent* e)
{
    if (e->type() == QEvent::Type(RefreshEvent)) {
        d->refreshPending = false;
        refresh();
        return true;
    }
    return KyPane::event(e);
}

void KyShaderPane::resizeEvent(QResizeEvent* e)
{
    KyPane::resizeEvent(e);
    doLayout();
}

void KyShaderPane::showEvent(QShowEvent* e)
{
    refresh();
    KyPane::showEvent(e);
}

void KyShaderPane::buildOptionsMenu(KyActionMenu* menu) const
{
    for (const char* name : {"KySPHideListAction", "KySPListOnSideAction", "KySPListOnTopAction", "-",
                             "KySPNoSortAction", "KySPSortAscendAction", "KySPSortDescendAction", "-",
                             "KySPExpandAllAction", "KySPCloseAllAction", "-", "KyRefreshImagesAction",
                             "KyAutoRefreshImagesAction", "-", "KyLoadUVSetAction"}) {
        if (qstrcmp(name, "-") == 0)
            menu->insertSeparator(-1);
        else
            menu->insertAction(QString::fromLatin1(name), -1);
    }
}

int KyShaderPane::getOptionsMenuVersion() const
{
    return 3;
}

void KyShaderPane::saveSettings(KyPaneSettings& settings) const
{
    settings.setBoolValue(QStringLiteral("ShowSurfaceList"), d->showList);
    settings.setStringValue(QStringLiteral("SurfaceListPosition"),
                            d->position == Top ? QStringLiteral("Top") : QStringLiteral("Left"));
    settings.setStringValue(QStringLiteral("Sorting"), d->sort == SortDescending  ? QStringLiteral("Descending")
                                                       : d->sort == SortAscending ? QStringLiteral("Ascending")
                                                                                  : QStringLiteral("None"));
    settings.setIntValue(QStringLiteral("SurfaceListSize"), d->listSize);
}

void KyShaderPane::restoreSettings(const KyPaneSettings& settings)
{
    showSurfaceList(settings.getBoolValue(QStringLiteral("ShowSurfaceList"), false));
    setListPosition(settings.getStringValue(QStringLiteral("SurfaceListPosition"), QStringLiteral("Top")) ==
                            QLatin1String("Top")
                        ? Top
                        : Left);
    const QString sorting = settings.getStringValue(QStringLiteral("Sorting"), QStringLiteral("None"));
    sort(sorting == QLatin1String("Ascending")    ? SortAscending
         : sorting == QLatin1String("Descending") ? SortDescending
                                                  : SortNone);
    d->listSize = settings.getIntValue(QStringLiteral("SurfaceListSize"), 100);
}

void KyShaderPane::showSurfaceList(bool onOff)
{
    if (onOff == d->showList)
        return;
    d->showList = onOff;
    d->list->setVisible(onOff);
    d->divider->setVisible(onOff);
    d->materialButton->setVisible(!onOff);
    doLayout();
    emit showSurfaceListChanged(onOff);
}

void KyShaderPane::toggleSurfaceList()
{
    showSurfaceList(!showingSurfaceList());
}

bool KyShaderPane::showingSurfaceList() const
{
    return d->showList;
}

void KyShaderPane::setListPosition(ListPosition pos)
{
    if (pos == d->position)
        return;
    d->position = pos;
    d->divider->setOrientation(pos == Top ? Qt::Horizontal : Qt::Vertical);
    doLayout();
    emit listPositionChanged(pos);
}

KyShaderPane::ListPosition KyShaderPane::getListPosition() const
{
    return d->position;
}

void KyShaderPane::doSortOrder(int which)
{
    sort(SortType(which));
}

void KyShaderPane::sort(SortType type)
{
    if (type != SortNone && type != SortAscending && type != SortDescending)
        type = SortNone;
    if (type == d->sort)
        return;
    d->sort = type;
    if (type == SortNone) {
        // Unsorted means scene order, which only a rebuild gives back.
        d->list->setSortingEnabled(false);
        d->labelsMark = true;
        needRefresh();
    } else {
        d->list->setSortingEnabled(true);
        d->list->sortItems(0, type == SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    emit sortingChanged(type);
}

void KyShaderPane::sortNone()
{
    sort(SortNone);
}

void KyShaderPane::sortAscending()
{
    sort(SortAscending);
}

void KyShaderPane::sortDescending()
{
    sort(SortDescending);
}

KyShaderPane::SortType KyShaderPane::sortType() const
{
    return d->sort;
}

void KyShaderPane::expandAll()
{
    d->list->expandAll();
}

void KyShaderPane::closeAll()
{
    d->list->collapseAll();
}

void KyShaderPane::refresh()
{
    if (d->refreshBlocked)
        return;
    if (d->labelsMark)
        updateMaterials();
    d->labelsMark = false;
}

void KyShaderPane::needRefresh()
{
    if (d->refreshBlocked || d->refreshPending || !kyApp || !kyApp->isRunning())
        return;
    d->refreshPending = true;
    QCoreApplication::postEvent(this, new KyPrivateRefreshEvent);
}

void KyShaderPane::addNode(KyNode* node)
{
    connect(node, &KyNode::objectChanged, this, &KyShaderPane::switchObject);
    connect(node, &KyElement::labelChanged, this, &KyShaderPane::updateLabels);
    if (KyObject* object = node->getObject()) {
        connect(object, &KyObject::materialListChanged, this, &KyShaderPane::changeMaterials);
        d->labelsMark = true;
        needRefresh();
    }
}

void KyShaderPane::removeNode(KyNode* node)
{
    disconnect(node, nullptr, this, nullptr);
    if (KyObject* object = node->getObject()) {
        disconnect(object, nullptr, this, nullptr);
        d->labelsMark = true;
        needRefresh();
    }
}

void KyShaderPane::updateLabels()
{
    d->labelsMark = true;
    needRefresh();
}

void KyShaderPane::switchObject(KyNode*, KyObject* prior, KyObject* current)
{
    if (prior)
        disconnect(prior, nullptr, this, nullptr);
    if (current)
        connect(current, &KyObject::materialListChanged, this, &KyShaderPane::changeMaterials);
    d->labelsMark = true;
    needRefresh();
}

void KyShaderPane::blockRefresh()
{
    d->refreshBlocked = true;
}

void KyShaderPane::unblockRefresh()
{
    d->refreshBlocked = false;
    d->labelsMark = true;
    needRefresh();
}

void KyShaderPane::changeMaterials()
{
    d->labelsMark = true;
    needRefresh();
}

void KyShaderPane::moveDivider(int dist)
{
    d->listSize = qMax(0, d->listSize + dist);
    doLayout();
}

void KyShaderPane::updateMaterials()
{
    const QSignalBlocker blocker(d->list);
    d->list->clear();
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        KyNode* node = it.next();
        if (node->inherits("KyBone"))
            continue;
        KyObject* object = node->getObject();
        KyShape* shape = object ? object->getCurrentShape() : nullptr;
        QList<KyBone*> bones;
        if (auto* skeleton = qobject_cast<KySkeleton*>(node))
            skeleton->getAllBones(bones);
        if (!shape && bones.isEmpty())
            continue;
        auto* item = new QTreeWidgetItem(d->list, QStringList(node->getLabel()));
        if (shape)
            kyAddMaterialItems(item, shape);
        // A figure lists its bones' materials under its own row; bones get no row of their own.
        for (KyBone* bone : std::as_const(bones)) {
            KyObject* boneObject = bone->getObject();
            if (KyShape* boneShape = boneObject ? boneObject->getCurrentShape() : nullptr)
                kyAddMaterialItems(item, boneShape);
        }
        if (!shape && item->childCount() == 0)
            delete item;
        else
            item->setExpanded(true);
    }
    if (d->sort != SortNone)
        d->list->sortItems(0, d->sort == SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void KyShaderPane::doLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int bh = qMax(KyStyle::metric(KyStyle::ButtonHeight, this), d->copy->sizeHint().height());
    const int dt = KyStyle::metric(KyStyle::DividerThicknessThin, this);
    const int w = width();
    int y = m;
    d->shaderLabel->setGeometry(m, y, w - 2 * m, d->shaderLabel->sizeHint().height());
    y += d->shaderLabel->height() + m;
    const int bottom = height() - bh - m;
    QRect area(m, y, w - 2 * m, qMax(0, bottom - y - m));
    if (!d->showList) {
        d->materialButton->setGeometry(m, y, w - 2 * m, bh);
        area.setTop(y + bh + m);
    } else if (d->position == Top) {
        d->list->setGeometry(m, y, w - 2 * m, d->listSize);
        d->divider->setGeometry(0, y + d->listSize, w, dt);
        area.setTop(y + d->listSize + dt);
    } else {
        d->list->setGeometry(m, y, d->listSize, area.height());
        d->divider->setGeometry(m + d->listSize, y, dt, area.height());
        area.setLeft(m + d->listSize + dt);
    }
    d->area->setGeometry(area);
    d->copy->setGeometry(m, bottom, (w - 3 * m) / 2, bh);
    d->paste->setGeometry(2 * m + (w - 3 * m) / 2, bottom, (w - 3 * m) / 2, bh);
}
