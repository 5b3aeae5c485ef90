#include "interface/kyhelpmgr.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>
#include <QtXml/QDomDocument>

#include <new>

namespace {

struct KyHelpText
{
    QString toolTip;
    QString statusTip;
    QString whatsThis;
    QString description;
};

} // namespace

struct KyHelpMgr::Private
{
    QMap<QString, KyHelpText> texts;
};

KyHelpMgr::KyHelpMgr()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("HelpMgr"));
    if (kyApp)
        readHelpFiles(kyApp->getResourcesPath());
}

KyHelpMgr::~KyHelpMgr() = default;

void KyHelpMgr::readHelpFiles(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.ksh")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QDomDocument document;
        if (!document.setContent(&file))
            continue;
        for (QDomElement block = document.firstChildElement(QStringLiteral("KavStudioHelpMgr")); !block.isNull();
             block = block.nextSiblingElement(QStringLiteral("KavStudioHelpMgr"))) {
            for (QDomElement entry = block.firstChildElement(QStringLiteral("HelpText")); !entry.isNull();
                 entry = entry.nextSiblingElement(QStringLiteral("HelpText"))) {
                const QString key = entry.attribute(QStringLiteral("Name"));
                if (key.isEmpty())
                    continue;
                KyHelpText text;
                text.description = entry.attribute(QStringLiteral("Description"));
                for (QDomElement part = entry.firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
                    if (part.tagName() == QLatin1String("ToolTip"))
                        text.toolTip = part.text();
                    else if (part.tagName() == QLatin1String("StatusTip"))
                        text.statusTip = part.text();
                    else if (part.tagName() == QLatin1String("WhatsThis"))
                        text.whatsThis = part.text();
                }
                d->texts.insert(key, text);
            }
        }
    }
}

QString KyHelpMgr::getDescription(const QString& label) const
{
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

void KyHelpMgr::setOnlineHelp(QWidget* widget)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    const auto entry = d->texts.constFind(widget->objectName());
    if (entry == d->texts.constEnd())
        return;
    setOnlineHelp(widget, entry->description, entry->toolTip, entry->whatsThis, entry->statusTip);
}

void KyHelpMgr::setOnlineHelp(QWidget* widget, const QString&, const QString& tooltip, const QString& whatsthis,
                              const QString& statustip)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyHelpMgr::setOnlineHelp()");
        return;
    }
    widget->setToolTip(tooltip);
    widget->setWhatsThis(whatsthis);
    widget->setStatusTip(statustip);
}
