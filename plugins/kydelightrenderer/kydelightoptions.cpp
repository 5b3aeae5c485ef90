/*
 * Holds the renderer's options in memory and mirrors them to the application's settings. load()
 * reads them all without a signal; a setter returns on an unchanged value, otherwise it changes
 * the member, writes the key through write() and emits settingsChanged. Without an application or
 * its settings manager nothing is read or written, but the setters still change the value and
 * signal it.
 */
#include "kydelightoptions.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtCore/QStringList>

namespace {

// Must stay above kyDelightOptions: globals in one source file are built in order, and that
// object's constructor can use this name in load().
const QString kyDelightGroup = QStringLiteral("3Delight");

const QStringList& kyBucketOrderNames()
{
    // The position in this list is the order's number, which the options page's combo box uses
    // too, so both must keep the same sequence. The settings hold the name, not the number.
    static const QStringList names = {QStringLiteral("horizontal"), QStringLiteral("vertical"),
                                      QStringLiteral("zigzag"), QStringLiteral("spiral"), QStringLiteral("circle")};
    return names;
}

KyAppSettingsMgr* kySettings()
{
    return kyApp ? kyApp->getAppSettingsMgr() : nullptr;
}

} // namespace

// Never deleted: the pages and the renderer reach it until the process ends. Made without an
// application object (a test linking the classes), it holds the defaults until load().
KyDelightOptions* kyDelightOptions = new KyDelightOptions();

KyDelightOptions::KyDelightOptions()
{
    load();
}

KyDelightOptions::~KyDelightOptions() = default;

void KyDelightOptions::load()
{
    KyAppSettingsMgr* settings = kySettings();
    if (!settings)
        return;
    // The push needs its matching pop, or later lookups would stay inside this group.
    settings->pushPath(kyDelightGroup);
    m_bucketOrder = bucketOrderFromName(settings->getStringValue(QStringLiteral("RenderStyle"), QString()));
    m_bucketSize = settings->getIntValue(QStringLiteral("BucketSize"), 16);
    m_renderToRIB = settings->getBoolValue(QStringLiteral("RenderToRIB"), false);
    m_ribFilename = settings->getStringValue(QStringLiteral("RIBFilename"), QString());
    m_ribCollectAll = settings->getBoolValue(QStringLiteral("RIBCollectAll"), false);
    m_ribKeepShadows = settings->getBoolValue(QStringLiteral("RIBKeepShadows"), true);
    settings->popPath();
}

QString KyDelightOptions::bucketOrderName(int order)
{
    // QList::value gives its second argument for an index outside the list, so -1 and 9 both yield
    // "horizontal".
    return kyBucketOrderNames().value(order, kyBucketOrderNames().first());
}

int KyDelightOptions::bucketOrderFromName(const QString& name)
{
    const int index = int(kyBucketOrderNames().indexOf(name));
    // "spiral" gives 3; a name that is not listed gives 0.
    return index < 0 ? 0 : index;
}

QString KyDelightOptions::getBucketOrderName() const
{
    return bucketOrderName(m_bucketOrder);
}

void KyDelightOptions::write(const std::function<void(KyAppSettingsMgr&)>& store)
{
    if (KyAppSettingsMgr* settings = kySettings()) {
        settings->pushPath(kyDelightGroup);
        // store runs before write returns, so the setters may capture their argument by reference.
        store(*settings);
        settings->popPath();
    }
}

void KyDelightOptions::setBucketOrder(int order)
{
    if (order == m_bucketOrder)
        return;
    // Set before the name is asked for, because getBucketOrderName reads the member.
    m_bucketOrder = order;
    const QString name = getBucketOrderName();
    write([&name](KyAppSettingsMgr& s) { s.setStringValue(QStringLiteral("RenderStyle"), name); });
    emit settingsChanged();
}

void KyDelightOptions::setBucketSize(int size)
{
    if (size == m_bucketSize)
        return;
    m_bucketSize = size;
    write([size](KyAppSettingsMgr& s) { s.setIntValue(QStringLiteral("BucketSize"), size); });
    emit settingsChanged();
}

void KyDelightOptions::setRenderToRIB(bool onOff)
{
    if (onOff == m_renderToRIB)
        return;
    m_renderToRIB = onOff;
    write([onOff](KyAppSettingsMgr& s) { s.setBoolValue(QStringLiteral("RenderToRIB"), onOff); });
    emit settingsChanged();
}

void KyDelightOptions::setRIBCollectAll(bool onOff)
{
    if (onOff == m_ribCollectAll)
        return;
    m_ribCollectAll = onOff;
    write([onOff](KyAppSettingsMgr& s) { s.setBoolValue(QStringLiteral("RIBCollectAll"), onOff); });
    emit settingsChanged();
}

void KyDelightOptions::setRIBKeepShadows(bool onOff)
{
    if (onOff == m_ribKeepShadows)
        return;
    m_ribKeepShadows = onOff;
    write([onOff](KyAppSettingsMgr& s) { s.setBoolValue(QStringLiteral("RIBKeepShadows"), onOff); });
    emit settingsChanged();
}

void KyDelightOptions::setRIBFilename(const QString& name)
{
    if (name == m_ribFilename)
        return;
    m_ribFilename = name;
    write([&name](KyAppSettingsMgr& s) { s.setStringValue(QStringLiteral("RIBFilename"), name); });
    emit settingsChanged();
}
