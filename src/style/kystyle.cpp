#include "style/kystyle.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QStyleFactory>

struct KyStyle::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QString definition;
    QByteArray definitionData;
};

KyStyle::KyStyle(const QString& definitionName, KyAppSettingsMgr* settings)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Style"));
    d->settings = settings;
    if (!loadStyleDefinition(definitionName)) {
        qWarning("Failed to load style definition file \"%s\". Loading default style...",
                 definitionName.toLocal8Bit().constData());
        d->definition = defaultDefinitionName();
        d->definitionData.clear();
    }
}

KyStyle::~KyStyle() = default;

QString KyStyle::defaultDefinitionName()
{
    return QStringLiteral("Nouveau");
}

QString KyStyle::getStyleDefinition() const
{
    return d->definition;
}

QString KyStyle::definitionFilePath(const QString& name)
{
    if (name.isEmpty() || !kyApp)
        return QString();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    const QString folder = kyApp->getResourcesPath() + QStringLiteral("/style");
    QString path = folder + QLatin1Char('/') + name;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != QLatin1String("ksx") && extension != QLatin1String("style"))
        path += QStringLiteral(".style");
    return KyFileIO::isInsideFolder(path, folder) ? path : QString();
}

bool KyStyle::loadStyleDefinition(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (name == d->definition)
        return true;
    const QString path = definitionFilePath(name);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    d->definitionData = file.readAll();
    d->definition = name;
    return true;
}
