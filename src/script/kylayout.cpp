/*
 * Ties a script's layout object to a Qt layout and puts that into a widget or a parent layout. The
 * wrapper watches it through a QPointer, so calls do nothing or give 0 once it is destroyed.
 * Auto-add has no flag of its own: it is on while a KyLayoutAutoAdd is a direct child of the
 * layout. That helper notes new children from the widget's events and adds them to the layout
 * later.
 */
#include "script/kylayout.h"

#include "script/kyscriptnew.h"
#include "script/kywidget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QWidget>

#include <utility>

namespace {

const char* const kyLayoutAutoAddName = "kyLayoutAutoAdd";

// Whether the widget is in layout or one of the layouts inside it.
bool kyLayoutHolds(const QLayout* layout, const QWidget* widget)
{
    // Widget and spacer items have no layout, so the recursion below ends here for them.
    if (!layout)
        return false;
    // indexOf() sees only the layout's own items; the loop looks into the nested layouts.
    if (layout->indexOf(const_cast<QWidget*>(widget)) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i) {
        if (kyLayoutHolds(layout->itemAt(i)->layout(), widget))
            return true;
    }
    return false;
}

// Adds the child widgets made in the layout's widget to the layout, once each is whole (it is
// polished, or the event loop turns) and unless some layout of the widget holds it already.
class KyLayoutAutoAdd : public QObject
{
public:
    explicit KyLayoutAutoAdd(QLayout* layout) : QObject(layout), m_layout(layout)
    {
        setObjectName(QLatin1String(kyLayoutAutoAddName));
        // The filter goes on the widget the layout has at this moment, so the layout must be in
        // one before auto-add is turned on.
        if (QWidget* widget = layout->parentWidget())
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                m_pending.append(static_cast<QWidget*>(child));
                // Each new child starts its own timer; the first adopt() takes the whole list and
                // the others find it empty.
                QTimer::singleShot(0, this, [this]() { adopt(); });
            }
        } else if (event->type() == QEvent::ChildPolished || event->type() == QEvent::LayoutRequest) {
            adopt();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void adopt()
    {
        QWidget* owner = m_layout ? m_layout->parentWidget() : nullptr;
        const QList<QPointer<QWidget>> pending = std::exchange(m_pending, {});
        for (const QPointer<QWidget>& widget : pending) {
            // The search starts at the widget's top layout, so a child already placed by hand,
            // even in another nested layout, is not added a second time.
            if (!owner || !widget || widget->isWindow() || widget->parentWidget() != owner
                || kyLayoutHolds(owner->layout(), widget))
                continue;
            m_layout->addWidget(widget);
        }
    }

    QPointer<QLayout> m_layout;
    QList<QPointer<QWidget>> m_pending;
};

} // namespace

struct KyLayout::Private
{
    QPointer<QLayout> layout;
};

KyLayout::KyLayout(QLayout* layout, KyWidget* widget) : d(std::make_unique<Private>())
{
    d->layout = layout;
    // Qt refuses a second layout for a widget. The new one then stays without a parent and the
    // destructor deletes it; canLayOut() tells beforehand.
    if (QWidget* w = KyWidget::widgetOf(widget))
        w->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    // With -1, Qt takes the spacing from the parent layout or the style.
    layout->setSpacing(-1);
}

KyLayout::KyLayout(QLayout* layout, KyLayout* parent) : d(std::make_unique<Private>())
{
    d->layout = layout;
    layout->setSpacing(-1);
    // A box's addLayout() also makes the layout its child object, which addItem() leaves to the
    // caller.
    if (auto* box = qobject_cast<QBoxLayout*>(layoutOf(parent))) {
        box->addLayout(layout);
    } else if (QLayout* other = layoutOf(parent)) {
        // A grid takes the layout into its next free cell.
        other->addItem(layout);
        // Without this parent the destructor would delete the layout while the other one still
        // holds it as an item.
        layout->setParent(other);
    }
}

// A layout that found no widget or layout to go in is the wrapper's alone.
KyLayout::~KyLayout()
{
    if (d->layout && !d->layout->parent())
        delete d->layout.data();
}

QLayout* KyLayout::getLayout() const
{
    return d->layout.data();
}

QLayout* KyLayout::layoutOf(const KyLayout* wrapper)
{
    return wrapper ? wrapper->getLayout() : nullptr;
}

bool KyLayout::canLayOut(const KyWidget* widget)
{
    const QWidget* w = KyWidget::widgetOf(widget);
    return w && !w->layout();
}

int KyLayout::getMargin() const
{
    // setMargin() sets the four sides alike, so the left one speaks for all.
    return d->layout ? d->layout->contentsMargins().left() : 0;
}

void KyLayout::setMargin(int margin)
{
    if (d->layout)
        d->layout->setContentsMargins(margin, margin, margin, margin);
}

int KyLayout::getSpacing() const
{
    return d->layout ? d->layout->spacing() : 0;
}

void KyLayout::setSpacing(int spacing)
{
    if (d->layout)
        d->layout->setSpacing(spacing);
}

bool KyLayout::getAutoAdd() const
{
    return d->layout
        && d->layout->findChild<QObject*>(QLatin1String(kyLayoutAutoAddName), Qt::FindDirectChildrenOnly);
}

void KyLayout::setAutoAdd(bool autoAdd)
{
    // Leaving when nothing changes keeps a second helper from being made.
    if (!d->layout || autoAdd == getAutoAdd())
        return;
    // Deleting the helper also ends its event filter and forgets the children still waiting.
    if (autoAdd)
        kyScriptNew<KyLayoutAutoAdd>(d->layout.data());
    else
        delete d->layout->findChild<QObject*>(QLatin1String(kyLayoutAutoAddName), Qt::FindDirectChildrenOnly);
}
