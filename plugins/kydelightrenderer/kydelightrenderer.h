#pragma once

#include "ky3delightdll.h"

#include <QtCore/QList>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KyDelightProcess;
class QTimer;

// The renderer the plug-in adds to the render manager: it checks the free disk space, has the
// textures prepared, then renders each frame of a handler, a shadow pass for the lights that ask
// for a deep shadow map and the main pass, on the render thread. It can write the frame as a RIB
// file instead and collect that file's dependencies. It also makes the kit's textures and
// compiled shaders with the kit's tools, and describes compiled shaders.
class KyDelightRenderer : public Ky3DelightDll
{
    Q_OBJECT
public:
    // Free bytes of the folder that holds temporary files; replaced by the tests.
    using DiskSpaceQuery = std::function<quint64(const QString& path)>;

    KyDelightRenderer();
    ~KyDelightRenderer() override;

    bool doRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*> lights, QList<KyNode*> nodes,
                  const KyRenderOptions& options);
    // One entry a light, in list order: the map file of a light that is on and asks for a deep
    // shadow map, else empty.
    void renderShadowMaps(KyRenderHandler* handler, KyCamera* camera, const QList<KyLight*>& lights,
                          const QList<KyNode*>& nodes, QStringList& shadowMaps, const KyRenderOptions& options);
    // False only when the kit failed while rendering.
    bool renderFrame(KyRenderHandler* handler, KyCamera* camera, const QList<KyLight*>& lights,
                     const QList<KyNode*>& nodes, const KyRenderOptions& options);

    // On a kit thread: the message goes to the log, and errors also to the status line.
    static void delightErrorHandler(int code, int severity, char* message);
    static QString delightMessageText(int code, int severity, const char* message);

    // No slots themselves, so that scripts reach the base's forms beside them, and through them these.
    using KyRenderer::compileShader;
    using KyRenderer::customRender;
    using KyRenderer::render;
    bool render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options) override;
    bool customRender(KyRenderHandler* handler, KyCamera* camera, QList<KyLight*>& lights, QList<KyNode*>& nodes,
                      const KyRenderOptions& options) override;
    QString compileShader(const QString& shaderPath, QString& output) override;
    void setDiskSpaceQuery(DiskSpaceQuery query);
    int getRunningProcesses() const { return m_runningProcs; }
    int getPendingProcesses() const { return int(m_pendingProcs.size()); }

public slots:
    void prepareImage(const KyTexture* texture, const QString& file) override;
    KyShaderDescription* getShaderInfo(const QString& shaderPath) override;
    void killRender() override;
    QString getShaderExtension() override;
    bool isRendering() override;
    QString getName() override;
    KyNode* getCurrentNode() override;
    KyOptionsFrame* createOptionsFrame() override;

private slots:
    void delightProcessFinished(KyDelightProcess* process);
    void startPendingProc();
    void clearPendingProcs();

private:
    void collectRIB(const QString& ribFile);
    void deleteShadowMaps(const QStringList& shadowMaps, bool keep);

    bool m_rendering = false;
    KyNode* m_currentNode = nullptr;
    int m_runningProcs = 0;
    QQueue<KyDelightProcess*> m_pendingProcs;
    QTimer* m_startTimer = nullptr;
    DiskSpaceQuery m_diskSpace;
};
