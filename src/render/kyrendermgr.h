#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("render/kyrenderer.h")
Q_MOC_INCLUDE("render/kyrenderoptions.h")

class KyClassFactory;
class KyRenderOptions;
class KyRenderer;

// The application's one render manager: the renderers that plug-ins registered, the active one,
// the render options, and the temporary file of the last render shown in a viewport or a window.
// doRender is the one entry of every render; it runs on the GUI thread and returns when the render
// is over, and it refuses to start while a render of any kind runs.
class KYCORE_EXPORT KyRenderMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyRenderMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists;
    // each gives the manager one renderer, made at once or when the manager is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    QListIterator<KyRenderer*> rendererIterator() const;

    // The milliseconds the total rendering time is measured with; an empty function puts the
    // steady clock back.
    void setClock(std::function<qint64()> clock);

public slots:
    // Null renders with the manager's own options.
    bool doRender(KyRenderOptions* opt = nullptr);
    void setActiveRenderer(KyRenderer* renderer);
    void showRenderDialog();
    int getNumRenderers() const;
    KyRenderer* getRenderer(int which) const;
    QObjectList getRendererList() const;
    // The first renderer of exactly that class name.
    KyRenderer* findRenderer(const QString& className) const;
    KyRenderer* getActiveRenderer() const;
    bool hasRender() const;
    QString getLastSavedRenderPath() const;
    // Asks where to save the last render; its temporary path when saved, empty otherwise.
    QString saveLastRender();
    KyRenderOptions* getRenderOptions() const;

signals:
    void rendererAdded(KyRenderer* renderer);
    void activeRendererChanged(KyRenderer* renderer);
    void renderStarting();
    void renderFinished(bool succeeded);
    void hasRenderChanged(bool state);

private:
    KyRenderMgr();

    void addRenderer(KyRenderer* renderer);
    void doHardRenderWarning();
    bool doRenderOverwriteWarning(const QString& filename);
    bool render(KyRenderOptions* opt);

    struct Private;
    std::unique_ptr<Private> d;
};
