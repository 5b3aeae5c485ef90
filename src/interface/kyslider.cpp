/*
 * Turns mouse input on a style-drawn control into calls that subclasses answer: setPosition, step
 * and the three spinner-drag methods. A press on the bar or a nudge cap emits editStart, pointer
 * moves or a repeat timer then change the value, and the left release emits editEnd, even after a
 * right click has cancelled the drag. The part under the pointer and the press flags live in
 * Private and steer every later mouse event. Typing goes through one editor shared by all sliders,
 * which is borrowed by reparenting and must be handed back before its slider dies. The layout
 * rectangles are cached and recomputed by updateRect when the size, the label row or the text's
 * visibility changes.
 */
#include "interface/kyslider.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kyshareddoublebuffer.h"
#include "interface/kyslideredit.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionComplex>

#include <algorithm>
#include <new>

namespace {

// The one inline editor of the process, made at its first use and kept until the program ends.
KySliderEdit* kySharedEdit = nullptr;

// The gap between repeats while a nudge cap is held. The press itself steps once, so holding for
// one second gives that step and about five more.
constexpr int kySliderRepeatMs = 200;

} // namespace

struct KySlider::Private
{
    QString text;
    QString label;
    bool textVisible = true;
    bool textEditable = false;
    bool clamped = false;
    bool showLabel = false;
    // Set by a press on the bar or a cap and cleared only by the left release. It outlives
    // dragging when a right click cancels, so that editEnd is still sent.
    bool pressed = false;
    bool dragging = false;
    // A right click has just cancelled a drag, so the matching right release belongs to this
    // slider and is consumed instead of being passed on.
    bool cancelled = false;
    // The blank pointer of a spinner drag is on the application's override stack.
    bool pointerHidden = false;
    bool inside = false;
    QCursor savedCursor;
    QPoint pressPoint;
    // Where the hidden pointer is held during a spinner drag, in global coordinates; each movement
    // is measured from here.
    QPoint warpPoint;
    // Holds the NoChange bit only. The part under the pointer is kept in area and merged in by
    // getState.
    unsigned int stateFlags = 0;
    QRect sliderRect;
    QRect textRect;
    QRect editRect;
    QRect labelRect;
    SliderState area = None;
    // The id of the running repeat timer, or 0 when none runs.
    int timer = 0;
};

KySlider::KySlider(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    // Every pixel is painted through the shared buffer, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, or the part under the pointer and the resize
    // cursor would not follow it.
    setMouseTracking(true);
    // Virtual calls made in this constructor reach only KySlider's own versions. A subclass that
    // overrides the size or rectangle methods gets its layout by calling updateMinSize once it is
    // constructed.
    setMinimumSize(calcMinSize());
    updateRect();
}

KySlider::~KySlider()
{
    // Comes first because the editor may be a child of this slider: Qt deletes children with their
    // parent, which would leave kySharedEdit dangling for every other slider.
    takeBackEditor();
    if (d->dragging) {
        d->dragging = false;
        releaseKeyboard();
    }
    // The override cursor belongs to the whole application, so a slider destroyed in mid-drag
    // would otherwise leave the pointer invisible everywhere.
    if (d->pointerHidden) {
        d->pointerHidden = false;
        QGuiApplication::restoreOverrideCursor();
    }
}

void KySlider::setTextVisible(bool visible)
{
    if (d->textVisible == visible)
        return;
    d->textVisible = visible;
    // The bar gives up room to the text when there is no label row, so the rectangles change here
    // and a repaint alone is not enough.
    updateRect();
}

void KySlider::setTextEditable(bool editable)
{
    if (d->textEditable == editable)
        return;
    d->textEditable = editable;
    update();
}

void KySlider::setClamped(bool clamped)
{
    if (d->clamped == clamped)
        return;
    d->clamped = clamped;
    update();
}

void KySlider::setNoChange()
{
    setNoChange(true);
}

void KySlider::setNoChange(bool noChange)
{
    if (bool(getState() & NoChange) == noChange)
        return;
    if (noChange)
        d->stateFlags |= NoChange;
    else
        d->stateFlags &= ~unsigned(NoChange);
    update();
}

void KySlider::setShowLabel(bool show)
{
    if (d->showLabel == show)
        return;
    d->showLabel = show;
    // The label row adds height, so the minimum size has to be renewed as well as the rectangles.
    setMinimumSize(calcMinSize());
    updateRect();
}

