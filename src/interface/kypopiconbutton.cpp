/*
 * Keeps the modes' names and images in parallel lists and paints an image of the active one. The
 * mouse handlers replace those of QPushButton and emit its pressed, clicked and released signals
 * themselves. A left press sets a waiting flag and, from two modes on, starts a timer: if the
 * timer runs out first, it clears the flag and pops the menu; if the release comes first, that
 * counts as the click. Choosing a menu entry comes back through setButton with the mode's index.
 */
#include "interface/kypopiconbutton.h"

#include "style/kystyle.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <new>

struct KyPopIconButton::Private
{
    QCursor savedCursor;
    QPoint offset;
    QPoint pressedAt;
    QStringList names;
    QList<QPixmap> normal;
    QList<QPixmap> highlight;
    QList<QPixmap> disabled;
    int active = 0;
    QMenu* menu = nullptr;
    QPixmap popArrow;
    QTimer* hold = nullptr;
    bool drag = false;
    bool hover = false;
    // True from a left press until the release or the hold timer, whichever comes first; the
    // release emits clicked only while it is still set.
    bool waiting = false;
    bool leftHeld = false;
};

KyPopIconButton::KyPopIconButton(QWidget* parent, const char* name, bool drag)
    : QPushButton(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->drag = drag;
}

KyPopIconButton::~KyPopIconButton() = default;

void KyPopIconButton::addMode(const QString& name, const QPixmap& normal, const QPixmap& disabled,
                              const QPixmap& highlight)
{
    // The lists grow together, so one index, the mode's number, fits all four.
    d->names.append(name);
    d->normal.append(normal);
    d->disabled.append(disabled);
    d->highlight.append(highlight);
    const int modes = int(d->names.size());
    if (modes < 2)
        return;
    // The menu and the timer come with the second mode. The first mode has had no entry until now,
    // so it is added here with the number 0; the second gets its entry below with the number 1.
    if (!d->menu) {
        d->menu = new (std::nothrow) QMenu(this);
        d->hold = new (std::nothrow) QTimer(this);
        if (!d->menu || !d->hold)
            throw QStringLiteral("Out of Memory");
        d->menu->setObjectName(QStringLiteral("ModeMenu"));
        d->menu->addAction(QIcon(d->normal.first()), d->names.first())->setData(0);
        connect(d->menu, &QMenu::triggered, this, [this](QAction* entry) { setButton(entry->data().toInt()); });
        d->hold->setSingleShot(true);
        // Never before the half second: a quick click must stay a click.
        d->hold->setTimerType(Qt::PreciseTimer);
        connect(d->hold, &QTimer::timeout, this, &KyPopIconButton::timerDone);
        d->popArrow = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::PopArrowPixmap), nullptr, this);
    }
    d->menu->addAction(QIcon(normal), name)->setData(modes - 1);
    update();
}

void KyPopIconButton::addMode(const QString& name, const QPixmap& image)
{
    addMode(name, image, image, image);
}

void KyPopIconButton::setIcons(int mode, const QPixmap& normal, const QPixmap& disabled, const QPixmap& highlight)
{
    if (mode < 0 || mode >= int(d->names.size())) {
        qWarning("Index out of range in KyPopIconButton::setIcons()");
        return;
    }
    d->normal[mode] = normal;
    d->disabled[mode] = disabled;
    d->highlight[mode] = highlight;
    if (mode == d->active)
        repaint();
}

void KyPopIconButton::setIcons(int mode, const QPixmap& image)
{
    setIcons(mode, image, image, image);
}

int KyPopIconButton::getActiveMode() const
{
    return d->active;
}

int KyPopIconButton::getNumModes() const
{
    return int(d->names.size());
}

bool KyPopIconButton::isDragMode() const
{
    return d->drag;
}

void KyPopIconButton::setButton(int id)
{
    d->active = id;
    repaint();
}

void KyPopIconButton::timerDone()
{
    d->waiting = false;
    doPopup();
}

void KyPopIconButton::doPopup()
{
    if (d->menu)
        d->menu->popup(mapToGlobal(rect().bottomLeft()));
}

void KyPopIconButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        doPopup();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    d->waiting = true;
    d->leftHeld = true;
    // With a single mode there is no timer, so however long the button is held, the release is a
    // click.
    if (d->hold)
        d->hold->start(500);
    if (d->drag) {
        repaint();
        // Saved before the cursor is blanked, so that the release can put it back.
        d->savedCursor = cursor();
        setCursor(Qt::BlankCursor);
        d->offset = QPoint(0, 0);
        d->pressedAt = event->globalPosition().toPoint();
    }
    emit pressed();
}

void KyPopIconButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->leftHeld || !(event->buttons() & Qt::LeftButton))
        return;
    if (d->drag) {
        const QPoint moved = event->globalPosition().toPoint() - d->pressedAt;
        // The pointer coming back to the press point is the echo of the last move, not a move.
        if (moved.isNull())
            return;
        // The pointer returns to the press point after each move, so each difference is one step
        // and offset is their sum: steps of 3 and then 4 pixels to the right report 3 and then 7.
        d->offset += moved;
        QCursor::setPos(d->pressedAt);
    }
    emit dragged(d->offset);
}

void KyPopIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release is answered only if the left press came here first.
    if (event->button() != Qt::LeftButton || !d->leftHeld)
        return;
    d->leftHeld = false;
    if (d->drag)
        setCursor(d->savedCursor);
    if (d->waiting) {
        d->waiting = false;
        if (d->hold)
            d->hold->stop();
        emit clicked();
    }
    emit released();
}

void KyPopIconButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    d->hover = true;
    repaint();
}

void KyPopIconButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    d->hover = false;
    repaint();
}

void KyPopIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    // Without a mode the index 0 is out of range and only the background is painted.
    if (d->active >= 0 && d->active < int(d->names.size())) {
        const bool plain = !d->hover && !hasFocus() && !isDown() && !isChecked();
        // Being disabled outranks the rest; otherwise hover, focus, down or checked each bring the
        // highlight image.
        const QPixmap& image = !isEnabled() ? d->disabled.at(d->active)
                               : plain      ? d->normal.at(d->active)
                                            : d->highlight.at(d->active);
        painter.drawPixmap(0, 0, image);
    }
    // The arrow stays null until a second mode is added.
    if (!d->popArrow.isNull())
        painter.drawPixmap(width() - 5, height() - 9, d->popArrow);
}
