#pragma once

// What the float property tests share: an application core for the undo stack and the scene, a
// recorder of a property's signals, and short ways to set and read keys and to count what a piece
// of work records for undo.

#include "kyapptestcore.h"

#include "base/kybase.h"
#include "base/kytimerange.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>

void PrintTo(const KyTimeRange& range, std::ostream* os);

// The signals of one property, from the recorder's construction on; destroying the recorder
// disconnects it.
struct KyFloatSignalLog
{
    explicit KyFloatSignalLog(KyFloatProperty* prop);
    void clear();

    QList<KyTimeRange> ranges;
    QList<KyTimeRange> selections;
    int current = 0;
    int linked = 0;
    int unlinked = 0;
    int minMax = 0;
    int clamped = 0;
    int percent = 0;
    int maps = 0;

private:
    QObject m_context;
};

// A test with an application core without interface: the undo stack, the scene and the content
// and image managers exist.
class KyFloatPropertyCase : public ::testing::Test
{
protected:
    void SetUp() override;

    KyAppTestCore core;
};

// Writes whatever its writer writes, under the class of the float property: the built-in factory
// comes first, so a file written from forgers reads back as real float properties with exactly
// the sections a test forges, damaged ones included.
class KyFloatForger : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyFloatForger() = default;
    std::function<void(KyOutFile*)> writer;
    void save(KyOutFile* file) const override;
};

using KyFloatTestKeys = QList<QPair<KyTime, float>>;

// The keys of a property as (time, value), in order.
KyFloatTestKeys kyFloatKeysOf(const KyFloatProperty& prop);
// Linear keys set one after another, outside any hold.
void kyFloatSetKeys(KyFloatProperty& prop, std::initializer_list<QPair<KyTime, float>> keys);
// Runs body inside one hold and accepts it; the sizes of the undo items it recorded, in order.
QList<int> kyFloatRecorded(const std::function<void()>& body, const QString& caption = QStringLiteral("Edit"));
// The float property definitions of a native file as python3's struct module reads them (see
// kyfloatsections.py), in file order; empty on a fault, with the reader's message in error.
QList<QJsonObject> kyFloatSections(const QString& file, QString* error);
