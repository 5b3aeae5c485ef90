/*
 * Gives float property tests their tools: forged definitions, a log of signals, key access, undo
 * measurements and a python3 reading of saved files. Each test starts its core in SetUp, and the
 * undo helper works on the global stack, so it needs that core running.
 */
#include "kyfloatpropertytest.h"

#include "base/kytclassfactory.h"
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "kytesthome.h"
#include "properties/kyfloatkey.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace {

const KyTClassFactory<KyFloatForger> kyFloatForgerFactory(528);

} // namespace

void KyFloatForger::save(KyOutFile* file) const
{
    // An empty std::function throws when called, so a forger without a writer adds no sections
    // instead.
    if (writer)
        writer(file);
}

void PrintTo(const KyTimeRange& range, std::ostream* os)
{
    *os << '(' << range.start << ", " << range.end << ')';
}

KyFloatSignalLog::KyFloatSignalLog(KyFloatProperty* prop)
{
    // All connections use m_context as receiver; it dies with the log, and no lambda can then
    // write into a destroyed one.
    QObject::connect(prop, &KyProperty::valueChanged, &m_context, [this](const KyTimeRange& r) { ranges.append(r); });
    QObject::connect(prop, &KyProperty::keySelectionChanged, &m_context,
                     [this](const KyTimeRange& r) { selections.append(r); });
    QObject::connect(prop, &KyProperty::currentValueChanged, &m_context, [this] { ++current; });
    QObject::connect(prop, &KyNumericProperty::linked, &m_context, [this] { ++linked; });
    QObject::connect(prop, &KyNumericProperty::unlinked, &m_context, [this] { ++unlinked; });
    QObject::connect(prop, &KyNumericProperty::minMaxChanged, &m_context, [this] { ++minMax; });
    QObject::connect(prop, &KyNumericProperty::clampedChanged, &m_context, [this] { ++clamped; });
    QObject::connect(prop, &KyNumericProperty::mapChanged, &m_context, [this] { ++maps; });
    QObject::connect(prop, &KyFloatProperty::displayAsPercentChanged, &m_context, [this] { ++percent; });
}

void KyFloatSignalLog::clear()
{
    // The connections stay, so a test can clear after its preparations and count only what
    // follows.
    ranges.clear();
    selections.clear();
    current = linked = unlinked = minMax = clamped = percent = maps = 0;
}

void KyFloatPropertyCase::SetUp()
{
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a core that did
    // not start.
    ASSERT_TRUE(core.init());
}

KyFloatTestKeys kyFloatKeysOf(const KyFloatProperty& prop)
{
    KyFloatTestKeys keys;
    for (int i = 0; i < prop.getNumKeys(); ++i)
        keys.append({prop.getKeyTime(i), float(prop.getKeyValue(i))});
    return keys;
}

void kyFloatSetKeys(KyFloatProperty& prop, std::initializer_list<QPair<KyTime, float>> keys)
{
    for (const auto& key : keys)
        prop.setValue(key.first, key.second);
}

QList<int> kyFloatRecorded(const std::function<void()>& body, const QString& caption)
{
    kyUndoStack->beginHold();
    body();
    QList<int> sizes;
    // The list has to be read after body but before accept, while the hold is still open. A null
    // list gives an empty result.
    const KyUndoList* open = kyUndoStack->getOpenList();
    for (int i = 0; open && i < open->getNumItems(); ++i)
        sizes.append(open->getItem(i)->size());
    kyUndoStack->accept(caption);
    return sizes;
}

QList<QJsonObject> kyFloatSections(const QString& file, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/properties/kyfloatsections.py"), file});
    python.waitForFinished(60000);
    QList<QJsonObject> result;
    // On success error is left untouched. A failed run and a file without float properties both
    // return an empty list, so a caller tells them apart by passing an empty string and looking at
    // it afterwards.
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
