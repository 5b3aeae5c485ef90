// The application object's plug-in parts: loading the libraries of the home folder's "plugins",
// the plug-ins' start-up and shutdown calls, the routing of every class factory to the manager
// that uses it, and the forwarders of the core factory list.
#include "base/kyapp.h"
#include "base/kyapp_p.h"

#include "actions/kyactionmgr.h"
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyplugin.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kysavefiltermgr.h"
#include "interface/kypanemgr.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "render/kyrendermgr.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

namespace {

// One row of a routing table: a class that inherits any name in bases belongs to the manager
// behind addClass. Tying the two together in data lets a manager gain a base class without a
// change to the routing code.
struct KyAppPluginRoute
{
    // Must end with a null pointer, since the routing loop has no count and stops only there.
    const char* const* bases;
    // A plain function pointer, so each manager's addClass has to be static; routing needs no
    // manager object in hand.
    void (*addClass)(const KyClassFactory*);
};

const char* const kyAppPluginImporterBases[] = {"KyImporter", nullptr};
const char* const kyAppPluginExporterBases[] = {"KyExporter", nullptr};
// These six bases share one manager, so a class that inherits several of them is still handed over
// once.
const char* const kyAppPluginImageBases[] = {"KyImageImporter", "KyImageExporter", "KyImageLayer",
                                             "KyImageBlend",    "KyImageManip",    "KyTexturePicker",
                                             nullptr};
const char* const kyAppPluginMultiMediaBases[] = {"KyVideoExporter", "KyAudioImporter", nullptr};
const char* const kyAppPluginSaveFilterBases[] = {"KySaveFilter", nullptr};
const char* const kyAppPluginRendererBases[] = {"KyRenderer", nullptr};
const char* const kyAppPluginViewportBases[] = {"KyView", "KyViewTool", "KyUserDrawStyle", nullptr};
const char* const kyAppPluginPaneBases[] = {"KyPane", nullptr};
const char* const kyAppPluginActionBases[] = {"KyAction", nullptr};

// Each group hands a factory to the first row whose bases its class inherits.
const KyAppPluginRoute kyAppPluginModelRoutes[] = {
    {kyAppPluginImporterBases, &KyImportMgr::addClass},
    {kyAppPluginExporterBases, &KyExportMgr::addClass},
    {kyAppPluginImageBases, &KyImageMgr::addClass},
    {kyAppPluginMultiMediaBases, &KyMultiMediaMgr::addClass},
    {kyAppPluginSaveFilterBases, &KySaveFilterMgr::addClass},
    {kyAppPluginRendererBases, &KyRenderMgr::addClass},
};
// Kept apart from the model routes because these apply only with an interface. A factory is tried
// against both groups, so a class with a base in each would reach two managers.
const KyAppPluginRoute kyAppPluginInterfaceRoutes[] = {
    {kyAppPluginViewportBases, &KyViewportMgr::addClass},
    {kyAppPluginPaneBases, &KyPaneMgr::addClass},
    {kyAppPluginActionBases, &KyActionMgr::addClass},
};

// N is deduced from the table, so rows can be added freely, but their order matters: a class
// inheriting both KyImporter and KyExporter goes to KyImportMgr alone, whose row comes first. A
// factory that matches no row is left alone without a message.
template <size_t N>
void kyAppPluginRoute(const KyClassFactory* factory, const KyAppPluginRoute (&routes)[N])
{
    for (const KyAppPluginRoute& route : routes) {
        for (const char* const* base = route.bases; *base; ++base) {
            if (factory->inherits(*base)) {
                route.addClass(factory);
                return;
            }
        }
    }
}

} // namespace

const KyClassFactory* KyApp::findClassFactory(const QString& className)
{
    return KyCoreFactories::findClassFactory(className);
}

const KyClassFactory* KyApp::findClassFactory(const KyGUID& classId)
{
    return KyCoreFactories::findClassFactory(classId);
}

int KyApp::getNumClassFactories()
{
    return KyCoreFactories::numClassFactories();
}

const KyClassFactory* KyApp::getClassFactory(int index)
{
    return KyCoreFactories::getClassFactory(index);
}

