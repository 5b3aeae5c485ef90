/*
 * Forwards a script's button group calls to the QButtonGroup held by a KyGroupBoxFrame, and sends
 * that group's id signals on as its own. The frame is looked up anew on each query or change, so
 * once it is gone queries answer false, 0 or -1 and changes do nothing.
 */
#include "script/kybuttongroup.h"

#include "script/kybutton.h"
#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>

KyButtonGroup::KyButtonGroup(KyWidget* parent)
    : KyButtonGroup(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 0, Qt::Horizontal, true))
{
}

// The public constructor delegates here with a new frame, so the signals are wired in one place.
// The frame and its group must exist already, as neither is tested.
KyButtonGroup::KyButtonGroup(KyGroupBoxFrame* frame) : KyGroupBox(frame)
{
    QButtonGroup* g = frame->getButtonGroup();
    connect(g, &QButtonGroup::idPressed, this, &KyButtonGroup::pressed);
    connect(g, &QButtonGroup::idReleased, this, &KyButtonGroup::released);
    connect(g, &QButtonGroup::idClicked, this, &KyButtonGroup::clicked);
}

KyButtonGroup::~KyButtonGroup() = default;

QButtonGroup* KyButtonGroup::group() const
{
    KyGroupBoxFrame* f = frame();
    return f ? f->getButtonGroup() : nullptr;
}

bool KyButtonGroup::isExclusive() const
{
    QButtonGroup* g = group();
    return g && g->exclusive();
}

void KyButtonGroup::setExclusive(bool exclusive)
{
    if (QButtonGroup* g = group())
        g->setExclusive(exclusive);
}

bool KyButtonGroup::isRadioButtonExclusive() const
{
    KyGroupBoxFrame* f = frame();
    return f && f->isRadioButtonExclusive();
}

void KyButtonGroup::setRadioButtonExclusive(bool exclusive)
{
    if (KyGroupBoxFrame* f = frame())
        f->setRadioButtonExclusive(exclusive);
}

int KyButtonGroup::getSelected() const
{
    QButtonGroup* g = group();
    if (!g)
        return -1;
    // In a group that is not exclusive several buttons can be on; the first in the group's own
    // order wins.
    for (QAbstractButton* button : g->buttons()) {
        if (button->isChecked())
            return g->id(button);
    }
    return -1;
}

void KyButtonGroup::setSelected(int id)
{
    QButtonGroup* g = group();
    QAbstractButton* button = g ? g->button(id) : nullptr;
    // An unknown id gives a null button and is ignored, so writing -1 does not clear the
    // selection.
    if (button && button->isCheckable())
        button->setChecked(true);
}

int KyButtonGroup::getCount() const
{
    QButtonGroup* g = group();
    return g ? int(g->buttons().size()) : 0;
}

int KyButtonGroup::id(KyButton* button) const
{
    QButtonGroup* g = group();
    QAbstractButton* b = button ? button->button() : nullptr;
    return g && b ? g->id(b) : -1;
}

int KyButtonGroup::insert(KyButton* button)
{
    return insert(button, -1);
}

int KyButtonGroup::insert(KyButton* button, int id)
{
    QButtonGroup* g = group();
    QAbstractButton* b = button ? button->button() : nullptr;
    if (!g || !b)
        return -1;
    // Any negative id becomes -1, which asks Qt to pick one: insert(b, -7) does not store -7. The
    // id is then read back, so the caller gets the one really given.
    g->addButton(b, id < 0 ? -1 : id);
    return g->id(b);
}

void KyButtonGroup::remove(KyButton* button)
{
    QButtonGroup* g = group();
    QAbstractButton* b = button ? button->button() : nullptr;
    if (g && b)
        g->removeButton(b);
}
