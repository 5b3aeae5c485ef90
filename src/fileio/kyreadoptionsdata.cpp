/*
 * Keeps on an element the class name of a reader and the settings used with it, as a data item
 * under one fixed name. record() and copy() both go through place(), which replaces an earlier
 * record, and find() looks the item up. Settings are copied value by value into the record's own
 * object.
 */
#include "fileio/kyreadoptionsdata.h"

#include "elements/kyelement.h"
#include "fileio/kyfileio.h"

#include <new>

namespace {

const QString kyReadOptionsName = QStringLiteral("ReadOptionsData");

} // namespace

KyReadOptionsData::KyReadOptionsData(const QByteArray& reader, const KyFileIOSettings& options)
    : KyElementData("ReadOptionsData", false)
    , m_reader(reader)
{
    copySettings(options, m_options);
}

KyReadOptionsData::~KyReadOptionsData() = default;

const KyReadOptionsData* KyReadOptionsData::find(const KyElement* element)
{
    // The cast also gives null when an item of this name has another type.
    return element ? qobject_cast<const KyReadOptionsData*>(element->findDataItem(kyReadOptionsName)) : nullptr;
}

void KyReadOptionsData::record(KyElement* element, const KyFileIO& reader, const KyFileIOSettings& options)
{
    place(element, reader.metaObject()->className(), options);
}

void KyReadOptionsData::copy(const KyElement* source, KyElement* target)
{
    // With no record on the source, the target keeps the one it has.
    if (const KyReadOptionsData* found = find(source))
        place(target, found->m_reader, found->m_options);
}

void KyReadOptionsData::place(KyElement* element, const QByteArray& reader, const KyFileIOSettings& options)
{
    if (!element)
        return;
    // The old item leaves the element before it is deleted, and before the new one of the same
    // name is added.
    if (KyElementData* old = element->findDataItem(kyReadOptionsName)) {
        element->removeDataItem(old);
        delete old;
    }
    auto* made = new (std::nothrow) KyReadOptionsData(reader, options);
    if (!made)
        throw QStringLiteral("Out of Memory");
    // A non-zero result means the element did not take the item, so it is deleted here.
    if (element->addDataItem(made) != 0)
        delete made;
}

void KyReadOptionsData::copySettings(const KyFileIOSettings& from, KyFileIOSettings& to)
{
    for (int i = 0; i < from.getNumValues(); ++i) {
        const QString key = from.getKey(i);
        switch (from.getValueType(i)) {
        case KySettings::StringValue:
            to.setStringValue(key, from.getStringValue(key));
            break;
        case KySettings::IntValue:
            to.setIntValue(key, from.getIntValue(key));
            break;
        case KySettings::BoolValue:
            to.setBoolValue(key, from.getBoolValue(key));
            break;
        case KySettings::FloatValue:
            to.setFloatValue(key, from.getFloatValue(key));
            break;
        }
    }
}

QByteArray KyReadOptionsData::getReader() const
{
    return m_reader;
}

const KyFileIOSettings& KyReadOptionsData::getOptions() const
{
    return m_options;
}
