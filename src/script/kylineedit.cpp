/*
 * Lets scripts drive a one-line edit field by forwarding to a wrapped QLineEdit, which holds the
 * text, cursor and selection. Methods fetch the field anew through lineEdit(); with a null field,
 * reads give false, an empty string, 0 or, for the selection start, -1, and writes do nothing. In
 * the other direction the constructor relays Qt's signals to the script's, and an event filter on
 * the field supplies the one for lost focus.
 */
#include "script/kylineedit.h"

#include "script/kyscriptnew.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>

KyLineEdit::KyLineEdit(KyWidget* parent) : KyWidget(kyScriptNew<QLineEdit>(widgetOf(parent)))
{
    QLineEdit* edit = lineEdit();
    // Qt sends textChanged for text set by code too, so a handler that writes a different text is
    // called again from within its own setText().
    connect(edit, &QLineEdit::textChanged, this, &KyLineEdit::textChanged);
    connect(edit, &QLineEdit::returnPressed, this, &KyLineEdit::returnPressed);
    connect(edit, &QLineEdit::selectionChanged, this, &KyLineEdit::selectionChanged);
    // The field has no signal of its own for losing the focus.
    edit->installEventFilter(this);
}

KyLineEdit::~KyLineEdit() = default;

QLineEdit* KyLineEdit::lineEdit() const
{
    // Valid without a check because the constructor gives the base a QLineEdit.
    return static_cast<QLineEdit*>(getWidget());
}

bool KyLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The signal goes out before the field itself handles the event, as filters run first. The
    // event is not consumed here; the base's result decides whether it goes on.
    if (watched == getWidget() && event->type() == QEvent::FocusOut)
        emit lostFocus();
    return KyWidget::eventFilter(watched, event);
}

bool KyLineEdit::isModified() const
{
    QLineEdit* e = lineEdit();
    return e && e->isModified();
}

bool KyLineEdit::isReadOnly() const
{
    QLineEdit* e = lineEdit();
    return e && e->isReadOnly();
}

void KyLineEdit::setReadOnly(bool readOnly)
{
    if (QLineEdit* e = lineEdit())
        e->setReadOnly(readOnly);
}

bool KyLineEdit::hasFrame() const
{
    QLineEdit* e = lineEdit();
    return e && e->hasFrame();
}

void KyLineEdit::setFrame(bool frame)
{
    if (QLineEdit* e = lineEdit())
        e->setFrame(frame);
}

QString KyLineEdit::getText() const
{
    QLineEdit* e = lineEdit();
    return e ? e->text() : QString();
}

void KyLineEdit::setText(const QString& text)
{
    // Qt also drops the selection, clears the modified flag and the undo history, and moves the
    // cursor to the end.
    if (QLineEdit* e = lineEdit())
        e->setText(text);
}

QString KyLineEdit::getInputMask() const
{
    QLineEdit* e = lineEdit();
    return e ? e->inputMask() : QString();
}

void KyLineEdit::setInputMask(const QString& mask)
{
    if (QLineEdit* e = lineEdit())
        e->setInputMask(mask);
}

int KyLineEdit::getAlignment() const
{
    QLineEdit* e = lineEdit();
    // The Qt::Alignment flags as one number: right (2) with vertically centred (128) reads as 130.
    return e ? int(e->alignment()) : 0;
}

void KyLineEdit::setAlignment(int alignment)
{
    if (QLineEdit* e = lineEdit())
        e->setAlignment(Qt::Alignment(alignment));
}

int KyLineEdit::getMaxLength() const
{
    QLineEdit* e = lineEdit();
    return e ? e->maxLength() : 0;
}

void KyLineEdit::setMaxLength(int length)
{
    // Text already longer than the new limit is cut to it.
    if (QLineEdit* e = lineEdit())
        e->setMaxLength(length);
}

int KyLineEdit::getCursorPosition() const
{
    QLineEdit* e = lineEdit();
    return e ? e->cursorPosition() : 0;
}

void KyLineEdit::setCursorPosition(int position)
{
    if (QLineEdit* e = lineEdit())
        e->setCursorPosition(position);
}

void KyLineEdit::selectAll()
{
    if (QLineEdit* e = lineEdit())
        e->selectAll();
}

void KyLineEdit::deselect()
{
    if (QLineEdit* e = lineEdit())
        e->deselect();
}

void KyLineEdit::clear()
{
    if (QLineEdit* e = lineEdit())
        e->clear();
}

void KyLineEdit::clearModified()
{
    // Resets the flag alone; the text stays as it is.
    if (QLineEdit* e = lineEdit())
        e->setModified(false);
}

bool KyLineEdit::hasAcceptableInput() const
{
    QLineEdit* e = lineEdit();
    // Judged by Qt against the input mask and any validator; a null field counts as not
    // acceptable.
    return e && e->hasAcceptableInput();
}

bool KyLineEdit::hasSelectedText() const
{
    QLineEdit* e = lineEdit();
    return e && e->hasSelectedText();
}

QString KyLineEdit::selectedText() const
{
    QLineEdit* e = lineEdit();
    return e ? e->selectedText() : QString();
}

int KyLineEdit::selectionStart() const
{
    QLineEdit* e = lineEdit();
    return e ? e->selectionStart() : -1;
}

void KyLineEdit::setSelection(int start, int length)
{
    // A negative length selects to the left of start: start 5 with length -2 takes the characters
    // at 3 and 4 and leaves the cursor at 3.
    if (QLineEdit* e = lineEdit())
        e->setSelection(start, length);
}

void KyLineEdit::cursorForward(bool mark, int steps)
{
    // With mark false, Qt clears any selection as the cursor moves.
    if (QLineEdit* e = lineEdit())
        e->cursorForward(mark, steps);
}

void KyLineEdit::cursorBackward(bool mark, int steps)
{
    if (QLineEdit* e = lineEdit())
        e->cursorBackward(mark, steps);
}

void KyLineEdit::cursorWordForward(bool mark)
{
    if (QLineEdit* e = lineEdit())
        e->cursorWordForward(mark);
}

void KyLineEdit::cursorWordBackward(bool mark)
{
    if (QLineEdit* e = lineEdit())
        e->cursorWordBackward(mark);
}

void KyLineEdit::backspace()
{
    // With a selection, Qt deletes that instead of the character before the cursor; del() treats a
    // selection the same way.
    if (QLineEdit* e = lineEdit())
        e->backspace();
}

void KyLineEdit::del()
{
    if (QLineEdit* e = lineEdit())
        e->del();
}

void KyLineEdit::home(bool mark)
{
    if (QLineEdit* e = lineEdit())
        e->home(mark);
}

void KyLineEdit::end(bool mark)
{
    if (QLineEdit* e = lineEdit())
        e->end(mark);
}

void KyLineEdit::cut()
{
    if (QLineEdit* e = lineEdit())
        e->cut();
}

void KyLineEdit::copy()
{
    if (QLineEdit* e = lineEdit())
        e->copy();
}

void KyLineEdit::paste()
{
    // Replaces any selection; Qt leaves a read-only field unchanged.
    if (QLineEdit* e = lineEdit())
        e->paste();
}
