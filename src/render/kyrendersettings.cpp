/*
 * Keeps one pass's values in a private record: renderer and options are set at construction, while
 * the shadow flag and background start as false and black until their setters run.
 */
#include "render/kyrendersettings.h"

#include <QtCore/QString>

#include <new>

struct KyRenderSettings::Private
{
    // Both pointers are borrowed and not deleted here, so they must outlive their use through the
    // getters.
    KyRenderer* renderer = nullptr;
    const KyRenderOptions* options = nullptr;
    bool shadowPass = false;
    QColor backgroundColor = QColor(0, 0, 0);
};

KyRenderSettings::KyRenderSettings(KyRenderer* renderer, const KyRenderOptions* options)
    : d(new (std::nothrow) Private)
{
    // The nothrow new gives null on failure, which callers then receive as a thrown QString.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->renderer = renderer;
    d->options = options;
}

KyRenderSettings::~KyRenderSettings() = default;

void KyRenderSettings::setShadowPass(bool onOff)
{
    d->shadowPass = onOff;
}

void KyRenderSettings::setBackgroundColor(const QColor& color)
{
    d->backgroundColor = color;
}

KyRenderer* KyRenderSettings::renderEngine() const
{
    return d->renderer;
}

const KyRenderOptions* KyRenderSettings::renderOptions() const
{
    return d->options;
}

bool KyRenderSettings::isShadowPass() const
{
    return d->shadowPass;
}

QColor KyRenderSettings::backgroundColor() const
{
    return d->backgroundColor;
}