void KySlider::setLabel(const QString& label)
{
    if (d->label == label)
        return;
    d->label = label;
    update();
}

QString KySlider::getText() const
{
    return d->text;
}

bool KySlider::isTextVisible() const
{
    return d->textVisible;
}

bool KySlider::isTextEditable() const
{
    return d->textEditable;
}

bool KySlider::isClamped() const
{
    return d->clamped;
}

bool KySlider::isInState(unsigned int flags) const
{
    // One matching bit is enough: with the pointer on the right cap, Left | Right (3) matches
    // because the state contains Right (2).
    return (getState() & flags) != 0;
}

unsigned int KySlider::getState() const
{
    // With NoChange stored and the pointer on the bar this gives 16 | 4 = 20, and 16 once the
    // pointer has left.
    return d->inside ? d->stateFlags | d->area : d->stateFlags;
}

bool KySlider::showingLabel() const
{
    return d->showLabel;
}

QString KySlider::getLabel() const
{
    return d->label;
}

QRect KySlider::getSliderRect() const
{
    return d->sliderRect;
}

QRect KySlider::getTextRect() const
{
    return d->textRect;
}

QRect KySlider::getEditRect() const
{
    return d->editRect;
}

QRect KySlider::getLabelRect() const
{
    return d->labelRect;
}

KySlider::SliderState KySlider::getArea() const
{
    return d->area;
}

void KySlider::updateMinSize()
{
    setMinimumSize(calcMinSize());
    updateRect();
}

void KySlider::updateRect()
{
    d->sliderRect = calcSliderRect();
    d->textRect = calcTextRect();
    d->editRect = calcEditRect();
    d->labelRect = calcLabelRect();
    update();
}

void KySlider::setText(const QString& text)
{
    d->text = text;
    update();
}

void KySlider::textChanged(const QString& text)
{
    setText(text);
}

QSize KySlider::calcMinSize() const
{
    const int t = KyStyle::metric(KyStyle::SliderTextHeight, this);
    const int h = style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
    // With a text height of 16, a margin of 4 and a thickness of 20, the minimum is 48 by 40 with
    // the label row and 48 by 20 without it.
    if (d->showLabel)
        return QSize(3 * t, t + KyStyle::metric(KyStyle::GeneralMargin, this) + h);
    return QSize(3 * t, std::max(h, t));
}

QRect KySlider::calcSliderRect() const
{
    const int h = style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    if (d->showLabel)
        return QRect(0, KyStyle::metric(KyStyle::SliderTextHeight, this) + margin, width(), h);
    // The value text sits beside the bar when there is no label row.
    const int w = d->textVisible ? width() - (KyStyle::metric(KyStyle::SliderTextAreaExtent, this) + margin) : width();
    // For a width of 200, a text extent of 50 and a margin of 4, the bar takes 146 pixels, columns
    // 0 to 145; calcTextRect then starts the text at column 149.
    return QRect(0, 0, w, h);
}

QRect KySlider::calcTextRect() const
{
    const int a = KyStyle::metric(KyStyle::SliderTextAreaExtent, this);
    return QRect(width() - 1 - a, 0, a, KyStyle::metric(KyStyle::SliderTextHeight, this));
}

QRect KySlider::calcEditRect() const
{
    const int e = KyStyle::metric(KyStyle::SliderEditAreaExtent, this);
    return QRect(width() - 1 - e, 0, e, KyStyle::metric(KyStyle::SliderTextHeight, this));
}

QRect KySlider::calcLabelRect() const
{
    return QRect(0, 0, width() - KyStyle::metric(KyStyle::SliderTextAreaExtent, this),
                 KyStyle::metric(KyStyle::SliderTextHeight, this));
}

void KySlider::paintEvent(QPaintEvent*)
{
    KySharedDoubleBuffer buffer(this, rect());
    if (buffer.painter())
        paintSlider(buffer.painter());
}

void KySlider::paintSlider(QPainter* painter)
{
    QStyleOptionComplex option;
    option.initFrom(this);
    option.rect = rect();
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // These flags are cleared after initFrom and set again below from the slider's own state, so
    // hovering never reaches the style through the option.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_NoChange);
    if (hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (d->stateFlags & NoChange)
        option.state |= QStyle::State_NoChange;
    style()->drawComplexControl(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option, painter, this);
}

void KySlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateRect();
}

