#pragma once

#include "kyscenepresetfilter.h"

// Saves the scene's cameras, all or the selected ones, as a "Camera Preset" that replaces
// cameras of the scene it runs in by the saved ones.
class KyCameraFilter : public KyScenePresetFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCameraFilter();
    ~KyCameraFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;

    static Shared& getShared();
    static const Kind& getKind();

protected:
    int sceneCount() const override;
    QList<KyElement*> sceneItems(bool all) const override;
    QString emptySceneText() const override;
};
