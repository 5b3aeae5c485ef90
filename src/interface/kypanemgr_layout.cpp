// The layout file of the pane manager: which panes sit together in which group, the current
// tab of each group and every pane's own settings.
#include "interface/kypanemgr.h"

#include "base/kyerrorcodes.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kypanesettings.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtXml/QDomDocument>

namespace {

QString kyYesNo(bool onOff)
{
    return onOff ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

unsigned int KyPaneMgr::saveLayout(const QString& path)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KavStudioLayout"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("1.0.0.0"));
    doc.appendChild(root);
    QDomElement onTop = doc.createElement(QStringLiteral("AlwaysOnTop"));
    onTop.setAttribute(QStringLiteral("On"), kyYesNo(getMainWindow() && getMainWindow()->isAlwaysOnTop()));
    root.appendChild(onTop);
    QDomElement layout = doc.createElement(QStringLiteral("Layout"));
    layout.setAttribute(QStringLiteral("Label"), QStringLiteral("user"));
    root.appendChild(layout);
    for (const KyPaneGroup* group : paneGroupListIterator()) {
        if (group->getNumShownPanes() == 0)
            continue;
        QDomElement groupElem = doc.createElement(QStringLiteral("PaneGroup"));
        const KyPane* current = group->getCurrentPane();
        const KyPaneGroupTabWidget* tabs = group->getTabWidget();
        for (int i = 0; i < group->getNumShownPanes(); ++i) {
            const KyPane* pane = tabs->getPane(i);
            QDomElement paneElem = doc.createElement(QStringLiteral("Pane"));
            paneElem.setAttribute(QStringLiteral("Class"), QLatin1String(pane->metaObject()->className()));
            paneElem.setAttribute(QStringLiteral("Current"), kyYesNo(pane == current));
            groupElem.appendChild(paneElem);
        }
        layout.appendChild(groupElem);
    }
    for (const KyPane* pane : paneListIterator()) {
        QDomElement paneElem = doc.createElement(QStringLiteral("Pane"));
        paneElem.setAttribute(QStringLiteral("Class"), QLatin1String(pane->metaObject()->className()));
        KyPaneSettings settings;
        pane->saveSettings(settings);
        settings.toDOM(doc, paneElem);
        layout.appendChild(paneElem);
    }
    // Written beside and renamed over the old file, so that an interrupted save keeps the old layout.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return KY_UNABLE_TO_OPEN_FILE;
    const QByteArray bytes = doc.toString(1).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return KY_UNABLE_TO_OPEN_FILE;
    return 0;
}

unsigned int KyPaneMgr::restoreLayout(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KY_UNABLE_TO_OPEN_FILE;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return KY_FILE_FORMAT_INVALID;
    QDomElement root;
    for (QDomElement e = doc.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("KavStudioLayout")) {
            root = e;
            break;
        }
    }
    if (root.isNull())
        return 0;
    const QDomElement onTop = root.firstChildElement(QStringLiteral("AlwaysOnTop"));
    if (!onTop.isNull() && getMainWindow())
        getMainWindow()->setAlwaysOnTop(onTop.attribute(QStringLiteral("On")) == QLatin1String("yes"));
    const QDomElement layout = root.firstChildElement(QStringLiteral("Layout"));
    if (layout.isNull())
        return 0;
    clearAllGroups();
    // Settings first, so that each pane is in its stored state when it shows again.
    for (QDomElement e = layout.firstChildElement(QStringLiteral("Pane")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Pane"))) {
        KyPane* pane = findPane(e.attribute(QStringLiteral("Class")));
        if (!pane)
            continue;
        KyPaneSettings settings;
        settings.fromDOM(e);
        pane->restoreSettings(settings);
    }
    const QList<KyPaneGroup*> groups = paneGroupListIterator();
    int n = 0;
    for (QDomElement g = layout.firstChildElement(QStringLiteral("PaneGroup")); !g.isNull() && n < groups.size();
         g = g.nextSiblingElement(QStringLiteral("PaneGroup")), ++n) {
        KyPaneGroup* group = groups.at(n);
        KyPane* current = nullptr;
        for (QDomElement e = g.firstChildElement(QStringLiteral("Pane")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("Pane"))) {
            KyPane* pane = findPane(e.attribute(QStringLiteral("Class")));
            if (!pane)
                continue;
            pane->moveToGroup(group);
            if (e.attribute(QStringLiteral("Current")) == QLatin1String("yes"))
                current = pane;
        }
        if (current)
            showPane(current);
    }
    return 0;
}