int KyApp::getNumPlugins() const
{
    return int(d->plugins.size());
}

KyPlugin* KyApp::getPlugin(int index) const
{
    // QList::at must not be given a bad index, so the range is checked first; valid indexes run
    // from 0 to getNumPlugins() - 1.
    if (index < 0 || index >= d->plugins.size()) {
        qWarning("Index out of range in KyApp::getPlugin()!");
        return nullptr;
    }
    return d->plugins.at(index);
}

int KyApp::getNumFailedPlugins() const
{
    return int(d->failedPluginNames.size());
}

QString KyApp::getFailedPluginName(int index) const
{
    if (index < 0 || index >= d->failedPluginNames.size()) {
        qWarning("Index out of range in KyApp::getFailedPluginName()");
        return QString();
    }
    return d->failedPluginNames.at(index);
}

QString KyApp::getFailedPluginReason(int index) const
{
    if (index < 0 || index >= d->failedPluginReasons.size()) {
        qWarning("Index out of range in KyApp::getFailedPluginReason()");
        return QString();
    }
    return d->failedPluginReasons.at(index);
}

void KyApp::getFailedPlugin(int index, QString& name, QString& reason) const
{
    // One check covers both lists, because recordFailedPlugin lengthens them together.
    if (index < 0 || index >= d->failedPluginNames.size()) {
        qWarning("Index out of range in KyApp::getFailedPlugin()");
        return;
    }
    name = d->failedPluginNames.at(index);
    reason = d->failedPluginReasons.at(index);
}

// Load order decides the order of start-up, shutdown and factory registration. With b.so, a.so and
// x/c.so in the folder, the order is a.so, b.so, x/c.so.
void KyApp::loadPlugins(const QString& folder)
{
    // A link back into a folder already walked would walk it again, or forever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist, so a missing folder ends the
    // walk quietly and records no failure.
    if (canonical.isEmpty() || d->walkedPluginFolders.contains(canonical))
        return;
    // Entered before the sub-folders are walked; a link below that points back here must already
    // find it.
    d->walkedPluginFolders.insert(canonical);

    const QDir dir(folder);
    const QStringList libraries = dir.entryList(QStringList{QStringLiteral("*.so")}, QDir::Files,
                                                QDir::Name | QDir::IgnoreCase);
    // The result is ignored on purpose of the walk: a library that fails has recorded its own
    // reason, and the next one is still tried.
    for (const QString& name : libraries)
        loadPlugin(folder + QLatin1Char('/') + name);
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : folders)
        loadPlugins(folder + QLatin1Char('/') + name);
}

// The only way to add a failure: appending to both lists keeps a name and its reason at the same
// index.
void KyApp::recordFailedPlugin(const QString& path, const QString& reason)
{
    d->failedPluginNames.append(path);
    d->failedPluginReasons.append(reason);
}

