#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtWidgets/QProxyStyle>

#include <memory>

class KyAppSettingsMgr;

// The interface style, built from a style definition of the resources folder's "style" folder
// (name.style compiled, name.ksx source). A definition that cannot be loaded is replaced by the
// built-in default, so the style is usable in every case.
class KYCORE_EXPORT KyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    KyStyle(const QString& definitionName, KyAppSettingsMgr* settings);
    ~KyStyle() override;

    // The name of the built-in default definition.
    static QString defaultDefinitionName();
    // The file of the named definition in the resources folder's "style" folder: name.style, or
    // the name itself when it ends in ".style" or ".ksx". Empty for a name that could reach
    // outside that folder (a separator, "." or ".."), stored or given, so that no setting or
    // script can make the style read another file.
    static QString definitionFilePath(const QString& name);

    // The numbers of the node-kind icons among the custom pixmaps.
    enum CustomPixmap : unsigned int {
        SkeletonPixmap = 0xF000001A,
        BonePixmap = 0xF000001B,
        ObjectNodePixmap = 0xF000001C,
        NullNodePixmap = 0xF000001D,
        ViewCameraPixmap = 0xF000001E,
        CameraPixmap = 0xF000001F,
        PointLightPixmap = 0xF0000020,
        LightPixmap = 0xF0000021,
        SpotLightPixmap = 0xF0000022,
        WarpFieldPixmap = 0xF0000023,
        WarpFieldBasePixmap = 0xF0000024,
        WarpFieldZonePixmap = 0xF0000025
    };

    // The node-kind icons for their custom numbers; everything else from the base style.
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                           const QWidget* widget = nullptr) const override;
    // The custom metrics, counted from PM_CustomBase, come from the definition's table; one it
    // does not define is 0. Everything else from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    static constexpr int customPixelMetrics = 91;

    // The style's icon for an action class; null when the definition draws none for it.
    QIcon actionIcon(const QString& className) const;

public slots:
    // The definition actually loaded.
    QString getStyleDefinition() const;

signals:
    void interfaceColorsChanged();

private:
    bool loadStyleDefinition(const QString& name);

    struct Private;
    std::unique_ptr<Private> d;
};
