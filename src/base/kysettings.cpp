#include "base/kysettings.h"

#include "base/kytarray.h"

#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <cmath>
#include <limits>
#include <new>

namespace {

// Truncation toward zero that stays defined for values no int can hold.
int kySettingsTruncate(double value)
{
    // Converting a double outside int's range is undefined in C++, so such values are clamped
    // first: 3e9 gives 2147483647, while -2.7 gives -2. NaN needs its own test because it fails
    // both comparisons below.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

struct KySettings::Private
{
    // One entry. The int, the bool and the double share one stored value; a string keeps its own.
    struct Entry
    {
        KySettings::Type type = KySettings::StringValue;
        QString key;
        QString string;
        union {
            qint64 integer;
            bool boolean;
            double real;
        } value = {0};

        // Comparing the integer member compares all eight bytes of the shared value, whatever the
        // type. For doubles this means equal bits, so 0.0 and -0.0 count as different.
        bool operator==(const Entry& other) const
        {
            return type == other.type && key == other.key && string == other.string &&
                   value.integer == other.value.integer;
        }
    };

    KyTArray<Entry> entries{8};

    // A linear search from the front, so each lookup costs time in proportion to the number of
    // entries.
    Entry* find(const QString& key)
    {
        for (int i = 0; i < entries.count(); ++i) {
            if (entries[i].key == key)
                return &entries[i];
        }
        return nullptr;
    }
    // The entry of that key, appended when there is none; isNew tells which.
    Entry& entry(const QString& key, bool* isNew = nullptr)
    {
        Entry* existing = find(key);
        if (isNew)
            *isNew = !existing;
        if (existing)
            return *existing;
        // Appending only after a failed search keeps keys unique. Callers should use the returned
        // reference at once, as a later append may move the entries. The fresh entry is a string
        // until the setter changes its type.
        Entry fresh;
        fresh.key = key;
        entries.append(fresh);
        return entries[entries.count() - 1];
    }
    const Entry* at(int i) const
    {
        // The index getters share this check: a bad index logs a warning and yields null, which
        // they turn into an empty string or StringValue.
        if (i < 0 || i >= entries.count()) {
            qWarning("Index out of range in KySettings::getKey()");
            return nullptr;
        }
        return &entries[i];
    }

    static QString asString(const Entry& e, const QString& def)
    {
        switch (e.type) {
        case KySettings::StringValue:
            return e.string;
        case KySettings::IntValue:
            return QString::number(int(e.value.integer));
        case KySettings::BoolValue:
            return e.value.boolean ? QStringLiteral("yes") : QStringLiteral("no");
        case KySettings::FloatValue:
            return QString::number(e.value.real, 'g', 6);
        }
        // Reached only if the type is none of the four enumerators; the same holds for the other
        // conversions.
        return def;
    }

    static int asInt(const Entry& e, int def)
    {
        switch (e.type) {
        case KySettings::StringValue:
            // Text that is not a whole decimal number gives 0, not the default: both "abc" and
            // "3.7" return 0.
            return e.string.toInt(nullptr, 10);
        case KySettings::IntValue:
            return int(e.value.integer);
        case KySettings::BoolValue:
            return e.value.boolean ? 1 : 0;
        case KySettings::FloatValue:
            return kySettingsTruncate(e.value.real);
        }
        return def;
    }

    static bool asBool(const Entry& e, bool def)
    {
        switch (e.type) {
        case KySettings::StringValue:
            // Only the exact text "yes" is true; "Yes", "true" and "1" are all false.
            return e.string == QLatin1String("yes");
        case KySettings::IntValue:
            return int(e.value.integer) != 0;
        case KySettings::BoolValue:
            return e.value.boolean;
        case KySettings::FloatValue:
            return e.value.real != 0.0;
        }
        return def;
    }

    static double asFloat(const Entry& e, float def)
    {
        switch (e.type) {
        case KySettings::StringValue:
            return double(e.string.toFloat());
        case KySettings::IntValue:
            // Passing through float limits precision to 24 bits, so the integer 16777217 comes
            // back as 16777216.0.
            return double(float(int(e.value.integer)));
        case KySettings::BoolValue:
            return e.value.boolean ? 1.0 : 0.0;
        case KySettings::FloatValue:
            return double(float(e.value.real));
        }
        return double(def);
    }
};

KySettings::KySettings()
{
    d = new (std::nothrow) Private;
    // The exception is a QString, so a handler for std::exception does not catch it.
    if (!d)
        throw QString::fromLatin1("Out of Memory");
}

KySettings::~KySettings()
{
    delete d;
}

void KySettings::setStringValue(const QString& key, const QString& value)
{
    Private::Entry& e = d->entry(key);
    e.type = StringValue;
    e.string = value;
}

void KySettings::setIntValue(const QString& key, int value)
{
    Private::Entry& e = d->entry(key);
    e.type = IntValue;
    // Widening to 64 bits fills the whole shared value, so nothing of an earlier double remains in
    // it.
    e.value.integer = value;
}

void KySettings::setBoolValue(const QString& key, bool value)
{
    Private::Entry& e = d->entry(key);
    e.type = BoolValue;
    // The bool covers only part of the shared value; clearing the rest first lets the entry
    // comparison work on all of its bytes.
    e.value.integer = 0;
    e.value.boolean = value;
}

void KySettings::setFloatValue(const QString& key, double value)
{
    bool isNew = false;
    Private::Entry& e = d->entry(key, &isNew);
    e.type = FloatValue;
    // A new key keeps full double precision, while overwriting an existing key rounds to float.
    // Setting 16777217.0 and reading it with getIntValue() gives 16777217 the first time and
    // 16777216 after a second set.
    e.value.real = isNew ? value : double(float(value));
}

QString KySettings::getStringValue(const QString& key, const QString& def) const
{
    const Private::Entry* e = d->find(key);
    return e ? Private::asString(*e, def) : def;
}

int KySettings::getIntValue(const QString& key, int def) const
{
    const Private::Entry* e = d->find(key);
    return e ? Private::asInt(*e, def) : def;
}

bool KySettings::getBoolValue(const QString& key, bool def) const
{
    const Private::Entry* e = d->find(key);
    return e ? Private::asBool(*e, def) : def;
}

double KySettings::getFloatValue(const QString& key, float def) const
{
    const Private::Entry* e = d->find(key);
    return e ? Private::asFloat(*e, def) : double(def);
}

int KySettings::getNumValues() const
{
    return d->entries.count();
}

QString KySettings::getKey(int i) const
{
    const Private::Entry* e = d->at(i);
    return e ? e->key : QString();
}

KySettings::Type KySettings::getValueType(int i) const
{
    const Private::Entry* e = d->at(i);
    return e ? e->type : StringValue;
}

QString KySettings::getValue(int i) const
{
    const Private::Entry* e = d->at(i);
    return e ? Private::asString(*e, QString()) : QString();
}

void KySettings::toDOM(QDomDocument& doc, QDomElement& parent) const
{
    // Entries are written in the order their keys were first set, because overwriting a value
    // leaves its entry in place.
    for (int i = 0; i < d->entries.count(); ++i) {
        const Private::Entry& e = d->entries[i];
        QDomElement element = doc.createElement(QStringLiteral("Setting"));
        element.setAttribute(QStringLiteral("Key"), e.key);
        const char* type = "String";
        if (e.type == IntValue)
            type = "Int";
        else if (e.type == BoolValue)
            type = "Bool";
        else if (e.type == FloatValue)
            type = "Float";
        element.setAttribute(QStringLiteral("Type"), QLatin1String(type));
        parent.appendChild(element);
        element.appendChild(doc.createTextNode(Private::asString(e, QString())));
    }
}

bool KySettings::fromDOM(const QDomElement& element)
{
    // Entries already present stay unless the element names the same key, so loading merges into
    // the current settings. Among repeated keys the last one wins.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement setting = node.toElement();
        if (setting.tagName() != QLatin1String("Setting"))
            continue;
        // Elements without a Key share one entry under the empty key.
        const QString key = setting.hasAttribute(QStringLiteral("Key"))
                                ? setting.attribute(QStringLiteral("Key"))
                                : QString();
        const QString type = setting.attribute(QStringLiteral("Type"));
        const QString text = setting.text();
        // A missing or unknown Type falls through to a string. Numbers that do not parse are
        // stored as 0.
        if (type == QLatin1String("Bool"))
            setBoolValue(key, text == QLatin1String("yes"));
        else if (type == QLatin1String("Int"))
            setIntValue(key, text.toInt(nullptr, 10));
        else if (type == QLatin1String("Float"))
            setFloatValue(key, double(text.toFloat()));
        else
            setStringValue(key, text);
    }
    return true;
}

QString KySettings::toString() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Settings"));
    doc.appendChild(root);
    toDOM(doc, root);
    return doc.toString();
}

bool KySettings::fromString(const QString& text)
{
    QDomDocument doc;
    // Malformed XML is rejected before any setting changes.
    if (!doc.setContent(text))
        return false;
    // Only the document's top level is searched, so a Settings element nested inside another root
    // is not found and the result is false.
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && node.toElement().tagName() == QLatin1String("Settings"))
            return fromDOM(node.toElement());
    }
    return false;
}
