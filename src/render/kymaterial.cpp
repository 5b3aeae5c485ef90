#include "render/kymaterial.h"

#include "properties/kytpropertyhelpers.h"
#include "render/kytexture.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmap.h"

struct KyMaterial::Private
{
    bool selected = false;
    // Not owned: a shape tells the material before it lets go of it.
    QList<KyShape*> shapes;
    QStringList uvSetNames;
};

KyMaterial::KyMaterial() : d(kyPropertyNew<Private>()) {}

KyMaterial::~KyMaterial() = default;

QColor KyMaterial::getDiffuseColor() const
{
    return QColor(Qt::white);
}

double KyMaterial::getBaseOpacity() const
{
    return 1.0;
}

int KyMaterial::getNumUVMaps() const
{
    return 0;
}

bool KyMaterial::isOpaque() const
{
    return getBaseOpacity() >= 1.0;
}

void KyMaterial::setRender(const KyRenderSettings&) {}

void KyMaterial::unsetRender(const KyRenderSettings&) {}

void KyMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>&) const {}

void KyMaterial::select(bool onOff)
{
    if (d->selected == onOff)
        return;
    d->selected = onOff;
    emit selectionStateChanged(this, onOff);
}

bool KyMaterial::isSelected() const
{
    return d->selected;
}

int KyMaterial::getNumShapes() const
{
    return int(d->shapes.size());
}

KyShape* KyMaterial::getShape(int which) const
{
    if (which < 0 || which >= d->shapes.size()) {
        qWarning("Index out of range in KyMaterial::getShape()");
        return nullptr;
    }
    return d->shapes.at(which);
}

QStringList KyMaterial::getUVSetNames() const
{
    return d->uvSetNames;
}

void KyMaterial::updateUVList()
{
    QStringList names;
    for (const KyShape* shape : std::as_const(d->shapes)) {
        const KyGeometry* geom = shape->getGeometry();
        if (!geom)
            continue;
        for (int i = 0; i < geom->getNumUVSets(); ++i) {
            const KyVertexMap* set = geom->getUVSet(i);
            if (set && !names.contains(set->getLabel()))
                names << set->getLabel();
        }
    }
    d->uvSetNames = names;
}

void KyMaterial::addedTo(KyShape* shape)
{
    d->shapes.append(shape);
    connect(shape, &KyShape::geomChanged, this, &KyMaterial::updateUVList);
    updateUVList();
}

void KyMaterial::removedFrom(KyShape* shape)
{
    d->shapes.removeOne(shape);
    disconnect(shape, nullptr, this, nullptr);
    updateUVList();
}
