/*
 * Keeps a three-way state beside the two-way checked flag of QPushButton. Clicks reach toggle()
 * and programs call setState(); both go through applyState(), which brings flag and text into
 * line, and then emit stateChanged. So toggled, where it is sent, comes before stateChanged.
 */
#include "interface/kyboolbutton.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <new>

struct KyBoolButton::Private
{
    // The state that counts; the checked flag is false for both off and several.
    ButtonState state = BStOff;
    QString onText;
    QString offText;
};

KyBoolButton::KyBoolButton(QWidget* parent, const QString& onText, const QString& offText, const char* name)
    : QPushButton(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->onText = onText.isNull() ? tr("On") : onText;
    d->offText = offText.isNull() ? tr("Off") : offText;
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(d->offText);
    // Connected first, in the constructor, so slots that users connect directly to clicked later
    // find the new state in place.
    connect(this, &QAbstractButton::clicked, this, &KyBoolButton::toggle);
}

KyBoolButton::~KyBoolButton() = default;

KyBoolButton::ButtonState KyBoolButton::getState() const
{
    return d->state;
}

void KyBoolButton::setState(KyBoolButton::ButtonState state)
{
    if (state == d->state)
        return;
    // A value outside the enum is taken as off.
    applyState(state == BStOn || state == BStMult ? state : BStOff);
    emit stateChanged(d->state);
}

void KyBoolButton::setStateText(const QString& onText, const QString& offText)
{
    d->onText = onText;
    d->offText = offText;
    setText(d->state == BStOn ? d->onText : d->state == BStMult ? tr("<Multiple>") : d->offText);
}

void KyBoolButton::toggle()
{
    applyState(d->state == BStOff ? BStOn : BStOff);
    emit stateChanged(d->state);
}

void KyBoolButton::applyState(ButtonState state)
{
    d->state = state;
    {
        // The toggle look is set quietly: toggled is emitted below for on and off only.
        const QSignalBlocker block(this);
        setChecked(state == BStOn);
    }
    if (state == BStMult) {
        setText(tr("<Multiple>"));
        update();
        return;
    }
    setText(state == BStOn ? d->onText : d->offText);
    emit toggled(state == BStOn);
}

// Qt calls this on a click before it emits clicked. Left empty, it keeps the base from flipping
// the checked flag and emitting toggled on its own.
void KyBoolButton::nextCheckState()
{
}

void KyBoolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (d->state == BStMult) {
        // The checked flag made initStyleOption() report on or off, which must go before the
        // no-change mark is set.
        option.state &= ~(QStyle::State_On | QStyle::State_Off);
        option.state |= QStyle::State_NoChange;
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
