/*
 * Turns registered factories into short-lived save filters and runs them, either behind a file
 * dialog or for a script. The factories stand in one static class list, so registering and looking
 * up need no manager, and a position in that list is the filter index the methods take. Both ways
 * of saving make a fresh filter through the same guarded helper, hand it the path and script form,
 * and act on its result, where 0 is success. The dialog way then passes the file on to the
 * application, while the script way keeps a folder of its own.
 */
#include "fileio/kysavefiltermgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kytclasslist.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileiocatch.h"
#include "fileio/kysavefilter.h"
#include "interface/kymainwindow.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

const QString kyScriptSaveTypeKey = QStringLiteral("ScriptSaveType");

// The caller owns the result. Null comes back for a null factory, without a message, and for a
// factory that throws, after the message has been shown.
KySaveFilter* kySaveFilterMgrMake(const KyClassFactory* factory)
{
    // A filter that cannot be made ("Out of Memory") must not unwind through a script's
    // interpreter, which cannot pass exceptions on, nor through the event loop.
    QObject* made = nullptr;
    KyFileIOThrown thrown;
    // The 0 only satisfies the expected signature. Success is read from thrown and made, and made
    // is declared outside the lambda so that it is still null after a throw.
    kyFileIOCatch([&] {
        made = factory ? factory->createInstance() : nullptr;
        return 0u;
    }, thrown);
    if (thrown.kind != KyFileIOThrown::Nothing)
        KyMessageService::information(
            QApplication::activeModalWidget(), KySaveFilterMgr::tr("Error"),
            kyFileIOThrownMessage(thrown, KySaveFilterMgr::tr("Unknown error occured while attempting to save file")));
    KySaveFilter* filter = qobject_cast<KySaveFilter*>(made);
    // An object of another class fails the cast, and nobody else holds it, so it is deleted here;
    // deleting null does nothing.
    if (!filter)
        delete made;
    return filter;
}

const KyClassFactory* kySaveFilterMgrByName(const QString& className)
{
    const int index = KySaveFilterMgr::findFilter(className);
    return index >= 0 ? KySaveFilterMgr::getClasses().at(index) : nullptr;
}

// The script forms of the save dialog, in the order of its filter lines.
struct KySaveFilterForm
{
    const char* description;
    const char* extension;
    KyScript::ScriptFileMode mode;
};

// Each description is also the text stored under ScriptSaveType, so rewording one makes an earlier
// stored choice match no row. Adding or moving rows also touches doSave(), which names the last
// row by its index 2.
const KySaveFilterForm kySaveFilterForms[] = {
    {"KAV Script", "ksb", KyScript::KAVScriptFile},
    {"KAV Script Encrypted", "ksb", KyScript::EncKAVScriptFile},
    {"KAV Script Plain Text", "ks", KyScript::TextScriptFile},
};

} // namespace

struct KySaveFilterMgr::Private
{
    // Set by writeFile() alone, after a successful save; doSave() leaves it as it is.
    QString savePath;
};

KySaveFilterMgr::KySaveFilterMgr(KyAppSettingsMgr*) : d(std::make_unique<Private>())
{
}

// Defined here because Private is incomplete in the header, where unique_ptr could not delete it.
KySaveFilterMgr::~KySaveFilterMgr() = default;

// Only the pointer is kept, so the factory must outlive its use through the list. A null factory
// is passed over silently, one of another class with a warning.
void KySaveFilterMgr::addClass(const KyClassFactory* factory)
{
    if (!factory)
        return;
    if (!factory->inherits("KySaveFilter")) {
        qWarning("Attempted to add a non-Filter class factory to KySaveFilterMgr");
        return;
    }
    KyTClassList<KySaveFilterMgr>::list().append(factory);
}

const QList<const KyClassFactory*>& KySaveFilterMgr::getClasses()
{
    return KyTClassList<KySaveFilterMgr>::list();
}

int KySaveFilterMgr::getNumFilters()
{
    return int(getClasses().size());
}

QString KySaveFilterMgr::getFilterName(int i)
{
    if (i < 0 || i >= getNumFilters()) {
        qWarning("Filter index out of range in KySaveFilterMgr::getFilterInfo()");
        return QString();
    }
    // The description belongs to the instance, so a whole filter is built and deleted just to read
    // it; a factory that throws shows its message here too.
    std::unique_ptr<KySaveFilter> filter(kySaveFilterMgrMake(getClasses().at(i)));
    return filter ? filter->getDescription() : QString();
}

KySaveFilter* KySaveFilterMgr::getFilter(int i)
{
    if (i < 0 || i >= getNumFilters()) {
        qWarning("Filter index out of range in KySaveFilterMgr::getFilter()");
        return nullptr;
    }
    return kySaveFilterMgrMake(getClasses().at(i));
}

