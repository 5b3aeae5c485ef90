/*
 * Turns selection, keys, mouse buttons and drops on a list of folder entries into signals, and
 * leaves acting on them to the listeners. The entries paint themselves through the item delegate.
 * A drag is judged by KyFolderDrop at each stage: on entering by its content alone, and on moving
 * and dropping by the folder under the mouse.
 */
#include "content/kyfolderlistbox.h"

#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kyfolderdrop.h"
#include "content/kyfolderlistboxitem.h"
#include "content/kyitempaintdelegate.h"
#include "style/kystyle.h"

#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

KyFolderListBox::KyFolderListBox(int boxId, QWidget* parent)
    : QListWidget(parent)
    , m_boxId(boxId)
{
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    setViewportMargins(margin, margin, margin, margin);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new KyItemPaintDelegate<KyFolderListBoxItem>(this));
    // The current-item signal covers keys and code, the click below a folder that is already
    // current. Clicking another folder raises both, so a listener of highlighted() must bear the
    // same item twice, and also null when no item is current.
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { highlight(item); });
    connect(this, &QListWidget::itemClicked, this, &KyFolderListBox::highlight);
}

KyFolderListBox::~KyFolderListBox() = default;

int KyFolderListBox::boxId() const { return m_boxId; }

void KyFolderListBox::refreshIcons()
{
    for (int i = 0; i < count(); ++i) {
        if (auto* entry = dynamic_cast<KyFolderListBoxItem*>(item(i)))
            entry->refreshIcon();
    }
    viewport()->update();
}

void KyFolderListBox::highlight(QListWidgetItem* item)
{
    emit highlighted(m_boxId, item);
}

void KyFolderListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        emit upEvent();
    else if (event->key() == Qt::Key_Right)
        emit downEvent();
    else
        QListWidget::keyPressEvent(event);
}

void KyFolderListBox::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the selection already reflects the press when the signal is
    // sent. The item is null for a press on empty space.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(itemAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void KyFolderListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    emit mouseButtonClicked(int(event->button()), itemAt(event->position().toPoint()), event->globalPosition().toPoint());
}

KyContentFolder* KyFolderListBox::folderAt(const QPoint& pos) const
{
    auto* entry = dynamic_cast<KyFolderListBoxItem*>(itemAt(pos));
    return entry ? entry->getFolder() : nullptr;
}

void KyFolderListBox::dragEnterEvent(QDragEnterEvent* event)
{
    KyFolderDrop::enter(event);
}

void KyFolderListBox::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The rectangle tells Qt that the answer holds for this whole entry, so it may skip further
    // move events inside it. An accepted drag implies a folder here, so itemAt() is not null.
    if (KyFolderDrop::accepts(event, folderAt(pos)))
        event->accept(visualItemRect(itemAt(pos)));
    else
        event->ignore();
}

void KyFolderListBox::dropEvent(QDropEvent* event)
{
    KyContentFolder* target = folderAt(event->position().toPoint());
    const QList<KyTSharedPointer<KyContentFile>> files = KyFolderDrop::drop(event, target);
    // Three files are announced as 0, 1 and 2 of 3. The list keeps each file alive only during its
    // signal; a receiver that needs it longer must hold it.
    for (int i = 0; i < files.size(); ++i)
        emit fileDroppedOnFolder(files.at(i), target, i, int(files.size()));
}

void KyFolderListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        refreshIcons();
}
