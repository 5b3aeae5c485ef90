#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QColor>

#include <memory>

class KyRenderOptions;
class KyRenderer;

// What a renderer tells the scene elements it asks to describe themselves during one pass: which
// renderer, which options, whether the pass renders a shadow map, and the background colour. It is
// handed on by reference and never copied.
class KYCORE_EXPORT KyRenderSettings
{
public:
    KyRenderSettings(KyRenderer* renderer, const KyRenderOptions* options);
    ~KyRenderSettings();
    KyRenderSettings(const KyRenderSettings&) = delete;
    KyRenderSettings& operator=(const KyRenderSettings&) = delete;

    void setShadowPass(bool onOff);
    void setBackgroundColor(const QColor& color);
    KyRenderer* renderEngine() const;
    const KyRenderOptions* renderOptions() const;
    bool isShadowPass() const;
    QColor backgroundColor() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
