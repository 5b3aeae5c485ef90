/*
 * Gathers what the typed property tests need around a property: a log of its signals, its keys as
 * plain pairs, and its sections from a saved file. For files, control runs from kyTypedSection
 * through kyTypedSections into a python3 process and back as JSON objects, from which kyTypedIds
 * takes the section order. The constant factories at the top register themselves under class
 * numbers before the tests run, so the same numbers serve for writing forged objects and for
 * finding their definitions in the file.
 */
#include "kytypedpropertytest.h"

#include "kytesthome.h"

#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyskeleton.h"
#include "properties/kyenumproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kyskeletonproperty.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace {

// The files of these tests refer to skeletons, which the reader makes by their class identifier.
const KyTClassFactory<KySkeleton> kyTypedTestSkeletonFactory(819);
const KyTClassFactory<KyTypedBareNode> kyTypedBareNodeFactory(816);

const KyTClassFactory<KyTypedForgedInt> kyTypedForgedIntFactory(544);
const KyTClassFactory<KyTypedForgedEnum> kyTypedForgedEnumFactory(547);
const KyTClassFactory<KyTypedForgedNodeProperty> kyTypedForgedNodePropertyFactory(594);

} // namespace

// Each connection names m_context as its receiver, so Qt drops them all when the log dies and no
// lambda is left holding a dangling this. The casts decide which further signals exist: an
// enumerated property gets the item signal as well as those of its numeric base, if it has one.
KyTypedSignalLog::KyTypedSignalLog(KyProperty* prop)
{
    QObject::connect(prop, &KyProperty::valueChanged, &m_context, [this](const KyTimeRange& r) { ranges.append(r); });
    QObject::connect(prop, &KyProperty::keySelectionChanged, &m_context,
                     [this](const KyTimeRange& r) { selections.append(r); });
    QObject::connect(prop, &KyProperty::currentValueChanged, &m_context, [this] { ++current; });
    if (auto* numeric = qobject_cast<KyNumericProperty*>(prop))
        QObject::connect(numeric, &KyNumericProperty::minMaxChanged, &m_context, [this] { ++minMax; });
    if (auto* choice = qobject_cast<KyEnumProperty*>(prop))
        QObject::connect(choice, &KyEnumProperty::itemListChanged, &m_context, [this] { ++items; });
    if (auto* skeleton = qobject_cast<KySkeletonProperty*>(prop))
        QObject::connect(skeleton, &KySkeletonProperty::aboutToChange, &m_context, [this] { ++aboutToChange; });
    if (auto* bound = qobject_cast<KyNumericNodeProperty*>(prop)) {
        QObject::connect(bound, &KyNumericNodeProperty::nodeChanged, &m_context,
                         [this](KyNode* node) { nodes.append(node); });
        QObject::connect(bound, &KyNumericNodeProperty::invalidWithoutNodeChanged, &m_context,
                         [this](bool onOff) { invalidWithoutNode.append(onOff); });
    }
}

// Empties the record but keeps the connections, so a test can clear between steps and then expect
// counts that start from zero.
void KyTypedSignalLog::clear()
{
    ranges.clear();
    selections.clear();
    nodes.clear();
    invalidWithoutNode.clear();
    current = minMax = items = aboutToChange = 0;
}

KyIntTestKeys kyIntKeysOf(const KyIntProperty& prop)
{
    KyIntTestKeys keys;
    for (int i = 0; i < prop.getNumKeys(); ++i)
        keys.append({prop.getKeyTime(i), prop.getKeyValue(i)});
    return keys;
}

void kyIntSetKeys(KyIntProperty& prop, std::initializer_list<QPair<KyTime, int>> keys)
{
    for (const auto& key : keys)
        prop.setValue(key.first, key.second);
}

KyNodeTestKeys kyNodeKeysOf(const KyNodeProperty& prop)
{
    KyNodeTestKeys keys;
    for (int i = 0; i < prop.getNumKeys(); ++i)
        keys.append({prop.getKeyTime(i), prop.getKeyValue(i)});
    return keys;
}

// Runs the decoding script and turns its "properties" array into a list. A crash and a nonzero
// exit code both count as a fault; error may be null, and it stays untouched on success. Output
// that is no JSON gives an empty list without a message.
QList<QJsonObject> kyTypedSections(const QString& file, unsigned int legacyId, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/properties/kytypedsections.py"), file,
                  QString::number(legacyId)});
    python.waitForFinished(60000);
    QList<QJsonObject> result;
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return result;
    }
    const QJsonArray properties =
        QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(QStringLiteral("properties")).toArray();
    for (const QJsonValue& property : properties)
        result.append(property.toObject());
    return result;
}

// Returns the first definition of that name. The checks are the non-fatal kind because Google
// Test's fatal ones need a function returning void; the caller therefore goes on with an empty
// object, in which every lookup yields an undefined value.
QJsonObject kyTypedSection(const QString& file, unsigned int legacyId, const QString& name)
{
    QString error;
    const QList<QJsonObject> all = kyTypedSections(file, legacyId, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QJsonObject& entry : all) {
        if (entry.value(QStringLiteral("name")).toString() == name)
            return entry;
    }
    ADD_FAILURE() << "no definition " << name.toStdString() << " of class " << legacyId << " in "
                  << file.toStdString();
    return QJsonObject();
}

QList<int> kyTypedIds(const QJsonObject& entry)
{
    QList<int> ids;
    for (const QJsonValue& id : entry.value(QStringLiteral("ids")).toArray())
        ids.append(id.toInt());
    return ids;
}
