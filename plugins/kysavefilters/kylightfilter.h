#pragma once

#include "kyscenepresetfilter.h"

// Saves the scene's lights, all or the selected ones, as a "Light Preset". A shader light is
// saved with its definition file and type, which the preset needs to make it again.
class KyLightFilter : public KyScenePresetFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyLightFilter();
    ~KyLightFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;

    static Shared& getShared();
    static const Kind& getKind();
    // The script's name of a shader light's type.
    static QString typeWord(int lightType);

protected:
    int sceneCount() const override;
    QList<KyElement*> sceneItems(bool all) const override;
    QString emptySceneText() const override;
    QString ownCreation(const QString& className, bool asCase) const override;
    bool writesReport(const QStringList& classNames) const override;
    QString entryPrelude(const KyElement* element) const override;
    QStringList propertyPrelude(const KyProperty* property) const override;
};
