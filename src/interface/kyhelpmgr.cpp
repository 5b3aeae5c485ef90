/*
 * Loads the help files of the resources folder into two name-sorted tables at construction and
 * answers look-ups from them. getTips tells the caller when a name is missing, while the other
 * text getters give empty strings for it. setOnlineHelp finds a whole record and hands it to the
 * overload that attaches the texts to a widget or an action. A failed allocation is thrown as a
 * QString, so a handler has to catch that type.
 */
#include "interface/kyhelpmgr.h"

#include "actions/kyaction.h"
#include "base/kyapp.h"
#include "interface/kyhelpfilereader.h"
#include "interface/kytooltipgroup.h"
#include "interface/kywhatsthis.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QWidget>

#include <iterator>
#include <new>

struct KyHelpMgr::Private
{
    KyHelpFileReader::TextTable texts;
    KyHelpFileReader::CollectionTable collections;
    KyToolTipGroup* toolTips = nullptr;

    // Collection which in name order; null outside the table.
    const KyHelpFileReader::Collection* collection(int which, QString* name = nullptr) const
    {
        if (which < 0 || which >= collections.size())
            return nullptr;
        // Map iterators are not random access, so this walks which steps in key order: with the
        // keys "Tools" and "Basics", 0 gives "Basics" and 1 gives "Tools".
        const auto it = std::next(collections.cbegin(), which);
        if (name)
            *name = it.key();
        // Points into the table, so it is good only while that entry stays there.
        return &it.value();
    }
};

KyHelpMgr::KyHelpMgr()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("HelpMgr"));
    d->toolTips = new (std::nothrow) KyToolTipGroup(this);
    if (!d->toolTips)
        throw QStringLiteral("Out of Memory");
    // The status text is announced as soon as the pointer enters a widget.
    d->toolTips->setDelay(false);
    // The folder's path comes from the application object and readHelpFile logs through it, so
    // without one the tables stay empty.
    if (!kyApp)
        return;
    QDir resources(kyApp->getResourcesPath());
    // The order decides which file wins: if a.ksh and B.ksh define the same name, B.ksh is read
    // second and its record replaces the other.
    const QStringList files = resources.entryList({QStringLiteral("*.ksh")}, QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
        readHelpFile(resources.filePath(file));
}

// Defined here because unique_ptr needs the complete Private to delete it.
KyHelpMgr::~KyHelpMgr() = default;

void KyHelpMgr::readHelpFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened is passed over before the log entry, and the constructor goes on
    // with the next one.
    if (!file.open(QIODevice::ReadOnly))
        return;
    kyApp->log(QStringLiteral("Reading help file %1").arg(path));
    // Parse errors are not reported: the file gives what was read before them.
    KyHelpFileReader(d->texts, d->collections).read(file.readAll());
}

bool KyHelpMgr::getTips(const QString& label, QString& toolTip, QString& statusTip) const
{
    const auto it = d->texts.constFind(label);
    // Tells a missing entry from an empty one: an entry with empty texts returns true and
    // overwrites both arguments.
    if (it == d->texts.cend())
        return false;
    toolTip = it->toolTip;
    statusTip = it->statusTip;
    return true;
}

QString KyHelpMgr::getDescription(const QString& label) const
{
    // value() gives a default record for an unknown label, so the result is empty and nothing is
    // added to the table.
    return d->texts.value(label).description;
}

QString KyHelpMgr::getToolTip(const QString& label) const
{
    return d->texts.value(label).toolTip;
}

QString KyHelpMgr::getStatusTip(const QString& label) const
{
    return d->texts.value(label).statusTip;
}

QString KyHelpMgr::getHelpString(const QString& label) const
{
    return d->texts.value(label).whatsThis;
}

int KyHelpMgr::getNumHelpCollections() const
{
    return int(d->collections.size());
}

QString KyHelpMgr::getHelpCollection(int which) const
{
    QString name;
    // An index outside the table leaves name untouched, and so still empty.
    d->collection(which, &name);
    return name;
}