void KySlider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    d->inside = true;
}

void KySlider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    d->inside = false;
    update();
}

QRect KySlider::subControl(unsigned int subControl) const
{
    // The option carries the same rectangle as in paintSlider, so the style lays out the parts for
    // hit testing in the area it draws them in.
    QStyleOptionComplex option;
    option.initFrom(this);
    option.rect = rect();
    return style()->subControlRect(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option,
                                   QStyle::SubControl(subControl), this);
}

KySlider::SliderState KySlider::areaAt(const QPoint& pos) const
{
    if (subControl(KyStyle::SC_NumericSliderBar).contains(pos))
        return Mid;
    if (subControl(KyStyle::SC_NumericSliderText).contains(pos))
        return Value;
    if (subControl(KyStyle::SC_NumericSliderNudgeLeft).contains(pos))
        return Left;
    if (subControl(KyStyle::SC_NumericSliderNudgeRight).contains(pos))
        return Right;
    return None;
}

float KySlider::barFraction(int x) const
{
    const QRect bar = subControl(KyStyle::SC_NumericSliderBar);
    // Not limited to 0..1: for a bar starting at 10 and 100 wide, x = 60 gives 0.5 and x = 0 gives
    // -0.1. A bar without width gives 0 rather than a division by zero.
    return bar.width() > 0 ? float(x - bar.left()) / float(bar.width()) : 0.0f;
}

void KySlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (!d->dragging) {
            event->ignore();
            return;
        }
        // A right click cancels the drag; the left release still ends the press.
        d->dragging = false;
        d->cancelled = true;
        releaseKeyboard();
        emit editCancelled();
        // The pointer goes back while it is still hidden, so it reappears where the drag began.
        // Dragging is already off, so the resulting move is not taken for a drag step.
        QCursor::setPos(d->pressPoint);
        if (!d->clamped) {
            if (d->pointerHidden) {
                d->pointerHidden = false;
                QGuiApplication::restoreOverrideCursor();
            }
            setCursor(d->savedCursor);
            endSpinnerDrag();
        }
        event->accept();
        return;
    }
    // Only a plain left press with no other button down starts anything; the rest is ignored so
    // that the parent can have it.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier
        || event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (subControl(KyStyle::SC_NumericSliderBar).contains(pos)) {
        d->area = Mid;
        d->dragging = true;
        d->pressPoint = event->globalPosition().toPoint();
        // Keys go to this slider until the drag ends, so each way out of a drag, the destructor
        // included, must release the keyboard.
        grabKeyboard();
        repaint();
        emit editStart();
        if (d->clamped) {
            // A clamped slider jumps to the pressed point at once, before any movement.
            setPosition(barFraction(pos.x()));
        } else {
            d->savedCursor = cursor();
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
            d->pointerHidden = true;
            // The pointer is held in the middle of the main widget's size, far from every screen
            // edge, so the drag never runs out of room.
            QWidget* main = kyApp && kyApp->getInterface() ? static_cast<QWidget*>(kyApp->getInterface()) : window();
            d->warpPoint = QPoint((main->width() - 1) / 2, (main->height() - 1) / 2);
            QCursor::setPos(d->warpPoint);
            startSpinnerDrag(pos.x());
        }
        d->pressed = true;
        return;
    }
    const bool left = subControl(KyStyle::SC_NumericSliderNudgeLeft).contains(pos);
    if (left || subControl(KyStyle::SC_NumericSliderNudgeRight).contains(pos)) {
        d->area = left ? Left : Right;
        emit editStart();
        // The first step is immediate, so a short click always counts; the timer only adds
        // repeats.
        step(!left);
        stopTimers();
        d->timer = startTimer(kySliderRepeatMs);
        d->pressed = true;
        return;
    }
    if (d->textVisible && d->textEditable && subControl(KyStyle::SC_NumericSliderText).contains(pos)) {
        showEdit(subControl(KyStyle::SC_NumericSliderEdit));
        return;
    }
    event->ignore();
}

void KySlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only sets the flag; clearing it is left to leaveEvent.
    if (rect().contains(pos))
        d->inside = true;
    if (!d->dragging) {
        const SliderState area = areaAt(pos);
        if (area != d->area) {
            d->area = area;
            update();
        }
        if (area == Mid) {
            if (cursor().shape() != Qt::SizeHorCursor)
                setCursor(Qt::SizeHorCursor);
        } else if (cursor().shape() == Qt::SizeHorCursor) {
            unsetCursor();
        }
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (d->clamped) {
        setPosition(barFraction(pos.x()));
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The move that the pointer's own return to the hold point makes reports nothing.
    if (global == d->warpPoint)
        return;
    // With the hold point at x = 959, a move to 964 reports 5. The pointer is then put back, so
    // the next move is again measured from 959 and no distance is counted twice.
    dragSpinner(global.x() - d->warpPoint.x());
    QCursor::setPos(d->warpPoint);
}

void KySlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (d->cancelled) {
            d->cancelled = false;
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    // A press that opened the editor or was ignored never set this flag, so its release sends no
    // editEnd.
    if (!d->pressed) {
        event->ignore();
        return;
    }
    // Sent for bar and cap presses alike, and before endSpinnerDrag, so listeners hear the end of
    // the edit while a spinner drag is still open.
    emit editEnd();
    d->pressed = false;
    if (d->dragging) {
        d->dragging = false;
        releaseKeyboard();
        if (!d->clamped) {
            QCursor::setPos(d->pressPoint);
            if (d->pointerHidden) {
                d->pointerHidden = false;
                QGuiApplication::restoreOverrideCursor();
            }
            endSpinnerDrag();
        }
    }
    stopTimers();
}

void KySlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timer) {
        QWidget::timerEvent(event);
        return;
    }
    step(d->area == Right);
}

void KySlider::stopTimers()
{
    if (d->timer) {
        killTimer(d->timer);
        d->timer = 0;
    }
}

void KySlider::showEdit(const QRect& rect)
{
    if (!d->textEditable)
        return;
    if (!kySharedEdit) {
        kySharedEdit = new (std::nothrow) KySliderEdit("SliderEdit");
        if (!kySharedEdit)
            throw QStringLiteral("Out of Memory");
        kySharedEdit->setAlignment(Qt::AlignCenter);
    }
    // A slider still holding the editor takes what was typed there first, as a loss of focus would.
    if (auto* holder = qobject_cast<KySlider*>(kySharedEdit->parentWidget()); holder && holder != this)
        emit kySharedEdit->accepted(kySharedEdit->text());
    // When this slider already holds the editor, its earlier connections are dropped here;
    // otherwise the connects below would deliver each signal twice.
    kySharedEdit->disconnect(this);
    kySharedEdit->setParent(this);
    kySharedEdit->move(rect.topLeft());
    // setParent hides a widget, so it has to be shown again after each move to a slider.
    kySharedEdit->show();
    kySharedEdit->resize(rect.size());
    // setText also clears the line edit's modified flag, which editBoxChange relies on to tell
    // typing from untouched text.
    kySharedEdit->setText(d->text);
    kySharedEdit->setFocus();
    kySharedEdit->selectAll();
    connect(kySharedEdit, &KySliderEdit::accepted, this, &KySlider::editBoxChange);
    connect(kySharedEdit, &KySliderEdit::cancelled, this, &KySlider::finishEdit);
}

void KySlider::editBoxChange(const QString& text)
{
    // Return or a loss of focus on untouched text closes the editor without calling textChanged,
    // so a value is not read back from its own displayed text.
    const bool changed = kySharedEdit && kySharedEdit->isModified();
    // The editor is handed back before textChanged runs, so a subclass reacts to the new text with
    // no edit in progress.
    finishEdit();
    if (changed)
        textChanged(text);
}

void KySlider::finishEdit()
{
    // Does nothing when another slider holds the editor by now, so a late call cannot take it away
    // from there.
    if (!kySharedEdit || kySharedEdit->parentWidget() != this)
        return;
    takeBackEditor();
    // Done here and not in takeBackEditor, because the destructor uses that method too and must
    // not move the focus to the parent.
    if (QWidget* parent = parentWidget())
        parent->setFocus();
}

void KySlider::takeBackEditor()
{
    if (!kySharedEdit || kySharedEdit->parentWidget() != this)
        return;
    // Disconnected first: the loss of focus that hiding it causes must not accept again.
    kySharedEdit->disconnect(this);
    kySharedEdit->clearFocus();
    kySharedEdit->hide();
    // Without a parent the editor outlives this slider and is free for the next one that calls
    // showEdit.
    kySharedEdit->setParent(nullptr);
}
