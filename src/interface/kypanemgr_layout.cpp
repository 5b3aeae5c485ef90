// The layout file of the pane manager: every interface layout, the active one, and the window
// states that go with them.
#include "interface/kypanemgr.h"

#include "base/kyerrorcodes.h"
#include "base/kyreplacefile.h"
#include "base/kyxmlfragments.h"
#include "interface/kymainwindow.h"
#include "interface/kypanelayout.h"

#include <QtCore/QFile>
#include <QtXml/QDomDocument>

namespace {

// The order in which an element's attributes stand in the file. The document model keeps no
// order of its own, and people compare and merge shared layout files as text.
QStringList kyAttributeOrder(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("View"))
        return {QStringLiteral("Index"),     QStringLiteral("Camera"),      QStringLiteral("MinimizeBar"),
                QStringLiteral("ShowViewBar"), QStringLiteral("ShowNavBar"), QStringLiteral("ShowAxes"),
                QStringLiteral("DockToolbar"), QStringLiteral("ShowAspect"), QStringLiteral("BarLocation"),
                QStringLiteral("FloorStyle"),  QStringLiteral("ShadeStyle"), QStringLiteral("BGColor")};
    if (tag == QLatin1String("ViewportRatios"))
        return {QStringLiteral("H0"), QStringLiteral("H1"), QStringLiteral("H2"),
                QStringLiteral("V0"), QStringLiteral("V1"), QStringLiteral("V2")};
    if (tag == QLatin1String("PaneGroup")) {
        // Auto-hiding is tested before the location, so a group with AutoHidden "yes" and Location
        // "Undocked" gets this list and not the one for undocked groups below.
        if (element.attribute(QStringLiteral("AutoHidden")) == QLatin1String("yes"))
            return {QStringLiteral("AutoHidden"), QStringLiteral("Location"),      QStringLiteral("Width"),
                    QStringLiteral("Height"),     QStringLiteral("Column"),        QStringLiteral("AutoHideIndex"),
                    QStringLiteral("ColumnDimension")};
        if (element.attribute(QStringLiteral("Location")) == QLatin1String("Undocked"))
            return {QStringLiteral("AutoHidden"), QStringLiteral("Location"), QStringLiteral("Left"),
                    QStringLiteral("Top"),        QStringLiteral("Width"),    QStringLiteral("Height")};
        return {QStringLiteral("AutoHidden"),     QStringLiteral("Location"),       QStringLiteral("Column"),
                QStringLiteral("Index"),          QStringLiteral("PreferredDepth"), QStringLiteral("MinimizeColumn"),
                QStringLiteral("PreferredLength")};
    }
    // Every tag not handled above shares this list, ActiveLayout with its Name among them.
    return {QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Index"), QStringLiteral("Location"),
            QStringLiteral("Current"), QStringLiteral("Key"), QStringLiteral("Type")};
}

} // namespace

// Builds the whole document in memory and only then replaces the file. The result is 0 on success
// and KY_UNABLE_TO_OPEN_FILE when the replacement fails.
unsigned int KyPaneMgr::saveLayout(const QString& path)
{
    if (KyPaneLayout* active = getActiveLayout())
        active->memorize(getMainWindow());
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KavStudioLayout"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("1.0.0.0"));
    doc.appendChild(root);
    QDomElement bar = doc.createElement(QStringLiteral("ActivityBar"));
    bar.setAttribute(QStringLiteral("Enabled"), isActivityBarEnabled() ? QStringLiteral("On") : QStringLiteral("Off"));
    root.appendChild(bar);
    if (const KyPaneLayout* active = getActiveLayout()) {
        QDomElement name = doc.createElement(QStringLiteral("ActiveLayout"));
        name.setAttribute(QStringLiteral("Name"), active->label());
        root.appendChild(name);
    }
    QDomElement onTop = doc.createElement(QStringLiteral("AlwaysOnTop"));
    const bool alwaysOnTop = getMainWindow() && getMainWindow()->isAlwaysOnTop();
    onTop.setAttribute(QStringLiteral("On"), alwaysOnTop ? QStringLiteral("yes") : QStringLiteral("no"));
    root.appendChild(onTop);
    // Layouts are written in index order, and restoreLayout collects them in document order.
    for (int i = 0; i < getNumLayouts(); ++i)
        getLayout(i)->toDOM(doc, root);
    // Written beside and renamed over the old file, so that an interrupted save keeps every layout.
    return kyReplaceFile(path, KyXmlFragments::orderedText(doc, kyAttributeOrder)) ? 0 : KY_UNABLE_TO_OPEN_FILE;
}

// Works in two stages: until a KavStudioLayout root is found, every return leaves the manager's
// layouts as they were; after that they are replaced and the settings applied. A file that can't
// be opened and one that doesn't parse give different codes.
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
    // These values stand when the file has no such element: the bar on, the window not kept on
    // top, no active name.
    bool barEnabled = true;
    bool alwaysOnTop = false;
    QString activeName;
    removeAllLayouts();
    // The loop only gathers layouts and settings, and they are applied after it, so the order of
    // the elements in the file doesn't decide whether the active layout is found.
    QList<KyPaneLayout*> read;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // The two switches treat odd values differently: anything but "Off", a missing attribute
        // included, leaves the bar enabled, while only an exact "yes" puts the window on top.
        const QString tag = e.tagName();
        if (tag == QLatin1String("Layout"))
            read.append(new KyPaneLayout(e));
        else if (tag == QLatin1String("ActivityBar"))
            barEnabled = e.attribute(QStringLiteral("Enabled")) != QLatin1String("Off");
        else if (tag == QLatin1String("ActiveLayout"))
            activeName = e.attribute(QStringLiteral("Name"));
        else if (tag == QLatin1String("AlwaysOnTop"))
            alwaysOnTop = e.attribute(QStringLiteral("On")) == QLatin1String("yes");
    }
    // The layouts must be in the manager before findLayout can look one up by name.
    appendReadLayouts(read);
    // The name is null when the ActiveLayout element or its Name attribute is absent. No name, or
    // one that findLayout doesn't know, leads to setActiveLayout(0).
    KyPaneLayout* active = activeName.isNull() ? nullptr : findLayout(activeName);
    if (active)
        setActiveLayout(active);
    else
        setActiveLayout(0);
    if (getMainWindow())
        getMainWindow()->setAlwaysOnTop(alwaysOnTop);
    enableActivityBar(barEnabled);
    return 0;
}