// The checks run from the cheapest promise to the real object: load, SDK version, definition
// function, plug-in. Nothing is registered until all have passed, so a refused library leaves no
// factories behind, only one entry in the failure lists.
bool KyApp::loadPlugin(const QString& path)
{
    statusLine(QLatin1Char('\t') + KyFileIO::getShortFileName(path));

    const QString native = QDir::toNativeSeparators(path);
    // The library stays loaded for the rest of the process, also when a check fails.
    QLibrary library(native);
    if (!library.load()) {
        // The failure lines in this method contain "fail" or "cannot", which makes appendToLog
        // write them to the file at once.
        log(QStringLiteral("\t%1 failed to load").arg(native));
        recordFailedPlugin(path, tr("Library could not be loaded. File is not a valid KAV Studio "
                                    "plugin, or was made for a different version of KAV Studio"));
        return false;
    }

    // The symbol is looked up by its plain name, so a plug-in must export it with C linkage. The
    // cast checks nothing; the signature is an agreement with the plug-in.
    const auto sdkVersion = reinterpret_cast<KyPluginSDKVersionFunction>(library.resolve("getSDKVersion"));
    if (!sdkVersion) {
        log(QStringLiteral("\tCould not locate getSDKVersion() method in %1. Load failed.").arg(native));
        recordFailedPlugin(path, tr("Plugin missing entry point. Not a valid KAV Studio plugin."));
        return false;
    }
    const int version = sdkVersion();
    // Only an equal version passes. If the constant were 10, a plug-in reporting 9 would be
    // refused here and one reporting 11 by the next test. Both come before getPluginDefinition is
    // called, so no plug-in object is requested across differing SDK versions.
    if (version < KY_PLUGIN_SDK_VERSION) {
        log(QStringLiteral("\t%1 cannot be loaded because it was made for an unsupported version of "
                           "KAV Studio")
                .arg(native));
        recordFailedPlugin(path, tr("Plugin was made for an unsupported version of KAV Studio."));
        return false;
    }
    if (version > KY_PLUGIN_SDK_VERSION) {
        log(QStringLiteral("\t%1 cannot be loaded because it requires a newer version of KAV "
                           "Studio.Make sure that you have the latest version of KAV Studio "
                           "installed.")
                .arg(native));
        recordFailedPlugin(path, tr("Plugin was made for a newer version of KAV Studio."));
        return false;
    }

    const auto definition =
        reinterpret_cast<KyPluginDefinitionFunction>(library.resolve("getPluginDefinition"));
    if (!definition) {
        log(QStringLiteral("\tCould not locate getPluginDefinition() method in %1. Load failed.").arg(native));
        recordFailedPlugin(path, tr("Plugin missing entry point. Not a valid KAV Studio plugin."));
        return false;
    }
    KyPlugin* plugin = definition();
    if (!plugin) {
        log(QStringLiteral("\t%1 cannot be loaded because it is not a valid KAV Studio plugin").arg(native));
        recordFailedPlugin(path, tr("No classes exported by plugin. Not a valid KAV Studio plugin."));
        return false;
    }

    plugin->setFileName(path);
    // The factories only join the core list here; they reach their managers when
    // assignClassFactories runs.
    QListIterator<KyClassFactory*> factories = plugin->getFactories();
    while (factories.hasNext())
        KyCoreFactories::addClassFactory(factories.next());
    // From here on the plug-in is counted by getNumPlugins and receives the startup and shutdown
    // calls.
    d->plugins.append(plugin);
    return true;
}

// Walks the whole core list, built-in classes included, so it has to run after loadPlugins;
// factories added later are not routed. Each call hands over every factory again.
void KyApp::assignClassFactories()
{
    QListIterator<const KyClassFactory*> it = KyCoreFactories::classFactoryIterator();
    while (it.hasNext()) {
        const KyClassFactory* factory = it.next();
        kyAppPluginRoute(factory, kyAppPluginModelRoutes);
        // Without an interface, view, pane and action classes stay in the core list, where
        // findClassFactory still finds them, but are not given to the interface managers.
        if (d->gui)
            kyAppPluginRoute(factory, kyAppPluginInterfaceRoutes);
    }
    // Counts the whole core list, including factories that matched no route.
    log(QStringLiteral("Total class factories: %1").arg(KyCoreFactories::numClassFactories()));
}

void KyApp::startPlugins()
{
    // The try surrounds the whole loop, so a throw ends the start-up calls: if the second of three
    // plug-ins throws, the third is not started. All three stay in the list and are still told to
    // shut down.
    try {
        for (KyPlugin* plugin : std::as_const(d->plugins))
            plugin->startup();
    } catch (...) {
        log(QStringLiteral("Unhandled exception while starting up plugins!"));
    }
}

// Calls go out in load order, the same as at start-up, not in reverse. The plug-in objects are
// neither deleted nor taken off the list here.
void KyApp::shutdownPlugins()
{
    // An exception must not leave the application's destructor; the plug-ins after the one that
    // threw are still told.
    for (KyPlugin* plugin : std::as_const(d->plugins)) {
        try {
            plugin->shutdown();
        } catch (...) {
            log(QStringLiteral("Unhandled exception while shutting down plugin %1!").arg(plugin->getName()));
        }
    }
}
