/*
 * Attaches a help text to a widget and turns clicks on the links in it into pages shown in the
 * help pane. The object is a child of its widget and filters that widget's events. A what's-this
 * click therefore arrives in eventFilter(), goes on to the virtual clicked(), and closes the text
 * window when that returns true.
 */
#include "interface/kywhatsthis.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtGui/QtEvents>
#include <QtWidgets/QWhatsThis>
#include <QtWidgets/QWidget>

KyWhatsThis::KyWhatsThis(QWidget* widget, const QString& text)
    : QObject(widget)
{
    setObjectName(QStringLiteral("KyWhatsThis"));
    setText(text);
    if (widget)
        widget->installEventFilter(this);
}

KyWhatsThis::~KyWhatsThis() = default;

QString KyWhatsThis::text(const QPoint&) const
{
    return m_text;
}

void KyWhatsThis::setText(const QString& text)
{
    m_text = text;
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        widget->setWhatsThis(text);
}

KyWhatsThis* KyWhatsThis::find(const QWidget* widget)
{
    // Only direct children count, so a widget without a text of its own does not answer with the
    // text of a widget nested in it.
    return widget ? widget->findChild<KyWhatsThis*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool KyWhatsThis::clicked(const QString& href)
{
    if (href.isEmpty())
        return true;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return true;
    KyPaneMgr* panes = window->getPaneMgr();
    KyPane* pane = panes ? panes->findPane("KyHelpPane") : nullptr;
    if (!pane)
        return false;
    // The help pane opens the page and brings itself up.
    QMetaObject::invokeMethod(pane, "openFile", Q_ARG(QString, kyApp->getDocumentationPath() + QLatin1Char('/') + href));
    return true;
}

bool KyWhatsThis::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WhatsThisClicked || watched != parent())
        return false;
    if (clicked(static_cast<QWhatsThisClickedEvent*>(event)->href()))
        QWhatsThis::hideText();
    return true;
}