int KySaveFilterMgr::findFilter(const QString& className)
{
    return KyTClassList<KySaveFilterMgr>::indexOf(className);
}

QString KySaveFilterMgr::getSavePath() const
{
    return d->savePath;
}

unsigned int KySaveFilterMgr::doSave(int filterIndex, QString dir)
{
    if (filterIndex < 0 || filterIndex >= getNumFilters()) {
        qWarning("Filter index out of range in KySaveFilterMgr::doSave()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window) {
        qDebug("Interface not available in KySaveFilterMgr::doSave()");
        return KY_OPERATION_FAILED;
    }
    if (dir.isEmpty())
        dir = kyApp->getLoadSavePath();
    // Made before the dialog opens, so a filter that cannot be made ends the save before the user
    // has picked a name.
    std::unique_ptr<KySaveFilter> filter(kySaveFilterMgrMake(getClasses().at(filterIndex)));
    if (!filter)
        return KY_OPERATION_FAILED;

    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    const QString stored = settings ? settings->getStringValue(kyScriptSaveTypeKey) : QString();
    KyFileFilter fileFilter;
    for (const KySaveFilterForm& form : kySaveFilterForms) {
        fileFilter.newFilter(QString::fromLatin1(form.description));
        fileFilter.addExtension(QString::fromLatin1(form.extension));
        if (stored == QLatin1String(form.description))
            fileFilter.setDefaultFilter(fileFilter.getNumFilters() - 1);
    }

    QString fileName;
    int chosen = 0;
    for (;;) {
        // Cancelling leaves here with nothing written and the stored script form unchanged.
        if (!window->doFileDialog(false, tr("Filtered Save"), dir, fileFilter, fileName, &chosen))
            return KY_OPERATION_CANCELLED;
        if (window->checkExistingFile(fileName))
            break;
    }

    const KySaveFilterForm& form = kySaveFilterForms[chosen >= 0 && chosen < 2 ? chosen : 2];
    const unsigned int result = filter->writeFile(fileName, form.mode);
    // Remembered whatever the result, so a failed save still presets the same form next time.
    if (settings)
        settings->setStringValue(kyScriptSaveTypeKey, QString::fromLatin1(form.description));
    filter.reset();

    if (result == 0) {
        // The library shows the preset with a picture of the scene it was saved from.
        if (kyScene)
            kyScene->saveThumbnail(fileName + QStringLiteral(".png"));
        kyApp->setLoadSavePath(KyFileIO::getFilePath(fileName));
        if (KyContentMgr* content = kyApp->getContentMgr())
            content->fileCreated(fileName);
    }
    return result;
}

unsigned int KySaveFilterMgr::writeFile(int mode, const QString& fileName, const QString& filterName)
{
    if (fileName.isEmpty()) {
        qWarning("Empty filename passed to KySaveFilterMgr::writeFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    std::unique_ptr<KySaveFilter> filter;
    if (!filterName.isEmpty()) {
        const KyClassFactory* factory = kySaveFilterMgrByName(filterName);
        if (!factory) {
            qWarning("The save filter name passed to KySaveFilterMgr::writeFile() could not be found.");
            return KY_OPERATION_FAILED;
        }
        // One that cannot be made has been reported already.
        filter.reset(kySaveFilterMgrMake(factory));
        if (!filter)
            return KY_OPERATION_FAILED;
    } else {
        QStringList names;
        for (const KyClassFactory* factory : getClasses())
            names.append(QString::fromLatin1(factory->className()));
        // The names are in list order, so the index picked is valid for names; a negative one
        // means that nothing was selected.
        const int picked = KyMessageService::getItem(QApplication::activeModalWidget(),
                                                     QStringLiteral("Please select a save filter"),
                                                     QStringLiteral("Available filters:"), names, 0);
        if (picked < 0) {
            qWarning("No save filter selected for use in KySaveFilterMgr::writeFile()");
            return KY_OPERATION_FAILED;
        }
        filter.reset(kySaveFilterMgrMake(kySaveFilterMgrByName(names.at(picked))));
        if (!filter)
            return KY_OPERATION_FAILED;
    }
    // A negative mode from a script is refused like one above the last form.
    if (mode < UseExtension || mode > EncKAVScriptFile) {
        qWarning("Invalid ScriptFileMode value passed in to KySaveFilterMgr::writeFile()");
        return KY_OPERATION_FAILED;
    }
    // The cast relies on both enums sharing their values; the check above has left only 0 to 3.
    const unsigned int result = filter->writeFile(fileName, KyScript::ScriptFileMode(mode));
    filter.reset();
    if (result == 0) {
        // "poses/run.ks" has its last slash at 5 and gives "poses"; "run.ks" has none and gives an
        // empty folder.
        const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
        d->savePath = slash >= 0 ? fileName.left(slash) : QString();
    }
    // Runs after a failed write as well.
    if (kyScene)
        kyScene->update();
    return result;
}
