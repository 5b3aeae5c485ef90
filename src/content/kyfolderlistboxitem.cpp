/*
 * Draws one folder as an icon, a label and, if it has sub-folders, an arrow at the right. The
 * constructor loads the sub-folders and the destructor unloads them, so the two calls must stay
 * paired. Icon and label are copies taken at construction, so a new icon shows only after
 * refreshIcon() and a repaint.
 */
#include "content/kyfolderlistboxitem.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentfolder.h"
#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleOption>

struct KyFolderListBoxItem::Private
{
    // Keeps the folder alive until the destructor has unloaded it.
    KyTSharedPointer<KyContentFolder> folder;
    QPixmap icon;
    QString label;
};

KyFolderListBoxItem::KyFolderListBoxItem(KyContentFolder* folder)
    : d(new Private)
{
    d->folder = folder;
    d->label = folder->getLabel();
    d->icon = folder->getIcon();
    setText(d->label);
    folder->loadFolders();
}

KyFolderListBoxItem::~KyFolderListBoxItem()
{
    d->folder->unloadFolders();
}

KyContentFolder* KyFolderListBoxItem::getFolder() const { return d->folder; }
QString KyFolderListBoxItem::getLabel() const { return d->label; }
void KyFolderListBoxItem::setLabel(const QString& label)
{
    d->label = label;
    setText(label);
}
bool KyFolderListBoxItem::hasSubFolders() const { return d->folder->getFirstFolder() != nullptr; }
void KyFolderListBoxItem::refreshIcon() { d->icon = d->folder->getIcon(); }
// A missing or small icon still gives a row of 16 pixels.
int KyFolderListBoxItem::itemHeight() const { return qMax(d->icon.height(), 16); }

void KyFolderListBoxItem::paint(QPainter* painter, const QRect& rect, const QListWidget* box, bool selected)
{
    QStyleOption option;
    option.initFrom(box);
    option.rect = rect;
    if (selected) {
        option.state |= QStyle::State_Selected;
        painter->fillRect(rect, option.palette.highlight());
    }
    // With a width of 200 and an arrow of 8, the arrow starts at 190 and the text's limit drops
    // from 200 to 188. A 16 pixel icon at 0 puts the text at 18, 169 pixels wide.
    const int w = box->viewport()->width();
    int right = w;
    if (hasSubFolders()) {
        const int a = KyStyle::metric(KyStyle::ArrowExtent, box);
        option.rect = QRect(w - 2 - a, rect.top() + (rect.height() - a) / 2, a, a);
        box->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, painter, box);
        right -= 4 + a;
    }
    painter->drawPixmap(rect.left(), rect.top(), d->icon);
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const int left = rect.left() + d->icon.width() + 2;
    painter->drawText(QRect(left, rect.top(), right - 1 - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, d->label);
}
