#include "interface/kyhelpmgr.h"

#include "actions/kyaction.h"
#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyHelpMgr::Private
{
    struct Text
    {
        QString toolTip;
        QString statusTip;
        QString whatsThis;
        QString description;
    };
    QMap<QString, Text> texts;
};

KyHelpMgr::KyHelpMgr()
    : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("HelpMgr"));
    if (!kyApp)
        return;
    QDir resources(kyApp->getResourcesPath());
    const QStringList files = resources.entryList({QStringLiteral("*.ksh")}, QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
        readHelpFile(resources.filePath(file));
}

KyHelpMgr::~KyHelpMgr() = default;

void KyHelpMgr::readHelpFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    kyApp->log(QStringLiteral("Reading help file %1").arg(path));
    QDomDocument doc;
    doc.setContent(file.readAll());
    for (QDomElement block = doc.firstChildElement(QStringLiteral("KavStudioHelpMgr")); !block.isNull();
         block = block.nextSiblingElement(QStringLiteral("KavStudioHelpMgr"))) {
        for (QDomElement elem = block.firstChildElement(QStringLiteral("HelpText")); !elem.isNull();
             elem = elem.nextSiblingElement(QStringLiteral("HelpText"))) {
            const QString name = elem.attribute(QStringLiteral("Name"));
            if (name.isEmpty())
                continue;
            Private::Text text;
            text.description = elem.attribute(QStringLiteral("Description"));
            for (QDomElement child = elem.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("ToolTip"))
                    text.toolTip = child.text();
                else if (child.tagName() == QLatin1String("StatusTip"))
                    text.statusTip = child.text();
                else if (child.tagName() == QLatin1String("WhatsThis"))
                    text.whatsThis = child.text();
            }
            d->texts.insert(name, text);
        }
    }
}

bool KyHelpMgr::getTips(const QString& label, QString& toolTip, QString& statusTip) const
{
    const auto it = d->texts.constFind(label);
    if (it == d->texts.cend())
        return false;
    toolTip = it->toolTip;
    statusTip = it->statusTip;
    return true;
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
    QString status = statusTip.isEmpty() ? toolTip : statusTip;
    if (!status.isEmpty() && !desc.isEmpty())
        status = desc + QLatin1Char('\\') + status;
    if (!toolTip.isEmpty())
        widget->setToolTip(toolTip);
    if (!status.isEmpty())
        widget->setStatusTip(status);
    if (!whatsThis.isEmpty())
        widget->setWhatsThis(whatsThis);
}

void KyHelpMgr::setOnlineHelp(KyAction* action)
{
    if (!action)
        return;
    const auto it = d->texts.constFind(QString::fromLatin1(action->metaObject()->className()));
    if (it != d->texts.cend())
        setOnlineHelp(action, it->description, it->toolTip, it->whatsThis, it->statusTip);
}

void KyHelpMgr::setOnlineHelp(KyAction* action, const QString& desc, const QString& toolTip,
                              const QString& whatsThis, const QString& statusTip)
{
    if (!action)
        return;
    QString status = statusTip;
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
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
