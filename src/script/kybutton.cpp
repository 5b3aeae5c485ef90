/*
 * Wraps a QAbstractButton for scripts, relaying its signals and translating its check state into
 * script numbers. One constructor makes a KyPlainButton, the other takes a ready button, and both
 * end in the same connections. Accessors fetch the widget through button() and answer false,
 * empty, Off or SingleShot once it is gone. isOn() and isToggleButton() build on getToggleState()
 * and getToggleType(), so the rules for checking live in those two.
 */
#include "script/kybutton.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStylePainter>

namespace {

// The generic button: it draws its picture or text and reacts as every button does.
class KyPlainButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

    QSize sizeHint() const override
    {
        // Takes the larger of text and picture in each direction, then adds room for the 2 pixels
        // paintEvent leaves free on each side. A 40x16 text with a 16x20 picture gives 40x20, then
        // 48x26. Without an icon the invalid QSize() is -1 by -1 and never wins.
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, QAbstractButton::text());
        const QSize picture = icon().isNull() ? QSize() : iconSize();
        return text.expandedTo(picture) + QSize(8, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        const QRect area = rect().adjusted(2, 2, -2, -2);
        // A picture takes the place of the text, so the highlight for a down or checked button
        // applies to text alone.
        if (!icon().isNull()) {
            painter.drawItemPixmap(area, Qt::AlignCenter, icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
            return;
        }
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                             isDown() || isChecked() ? QPalette::Highlight : QPalette::ButtonText);
    }
};

} // namespace

KyButton::KyButton(KyWidget* parent) : KyButton(kyScriptNew<KyPlainButton>(widgetOf(parent)))
{
}

KyButton::KyButton(QAbstractButton* button) : KyWidget(button)
{
    connect(button, &QAbstractButton::pressed, this, &KyButton::pressed);
    connect(button, &QAbstractButton::released, this, &KyButton::released);
    // The toolkit's signal carries a checked flag that the script signal does not have; the lambda
    // drops it.
    connect(button, &QAbstractButton::clicked, this, [this]() { emit clicked(); });
    // For a check box this tells only unchecked from the rest: going from partly checked to
    // checked sends stateChanged alone.
    connect(button, &QAbstractButton::toggled, this, &KyButton::toggled);
    // A check box reports its three states itself; any other button has two.
    if (auto* box = qobject_cast<QCheckBox*>(button))
        connect(box, &QCheckBox::stateChanged, this, &KyButton::stateChanged);
    else
        connect(button, &QAbstractButton::toggled, this, [this](bool on) { emit stateChanged(on ? On : Off); });
}

KyButton::~KyButton() = default;

QAbstractButton* KyButton::button() const
{
    // Unchecked cast: both constructors put a QAbstractButton into the base.
    return static_cast<QAbstractButton*>(getWidget());
}

bool KyButton::getAutoRepeat() const
{
    QAbstractButton* b = button();
    return b && b->autoRepeat();
}

void KyButton::setAutoRepeat(bool repeat)
{
    if (QAbstractButton* b = button())
        b->setAutoRepeat(repeat);
}

bool KyButton::isDown() const
{
    QAbstractButton* b = button();
    return b && b->isDown();
}

void KyButton::setDown(bool down)
{
    if (QAbstractButton* b = button())
        b->setDown(down);
}

bool KyButton::isExclusiveToggle() const
{
    QAbstractButton* b = button();
    QButtonGroup* group = b ? b->group() : nullptr;
    if (!group)
        return false;
    if (group->exclusive())
        return true;
    // The group itself is not exclusive here, but the frame that is its parent may keep radio
    // buttons so. A radio button then answers true, a check box in the same group false.
    auto* frame = qobject_cast<KyGroupBoxFrame*>(group->parent());
    return qobject_cast<QRadioButton*>(b) && frame && frame->isRadioButtonExclusive();
}

bool KyButton::isOn() const
{
    // Partly checked counts as on, since only Off is ruled out.
    return getToggleState() != Off;
}

QPixmap KyButton::getPixmap() const
{
    QAbstractButton* b = button();
    if (!b || b->icon().isNull())
        return QPixmap();
    // Asks for the first size the icon holds, so a picture comes back in its own size and not
    // scaled to the button's icon size, which serves only when no sizes are listed.
    const QList<QSize> sizes = b->icon().availableSizes();
    return b->icon().pixmap(sizes.isEmpty() ? b->iconSize() : sizes.first());
}

void KyButton::setPixmap(const QPixmap& pixmap)
{
    QAbstractButton* b = button();
    if (!b)
        return;
    // The icon size follows the picture, or it would be drawn at the previous size. A null pixmap
    // clears the icon and leaves the size alone.
    b->setIcon(QIcon(pixmap));
    if (!pixmap.isNull())
        b->setIconSize(pixmap.size());
}

QString KyButton::getText() const
{
    QAbstractButton* b = button();
    return b ? b->text() : QString();
}

void KyButton::setText(const QString& text)
{
    if (QAbstractButton* b = button())
        b->setText(text);
}

bool KyButton::isToggleButton() const
{
    return getToggleType() != SingleShot;
}

int KyButton::getToggleState() const
{
    QAbstractButton* b = button();
    if (!b)
        return Off;
    // A check box is asked for its own state because isChecked() is true for partly checked too
    // and would give On for NoChange.
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        switch (box->checkState()) {
        case Qt::Unchecked:
            return Off;
        case Qt::PartiallyChecked:
            return NoChange;
        case Qt::Checked:
            return On;
        }
    }
    return b->isChecked() ? On : Off;
}

int KyButton::getToggleType() const
{
    QAbstractButton* b = button();
    if (!b)
        return SingleShot;
    // Tested before isCheckable(), which is true for a three-state box as well and would make it a
    // Toggle.
    auto* box = qobject_cast<QCheckBox*>(b);
    if (box && box->isTristate())
        return Tristate;
    return b->isCheckable() ? Toggle : SingleShot;
}

void KyButton::toggle()
{
    // A button that is not checkable stays as it is.
    if (QAbstractButton* b = button())
        b->toggle();
}
