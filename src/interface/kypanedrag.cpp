/*
 * Turns a pane into drag data and back without putting a pointer into it. The payload is the run
 * token, a colon and the pane's index in the manager's list, so the third pane travels as the
 * token followed by ":2". Both directions consult the same list, whose order must hold between
 * them.
 */
#include "interface/kypanedrag.h"

#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>

namespace {

KyPaneMgr* kyPaneDragPanes()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getPaneMgr() : nullptr;
}

} // namespace

KyPaneDrag::KyPaneDrag(const KyPane* pane, QWidget* dragSource)
    : KyPayloadDrag(mimeType(), encodePane(pane), dragSource)
{
    // The base is already built by now; encodePane() gave it an empty payload for the null pane.
    if (!pane)
        qWarning("NULL pane pointer passed to KyPaneDrag::KyPaneDrag()");
}

KyPaneDrag::~KyPaneDrag() = default;

QString KyPaneDrag::mimeType()
{
    return QStringLiteral("KavStudio/pane-ptr");
}

QByteArray KyPaneDrag::encodePane(const KyPane* pane)
{
    KyPaneMgr* panes = kyPaneDragPanes();
    const qsizetype index = panes && pane ? panes->paneListIterator().indexOf(const_cast<KyPane*>(pane)) : -1;
    if (index < 0)
        return QByteArray();
    return KyDragRegistry::runToken() + ':' + QByteArray::number(index);
}

KyPane* KyPaneDrag::decodePanePtr(const QMimeData* data)
{
    QByteArray payload;
    if (!payloadOf(data, mimeType(), "KyPaneDrag::decodePanePtr()", payload))
        return nullptr;
    // Split at the last colon, as the index has none, so a token containing colons would still be
    // read whole.
    const qsizetype colon = payload.lastIndexOf(':');
    if (colon < 0 || payload.left(colon) != KyDragRegistry::runToken())
        return nullptr;
    bool ok = false;
    const int index = payload.mid(colon + 1).toInt(&ok);
    KyPaneMgr* panes = kyPaneDragPanes();
    if (!ok || !panes)
        return nullptr;
    const QList<KyPane*> list = panes->paneListIterator();
    // The index comes from the data and is checked against the list as it is now.
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}
