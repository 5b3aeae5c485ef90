#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

Q_MOC_INCLUDE("render/kyrenderer.h")

class KyClassFactory;
class KyRenderOptions;
class KyRenderer;

// The renderers and the options of the next render.
class KYCORE_EXPORT KyRenderMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyRenderMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    KyRenderOptions* getRenderOptions() const;
    // The renderer the next render and the image preparation go to; null while none is chosen.
    KyRenderer* getActiveRenderer() const;
    void setActiveRenderer(KyRenderer* renderer);

signals:
    void rendererAdded(KyRenderer* renderer);
    void activeRendererChanged(KyRenderer* renderer);

private:
    KyRenderMgr();

    struct Private;
    std::unique_ptr<Private> d;
};
