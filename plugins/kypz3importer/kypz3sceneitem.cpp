#include "kypz3sceneitem.h"

#include "render/kymaterial.h"

KyTSharedPointer<KyMaterial> KyPz3SceneItem::findMaterial(const QString& name) const
{
    for (int i = 0; i < materials.count(); ++i) {
        KyMaterial* material = materials[i];
        if (material && material->objectName() == name)
            return material;
    }
    if (name == QLatin1String("Preview"))
        return findMaterial(QStringLiteral("default"));
    return nullptr;
}
