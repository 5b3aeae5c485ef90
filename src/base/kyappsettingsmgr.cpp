/*
 * Reads and writes typed entries of an INI-backed QSettings, putting a stack of group paths in
 * front of each key. Getters form the key with formatKeyOf and hand it, with a converter for their
 * type, to kyAppSettingsRead; setters go through write, which forms the key itself. Both share the
 * path stack, so a pushed path applies to later gets, sets and removals until it is popped. A full
 * reset only raises a flag, which the destructor acts on before it syncs.
 */
#include "base/kyappsettingsmgr.h"

#include <QtCore/QSettings>
#include <QtCore/QStringList>

// An array, not a pointer, so that sizeof gives 12: the 11 characters and the terminating zero.
// Keys inside the file do not carry this prefix.
static const char kyAppSettingsRoot[] = "/KAV/Studio";

struct KyAppSettingsMgr::Private
{
    Private()
        : settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KAV"),
                   QStringLiteral("Studio"))
    {
    }

    QSettings settings;
    QStringList paths;
    bool reset = false;

};

KyAppSettingsMgr::KyAppSettingsMgr()
{
    try {
        d = std::make_unique<Private>();
    } catch (const std::bad_alloc&) {
        throw QString(QStringLiteral("Out of Memory"));
    }
}

KyAppSettingsMgr::~KyAppSettingsMgr()
{
    // The removal comes before the sync, so that the sync also writes it to the file. Entries set
    // after the reset was requested go too, since the flag is looked at only here.
    if (d->reset)
        removeAllSettingsRecurse(QString::fromLatin1(kyAppSettingsRoot));
    d->settings.sync();
}

QString KyAppSettingsMgr::getFileName() const
{
    return d->settings.fileName();
}

void KyAppSettingsMgr::pushPath(const QString& path)
{
    d->paths.append(path);
}

void KyAppSettingsMgr::popPath()
{
    if (!d->paths.isEmpty())
        d->paths.removeLast();
}

// Prepends the paths from the last pushed to the first. With "A" and then "B" pushed, "k" grows to
// "/k", "B/k", "/B/k" and "A/B/k". An empty key only warns and still yields a path, so callers
// test for it themselves.
QString KyAppSettingsMgr::formatKey(const QString& key) const
{
    if (key.isEmpty())
        qWarning("Empty key name passed to KyAppSettingsMgr::formatKey()");
    QString result = key;
    if (!result.startsWith(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    for (qsizetype i = d->paths.size() - 1; i >= 0; --i) {
        if (!result.startsWith(QLatin1Char('/')))
            result.prepend(QLatin1Char('/'));
        result.prepend(d->paths.at(i));
    }
    return result;
}

// The formed key of a getter; an empty key is reported by the getter itself.
QString KyAppSettingsMgr::formatKeyOf(const QString& key) const
{
    return key.isEmpty() ? QString() : formatKey(key);
}

// A value as a bool: the INI file keeps "true" and "false"; numbers count as well.
static bool kyAppSettingsToBool(const QVariant& value, bool* ok)
{
    if (value.typeId() == QMetaType::Bool) {
        *ok = true;
        return value.toBool();
    }
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return false;
    }
    // toInt sets ok itself: "2" gives true, "0" gives false with ok set, and "yes" or an empty
    // text clears ok, so the getter falls back to its default.
    const int number = text.toInt(ok);
    return *ok && number != 0;
}

// The entry of a formed key converted by convert, which sets converted; def when the key is empty
// (with a warning naming the operation, ok untouched), absent or not of the type.
template <class T, class Convert>
static T kyAppSettingsRead(const QSettings& settings, const QString& formedKey, const QString& key,
                           const char* operation, const T& def, bool* ok, Convert convert)
{
    if (key.isEmpty()) {
        qWarning("Empty key name passed to KyAppSettingsMgr::%s()", operation);
        return def;
    }
    const QVariant value = settings.value(formedKey);
    bool converted = false;
    T result = def;
    if (value.isValid())
        result = convert(value, &converted);
    if (ok)
        *ok = converted;
    // A failed conversion has already overwritten result: "abc" read as an int with def 5 leaves 0
    // there, and 5 is returned.
    return converted ? result : def;
}

bool KyAppSettingsMgr::getBoolValue(const QString& key, bool def, bool* ok)
{
    return kyAppSettingsRead(d->settings, formatKeyOf(key), key, "getBoolValue", def, ok, kyAppSettingsToBool);
}

int KyAppSettingsMgr::getIntValue(const QString& key, int def, bool* ok)
{
    return kyAppSettingsRead(d->settings, formatKeyOf(key), key, "getIntValue", def, ok,
                             [](const QVariant& v, bool* c) { return v.toString().trimmed().toInt(c); });
}

double KyAppSettingsMgr::getFloatValue(const QString& key, float def, bool* ok)
{
    // double(def) makes the template's type double; deduced from the float, it would round the
    // stored value to float precision.
    return kyAppSettingsRead(d->settings, formatKeyOf(key), key, "getFloatValue", double(def), ok,
                             [](const QVariant& v, bool* c) { return v.toString().trimmed().toDouble(c); });
}

QString KyAppSettingsMgr::getStringValue(const QString& key, const QString& def, bool* ok)
{
    return kyAppSettingsRead(d->settings, formatKeyOf(key), key, "getStringValue", def, ok,
                             [](const QVariant& v, bool* c) {
                                 // A list (a text with commas in the file) is read back whole.
                                 if (v.typeId() == QMetaType::QStringList) {
                                     *c = true;
                                     return v.toStringList().join(QLatin1Char(','));
                                 }
                                 *c = v.canConvert<QString>();
                                 return v.toString();
                             });
}

QColor KyAppSettingsMgr::getColorValue(const QString& key, const QColor& def, bool* ok)
{
    return kyAppSettingsRead(d->settings, formatKeyOf(key), key, "getColorValue", def, ok,
                             [](const QVariant& v, bool* c) {
                                 return QColor::fromRgba(QRgb(v.toString().trimmed().toInt(c)));
                             });
}

// Writes one entry; an empty key is refused with a warning naming the operation.
bool KyAppSettingsMgr::write(const char* operation, const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        qWarning("Empty key name passed to KyAppSettingsMgr::%s()", operation);
        return false;
    }
    d->settings.setValue(formatKey(key), value);
    // setValue returns nothing, so the result tells only whether the store can be written, not
    // that this entry has reached the file.
    return d->settings.isWritable();
}

