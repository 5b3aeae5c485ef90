#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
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
