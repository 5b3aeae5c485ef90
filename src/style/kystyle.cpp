#include "style/kystyle.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleFactory>

struct KyStyle::Private
{
    KyAppSettingsMgr* settings = nullptr;
    QString definition;
    QByteArray definitionData;
    int metrics[KyStyle::customPixelMetrics] = {};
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

QIcon KyStyle::actionIcon(const QString&) const
{
    // The definitions read so far hold no icon tables, so no class has a style icon yet.
    return QIcon();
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

QPixmap KyStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option, const QWidget* widget) const
{
    // Plain marks, one colour and letter per node kind, until a style definition draws its own.
    struct Mark {
        QRgb color;
        char letter;
    };
    static const Mark marks[] = {
        {0xFF8A6D3B, 'K'}, {0xFFB08850, 'B'}, {0xFF4F7FBF, 'O'}, {0xFF8C8C8C, 'N'}, {0xFF3F9F5F, 'V'},
        {0xFF2F7F4F, 'C'}, {0xFFD0B020, 'P'}, {0xFFE0C040, 'L'}, {0xFFC09010, 'S'},
        {0xFFC03030, 'W'}, {0xFFB06060, 'B'}, {0xFFD08080, 'Z'},
    };
    const unsigned int number = static_cast<unsigned int>(standardPixmap);
    if (number < SkeletonPixmap || number > WarpFieldZonePixmap)
        return QProxyStyle::standardPixmap(standardPixmap, option, widget);
    const Mark& mark = marks[number - SkeletonPixmap];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(mark.color));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QLatin1Char(mark.letter)));
    return pixmap;
}

int KyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(metric);
    const unsigned int base = static_cast<unsigned int>(PM_CustomBase);
    if (number < base)
        return QProxyStyle::pixelMetric(metric, option, widget);
    if (number - base >= unsigned(customPixelMetrics)) {
        qWarning("Index out of range in KyStyle::pixelMetric()");
        return 0;
    }
    return d->metrics[number - base];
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
