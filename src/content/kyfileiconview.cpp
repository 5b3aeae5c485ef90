/*
 * Shows content files as a grid of icons that can be selected and dragged out but not moved about,
 * and delays a tooltip for the item under the mouse. Entering an item hands it to the tooltip and
 * restarts one shared timer; when the timer fires, the tooltip displays itself and the timer is
 * stopped. Painting goes through a delegate that lets library entries draw themselves, and a view
 * without items draws a set text instead. A drag describes the selected files by name and folder,
 * so the receiver builds its own file objects.
 */
#include "content/kyfileiconview.h"

#include "base/kytarray.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"
#include "content/kyfileicontooltip.h"
#include "content/kylibraryviewfile.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>

#include <new>

namespace {

constexpr int kyShowDelay = 1500;

// Library files paint themselves; anything else as the toolkit paints it.
class KyFileIconDelegate : public QStyledItemDelegate
{
public:
    explicit KyFileIconDelegate(QListWidget* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row without an item, or with an item of another class, makes the cast null and falls
        // back to the base painting.
        if (auto* entry = dynamic_cast<KyLibraryViewFile*>(m_view->item(index.row())))
            entry->paintItem(painter, option, m_view);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    QListWidget* m_view;
};

} // namespace

struct KyFileIconView::Private
{
    QTimer* tooltipTimer = nullptr;
    // Owned by the main window when there is one.
    QPointer<KyFileIconToolTip> tooltip;
    bool ownsTooltip = false;
    // Compared only, never followed.
    QListWidgetItem* hoveredItem = nullptr;
    bool fileTooltipOn = false;
    QString emptyText;
};

KyFileIconView::KyFileIconView(QWidget* parent, const char* name)
    : QListWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QString::fromLatin1(name));
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setIconSize(QSize(91, 91));
    setGridSize(QSize(100, 130));
    setWordWrap(true);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setMouseTracking(true);
    setItemDelegate(new KyFileIconDelegate(this));
    d->tooltipTimer = new (std::nothrow) QTimer(this);
    d->tooltip = new (std::nothrow) KyFileIconToolTip(this);
    if (!d->tooltipTimer || !d->tooltip)
        throw QStringLiteral("Out of Memory");
    // The tooltip settles its own parent, which need not be the view passed in. With a parent it
    // is deleted by that parent; without one the destructor has to do it.
    d->ownsTooltip = d->tooltip->parent() == nullptr;
    connect(d->tooltipTimer, &QTimer::timeout, d->tooltip, &KyFileIconToolTip::displayTooltip);
    // Nothing here makes the timer single-shot, so without this second connection the tooltip
    // would be displayed again every 1500 ms.
    connect(d->tooltipTimer, &QTimer::timeout, this, &KyFileIconView::stopTooltipTimer);
}

// The tooltip pointer is guarded: if the tooltip has already died it reads null, and deleting null
// does nothing.
KyFileIconView::~KyFileIconView()
{
    // Without a main window nobody else would delete it.
    if (d->ownsTooltip)
        delete d->tooltip;
}

void KyFileIconView::toggleFileTooltips() { d->fileTooltipOn = !d->fileTooltipOn; }
bool KyFileIconView::fileTooltipsShown() const { return d->fileTooltipOn; }
KyFileIconToolTip* KyFileIconView::tooltip() const { return d->tooltip; }
QTimer* KyFileIconView::tooltipTimer() const { return d->tooltipTimer; }

void KyFileIconView::stopTooltipTimer()
{
    d->tooltipTimer->stop();
}

void KyFileIconView::setEmptyText(const QString& text)
{
    if (text == d->emptyText)
        return;
    d->emptyText = text;
    viewport()->update();
}

QString KyFileIconView::getEmptyText() const
{
    return d->emptyText;
}

void KyFileIconView::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the text lies on top of the background.
    QListWidget::paintEvent(event);
    if (count() > 0 || d->emptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    // The text keeps 8 pixels clear on each side: a viewport of 200 by 100 leaves 184 by 84 to
    // wrap it in.
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, d->emptyText);
}

void KyFileIconView::leaveEvent(QEvent* event)
{
    d->tooltipTimer->stop();
    QListWidget::leaveEvent(event);
}

void KyFileIconView::mouseMoveEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->position().toPoint());
    // Moves within one item end here, so they do not restart the delay: it counts from entering
    // the item, not from the last move.
    if (item == d->hoveredItem)
        return;
    if (d->tooltip)
        d->tooltip->hide();
    d->hoveredItem = item;
    if (item && d->fileTooltipOn && d->tooltip) {
        d->tooltip->setItem(item);
        // Starting a running timer restarts it. Crossing to a second item after 1000 ms gives that
        // item its full 1500 ms.
        d->tooltipTimer->start(kyShowDelay);
    } else {
        d->tooltipTimer->stop();
    }
    QListWidget::mouseMoveEvent(event);
}

QDrag* KyFileIconView::dragObject()
{
    KyTArray<KyContentLocation> locations;
    for (int i = 0; i < count(); ++i) {
        auto* entry = dynamic_cast<KyLibraryViewFile*>(item(i));
        if (!entry || !entry->isSelected() || !entry->getFile())
            continue;
        KyContentFile* file = entry->getFile();
        KyContentFolder* folder = file->getFolder();
        // A file with a folder is stored as its name plus the folder's path and type. One without
        // puts its full path in the name field and leaves the folder path empty, the form that
        // KyFolderDrop::files() splits again.
        locations.append(KyContentLocation(file->getContentIndex(), folder ? int(folder->getFolderType()) : 0,
                                           folder ? file->getName() : file->getFullPath(),
                                           folder ? folder->getFullPath() : QString()));
    }
    return new KyContentListDrag(locations, this);
}

void KyFileIconView::startDrag(Qt::DropActions supportedActions)
{
    QDrag* drag = dragObject();
    drag->exec(supportedActions, Qt::CopyAction);
}