bool KyAppSettingsMgr::setBoolValue(const QString& key, bool value)
{
    return write("setBoolValue", key, value);
}

bool KyAppSettingsMgr::setIntValue(const QString& key, int value)
{
    return write("setIntValue", key, value);
}

bool KyAppSettingsMgr::setFloatValue(const QString& key, double value)
{
    return write("setFloatValue", key, value);
}

bool KyAppSettingsMgr::setStringValue(const QString& key, const QString& value)
{
    return write("setStringValue", key, value);
}

bool KyAppSettingsMgr::setColorValue(const QString& key, const QColor& value)
{
    // Stored as a signed number: opaque black, 0xFF000000, becomes -16777216, which getColorValue
    // parses as an int and casts back to the same bits.
    return write("setColorValue", key, int(value.rgba()));
}

bool KyAppSettingsMgr::removeValue(const QString& key)
{
    if (key.isEmpty()) {
        qWarning("Empty key name passed to KyAppSettingsMgr::removeValue()");
        return false;
    }
    const QString formed = formatKey(key);
    // A name that is only a group holds no value, so it counts as absent and its entries stay.
    if (!d->settings.contains(formed))
        return false;
    d->settings.remove(formed);
    return true;
}

void KyAppSettingsMgr::removeAllSettings()
{
    d->reset = true;
}

// Ignores the pushed paths. The key keeps the root prefix through the recursion, while group is
// the same place inside the file: "/KAV/Studio/View" becomes "View", and the root itself becomes
// empty.
void KyAppSettingsMgr::removeAllSettingsRecurse(const QString& key)
{
    if (key.isEmpty()) {
        qWarning("Empty key name passed to KyAppSettingsMgr::removeAllSettingsRecurse()");
        return;
    }
    // The root is the store's file itself; below it, groups are paths inside the file.
    QString group = key;
    if (group.startsWith(QLatin1String(kyAppSettingsRoot)))
        group = group.mid(int(sizeof(kyAppSettingsRoot)) - 1);
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);

    // The names are collected and the group closed before the recursion and the removals, which
    // use full names; an open group would be put in front of them again.
    d->settings.beginGroup(group);
    const QStringList groups = d->settings.childGroups();
    const QStringList keys = d->settings.childKeys();
    d->settings.endGroup();

    for (const QString& name : groups)
        removeAllSettingsRecurse(key + QLatin1Char('/') + name);
    for (const QString& name : keys) {
        if (name != QLatin1String("InstallPath"))
            d->settings.remove(group.isEmpty() ? name : group + QLatin1Char('/') + name);
    }
}
