// The plug-in library: its description, one factory for each importer, and the two entry points
// that the core's plug-in loader resolves by name.
#include "kyobjimporter.h"
#include "kypz3importer.h"

#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytpluginclassfactory.h"

#define KY_PZ3_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class KyPz3PluginDescription : public KyPlugin
{
public:
    KyPz3PluginDescription()
        : KyPlugin(QStringLiteral("Poser Importers"), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio"));
        setVersion(0x01030100);
        setDescription(QStringLiteral(
            "Provides the ability to import Poser format assets (pz3, pz2, cr2, lt2, cm2, pp2, fc2, hd2, "
            "hr2 - and thier compressed counterparts). Additionally provides the ability import the ascii "
            "Wavefront Object (.obj) format.<br><br>When used by the Poser importer, the OBJ importer "
            "provides no options. When executed normally, the OBJ importer provides options for adjusting "
            "scale, swapping the orientation of the Y and Z axes (to compenstate for applications that "
            "assume the +Z axis is up), and reading (or not) group/UV/material/material library "
            "statements. Normals are ignored, as KAV Studio dynamically calculates them. Vertex "
            "statements are always read. In the material library file (.mtl), map paths are supported as "
            "relative as well as absolute paths (paths with spaces should be enclosed by quotes)."
            "<br><br>OBJ supported keywords:<br>v, vt, g, f, usemtl, mtllib<br><br>MTL supported "
            "keywords:<br>newmtl, Ni, Ns, Ka, Kd, Ks, Km, Tr, d, map_Ka, map_Kd, map_Ks, map_bump, "
            "map_D, map_refl"));
    }
};

// Neither importer can be made by a script with arguments.
class KyPZ3ImporterFactory : public KyTPluginClassFactory<KyPZ3Importer>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

class KyObjImporterFactory : public KyTPluginClassFactory<KyObjImporter>
{
public:
    using KyTPluginClassFactory::KyTPluginClassFactory;
};

// Initialised in this order within the one source: the description, then each factory after its
// identifier, each adding itself to the description.
KyPz3PluginDescription kyPz3Plugin;
const KyGUID kyPz3ImporterId = KyGUID::fromString(QStringLiteral("532A7500-9953-4382-AD93-44DF0FC0BA55"));
const KyPZ3ImporterFactory kyPz3ImporterFactory(kyPz3ImporterId, kyPz3Plugin);
const KyGUID kyObjImporterId = KyGUID::fromString(QStringLiteral("A1F0724F-A554-4544-8767-B107CC3C78F6"));
const KyObjImporterFactory kyObjImporterFactory(kyObjImporterId, kyPz3Plugin);

} // namespace

KY_PZ3_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_PZ3_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyPz3Plugin;
}
