/*
 * Collects a shader's parameters in the order they are added and serves them by index. The
 * pointers handed out by getParameter are valid only as long as the description lives.
 */
#include "render/kyshaderdescription.h"

#include "render/kyshaderparameter.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <new>

struct KyShaderDescription::Private
{
    KyShaderType type = SurfaceShader;
    QList<KyShaderParameter*> parameters;
};

KyShaderDescription::KyShaderDescription(KyShaderType type)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->type = type;
}

KyShaderDescription::~KyShaderDescription()
{
    // Deletes once per entry, so a parameter must be added to one description, once.
    qDeleteAll(d->parameters);
}

void KyShaderDescription::addParameter(KyShaderParameter* parameter)
{
    // Nulls are dropped, so getParameter returns null for a bad index alone.
    if (parameter)
        d->parameters.append(parameter);
}

KyShaderDescription::KyShaderType KyShaderDescription::getType() const
{
    return d->type;
}

int KyShaderDescription::getTypeAsInt() const
{
    return int(d->type);
}

int KyShaderDescription::getNumParameters() const
{
    return int(d->parameters.size());
}

const KyShaderParameter* KyShaderDescription::getParameter(int index) const
{
    if (index < 0 || index >= d->parameters.size())
        return nullptr;
    return d->parameters.at(index);
}