QString KyHelpMgr::getNavPage(int which) const
{
    const KyHelpFileReader::Collection* collection = d->collection(which);
    return collection ? collection->navigationPage : QString();
}

QString KyHelpMgr::getHomePage(int which) const
{
    const KyHelpFileReader::Collection* collection = d->collection(which);
    return collection ? collection->homePage : QString();
}

QString KyHelpMgr::getNavPage(const QString& collection) const
{
    return d->collections.value(collection).navigationPage;
}

QString KyHelpMgr::getHomePage(const QString& collection) const
{
    return d->collections.value(collection).homePage;
}

void KyHelpMgr::getHelpCollection(const QString& name, QString& navPage, QString& homePage) const
{
    const KyHelpFileReader::Collection collection = d->collections.value(name);
    navPage = collection.navigationPage;
    homePage = collection.homePage;
}

QString KyHelpMgr::getHelpCollection(int which, QString& navPage, QString& homePage) const
{
    QString name;
    const KyHelpFileReader::Collection* collection = d->collection(which, &name);
    // Both pages are assigned even without a collection, so that no earlier text of the caller's
    // survives.
    navPage = collection ? collection->navigationPage : QString();
    homePage = collection ? collection->homePage : QString();
    return name;
}

KyToolTipGroup* KyHelpMgr::toolTipGroup() const
{
    return d->toolTips;
}

void KyHelpMgr::setOnlineHelp(QWidget* widget)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    // The object name has to be set before this call; a widget without an entry under it keeps its
    // present texts.
    const auto it = d->texts.constFind(widget->objectName());
    if (it != d->texts.cend())
        setOnlineHelp(widget, it->description, it->toolTip, it->whatsThis, it->statusTip);
}

void KyHelpMgr::setOnlineHelp(QWidget* widget, const QString& desc, const QString& toolTip,
                              const QString& whatsThis, const QString& statusTip)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    // With the description "Save", the tool tip "Saves the scene" and no status tip, the tool tip
    // stands in and the status becomes "Save\Saves the scene".
    QString status = statusTip.isEmpty() ? toolTip : statusTip;
    // The title before the backslash, the text after it.
    if (!status.isEmpty() && !desc.isEmpty())
        status = desc + QLatin1Char('\\') + status;
    // A description alone sets neither tip. A status tip without a tool tip still sets both, which
    // empties a tool tip the widget had before.
    if (!toolTip.isEmpty() || !status.isEmpty()) {
        widget->setToolTip(toolTip);
        widget->setStatusTip(status);
    }
    if (whatsThis.isEmpty())
        return;
    // Changes the text of a help object the widget already has, so that repeated calls don't add a
    // second one.
    if (KyWhatsThis* existing = KyWhatsThis::find(widget))
        existing->setText(whatsThis);
    else if (!new (std::nothrow) KyWhatsThis(widget, whatsThis))
        throw QStringLiteral("Out of Memory");
}

void KyHelpMgr::setOnlineHelp(KyAction* action)
{
    if (!action) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    // metaObject() is virtual, so this is the most derived class that has its own Q_OBJECT.
    // Actions of one class therefore share one entry.
    const auto it = d->texts.constFind(QString::fromLatin1(action->metaObject()->className()));
    if (it != d->texts.cend())
        setOnlineHelp(action, it->description, it->toolTip, it->whatsThis, it->statusTip);
}

void KyHelpMgr::setOnlineHelp(KyAction* action, const QString& desc, const QString& toolTip,
                              const QString& whatsThis, const QString& statusTip)
{
    if (!action) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    QString status = statusTip;
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    // The tool tip stands in for a missing status tip, as for widgets, but here an empty tool tip
    // leaves the action's own in place.
    if (status.isEmpty())
        status = toolTip;
    if (!status.isEmpty()) {
        if (!desc.isEmpty())
            status = desc + QLatin1Char('\\') + status;
        action->setStatusTip(status);
    }
    if (!whatsThis.isEmpty())
        action->setWhatsThis(whatsThis);
}
