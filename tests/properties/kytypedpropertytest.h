#pragma once

// What the tests of the int, bool, colour, enumerated, image, node, skeleton and numeric-node
// properties share: a recorder of a property's signals, the keys of a property as plain pairs,
// test factories for the nodes that files refer to, and the property sections of a saved file as
// python3's struct module reads them.

#include "kyfloatpropertytest.h"

#include "base/kytime.h"
#include "elements/kynode.h"
#include "base/kytimerange.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <initializer_list>

class KyIntProperty;
class KyNode;
class KyNodeProperty;
class KyProperty;

// The signals of one property, from the recorder's construction on; those of a class the
// property does not have stay at zero. Destroying the recorder disconnects it.
struct KyTypedSignalLog
{
    explicit KyTypedSignalLog(KyProperty* prop);
    void clear();

    QList<KyTimeRange> ranges;
    QList<KyTimeRange> selections;
    int current = 0;
    int minMax = 0;
    int items = 0;
    int aboutToChange = 0;
    QList<KyNode*> nodes;
    QList<bool> invalidWithoutNode;

private:
    QObject m_context;
};

// Writers of forged sections under the identifiers of the int, enumerated and node properties:
// the built-in factories come first, so a file written from these makes real properties with
// whatever sections the test forges, damaged ones included.
class KyTypedForgedInt : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTypedForgedInt() = default;
};

class KyTypedForgedEnum : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTypedForgedEnum() = default;
};

class KyTypedForgedNodeProperty : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTypedForgedNodeProperty() = default;
};

// A node that writes nothing of its own, under the class identifier of nodes: a file of references
// to it reads back as plain nodes and holds no definitions besides the ones a case forges.
class KyTypedBareNode : public KyNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTypedBareNode() = default;
    void save(KyOutFile*) const override {}
};

using KyIntTestKeys = QList<QPair<KyTime, int>>;

// The keys of a property as (time, value), in order.
KyIntTestKeys kyIntKeysOf(const KyIntProperty& prop);
void kyIntSetKeys(KyIntProperty& prop, std::initializer_list<QPair<KyTime, int>> keys);

using KyNodeTestKeys = QList<QPair<KyTime, KyNode*>>;
KyNodeTestKeys kyNodeKeysOf(const KyNodeProperty& prop);

// The definitions of the class with that legacy number in a saved file, decoded by
// kytypedsections.py: "name", "ids" (the section ids in file order) and one entry per decoded
// section. Empty on a fault, with python's message in error.
QList<QJsonObject> kyTypedSections(const QString& file, unsigned int legacyId, QString* error);
// The one definition of that class and name; a failure of the test when there is none.
QJsonObject kyTypedSection(const QString& file, unsigned int legacyId, const QString& name);
QList<int> kyTypedIds(const QJsonObject& entry);
