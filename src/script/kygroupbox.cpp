/*
 * Gives scripts a titled group box whose properties are passed on to a KyGroupBoxFrame. Accessors
 * reach it through frame(), which first lets it take in the children made so far. Once the frame
 * is gone, setters do nothing and getters give an empty text, 0 or false. The frame's toggled
 * signal is sent on as this object's own.
 */
#include "script/kygroupbox.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

// With 0 columns the frame builds no grid until setColumns() gives a positive count; the last
// argument asks for no button group.
KyGroupBox::KyGroupBox(KyWidget* parent)
    : KyGroupBox(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 0, Qt::Horizontal, false))
{
}

// For subclasses that bring a frame set up their own way. frame() casts the widget back unchecked,
// which is why the parameter has the exact type.
KyGroupBox::KyGroupBox(KyGroupBoxFrame* frame) : KyWidget(frame)
{
    connect(frame, &QGroupBox::toggled, this, &KyGroupBox::toggled);
}

KyGroupBox::~KyGroupBox() = default;

KyGroupBoxFrame* KyGroupBox::frame() const
{
    auto* frame = static_cast<KyGroupBoxFrame*>(getWidget());
    // Even a plain getter has this effect: reading the title can put waiting children into the
    // grid.
    if (frame)
        frame->adoptChildren();
    return frame;
}

QString KyGroupBox::getTitle() const
{
    KyGroupBoxFrame* f = frame();
    return f ? f->title() : QString();
}

void KyGroupBox::setTitle(const QString& title)
{
    if (KyGroupBoxFrame* f = frame())
        f->setTitle(title);
}

int KyGroupBox::getAlignment() const
{
    KyGroupBoxFrame* f = frame();
    return f ? int(f->alignment()) : 0;
}

void KyGroupBox::setAlignment(int alignment)
{
    if (KyGroupBoxFrame* f = frame())
        f->setAlignment(alignment);
}

int KyGroupBox::getColumns() const
{
    KyGroupBoxFrame* f = frame();
    return f ? f->getColumns() : 0;
}

void KyGroupBox::setColumns(int columns)
{
    if (KyGroupBoxFrame* f = frame())
        f->setColumns(columns);
}

int KyGroupBox::getOrientation() const
{
    KyGroupBoxFrame* f = frame();
    return f && f->getOrientation() == Qt::Vertical ? 1 : 0;
}

void KyGroupBox::setOrientation(int orientation)
{
    KyGroupBoxFrame* f = frame();
    // Other numbers are ignored and leave the orientation as it is.
    if (f && (orientation == 0 || orientation == 1))
        f->setOrientation(orientation == 1 ? Qt::Vertical : Qt::Horizontal);
}

int KyGroupBox::getInsideMargin() const
{
    KyGroupBoxFrame* f = frame();
    return f ? f->getInsideMargin() : 0;
}

void KyGroupBox::setInsideMargin(int margin)
{
    if (KyGroupBoxFrame* f = frame())
        f->setInsideMargin(margin);
}

int KyGroupBox::getInsideSpacing() const
{
    KyGroupBoxFrame* f = frame();
    return f ? f->getInsideSpacing() : 0;
}

void KyGroupBox::setInsideSpacing(int spacing)
{
    if (KyGroupBoxFrame* f = frame())
        f->setInsideSpacing(spacing);
}

bool KyGroupBox::isFlat() const
{
    KyGroupBoxFrame* f = frame();
    return f && f->isFlat();
}

void KyGroupBox::setFlat(bool flat)
{
    if (KyGroupBoxFrame* f = frame())
        f->setFlat(flat);
}

bool KyGroupBox::isCheckable() const
{
    KyGroupBoxFrame* f = frame();
    return f && f->isCheckable();
}

void KyGroupBox::setCheckable(bool checkable)
{
    if (KyGroupBoxFrame* f = frame())
        f->setCheckable(checkable);
}

bool KyGroupBox::isChecked() const
{
    KyGroupBoxFrame* f = frame();
    return f && f->isChecked();
}

void KyGroupBox::setChecked(bool checked)
{
    // Qt ignores this while the box is not checkable, so setCheckable(true) has to come first.
    if (KyGroupBoxFrame* f = frame())
        f->setChecked(checked);
}

void KyGroupBox::addSpace(int space)
{
    if (KyGroupBoxFrame* f = frame())
        f->addSpace(space);
}
