/*
 * Lets a test drive the wrapper's protected calls directly and step in where a context or a world
 * block is closed. The two closing calls look for a function set by the test and otherwise go on
 * to the wrapper. The remaining overrides give fixed answers, so no render starts through render
 * or customRender.
 */
#pragma once

#include "ky3delightdll.h"

#include <QtCore/QString>

#include <functional>

// A renderer over the wrapper with the renderer's own operations answered plainly, its protected
// calls open to the tests, and the closing of the world block replaceable: worldEnd, when set,
// runs (on the render thread) instead of the kit's.
class KyDelightTestRenderer : public Ky3DelightDll
{
public:
    using Ky3DelightDll::KiBegin;
    using Ky3DelightDll::KiClipping;
    using Ky3DelightDll::KiColorSamples;
    using Ky3DelightDll::KiCropWindow;
    using Ky3DelightDll::KiDepthOfField;
    using Ky3DelightDll::KiDisplayV;
    using Ky3DelightDll::KiErrorHandler;
    using Ky3DelightDll::KiExposure;
    using Ky3DelightDll::KiFormat;
    using Ky3DelightDll::KiFrameAspectRatio;
    using Ky3DelightDll::KiFrameBegin;
    using Ky3DelightDll::KiFrameEnd;
    using Ky3DelightDll::KiHiderV;
    using Ky3DelightDll::KiOptionV;
    using Ky3DelightDll::KiPixelFilter;
    using Ky3DelightDll::KiPixelSamples;
    using Ky3DelightDll::KiPixelVariance;
    using Ky3DelightDll::KiProjectionV;
    using Ky3DelightDll::KiQuantize;
    using Ky3DelightDll::KiRelativeDetail;
    using Ky3DelightDll::KiScreenWindow;
    using Ky3DelightDll::KiShutter;

    // Set it before the block is closed. A replacement that still wants the kit's call must name
    // Ky3DelightDll::KiWorldEnd, since a plain KiWorldEnd on this object would come back here and
    // recurse without end.
    std::function<void()> worldEnd;
    // Replaces the closing of the whole context in the same way; the kit's context stays open
    // unless the function closes it.
    std::function<void()> end;

    void KiWorldEnd() override
    {
        if (worldEnd)
            worldEnd();
        else
            Ky3DelightDll::KiWorldEnd();
    }
    void KiEnd() override
    {
        if (end)
            end();
        else
            Ky3DelightDll::KiEnd();
    }

    KyOptionsFrame* createOptionsFrame() override { return nullptr; }
    // False without touching the handler, so a test that expects buckets has to describe its scene
    // through the Ki calls.
    bool render(KyRenderHandler*, KyCamera*, const KyRenderOptions&) override { return false; }
    bool customRender(KyRenderHandler*, KyCamera*, QList<KyLight*>&, QList<KyNode*>&,
                      const KyRenderOptions&) override
    {
        return false;
    }
    QString compileShader(const QString&, QString&) override { return QString(); }
    KyShaderDescription* getShaderInfo(const QString&) override { return nullptr; }
    void killRender() override {}
    QString getShaderExtension() override { return QStringLiteral("sdl"); }
    bool isRendering() override { return false; }
    QString getName() override { return QStringLiteral("test"); }
    KyNode* getCurrentNode() override { return nullptr; }
};
