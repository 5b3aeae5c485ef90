#pragma once

// What the tests of the driving controllers share: forgers that write under the class
// identifiers of the property link, the ERC link and the numeric expression, a counter of a
// controller's signal, and the walk of a saved file with a schema, so that python3's struct
// module decodes the section values.

#include "kyfloatpropertytest.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "elements/kybone.h"
#include "properties/kynumericproperty.h"

class KyController;
class KyMultiController;

// Each writes whatever its writer writes, under the class of a built-in controller: the built-in
// factory comes first, so what is read back is the real class with exactly the forged sections.
class KyDriverForgedPropertyLink : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDriverForgedPropertyLink() = default;
};

class KyDriverForgedERCLink : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDriverForgedERCLink() = default;
};

class KyDriverForgedExpression : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDriverForgedExpression() = default;
};

class KyDriverForgedPointAt : public KyFloatForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDriverForgedPointAt() = default;
};

// A numeric property that is neither an int nor a float property: its value means nothing to a
// link.
class KyDriverOtherNumber : public KyNumericProperty
{
    Q_OBJECT
public:
    explicit KyDriverOtherNumber(const QString& name) : KyNumericProperty(name, false, false) {}
    void copyFrom(KyProperty*) override {}
    QString getWidgetClass() const override { return QString(); }
};

// A bone that takes properties of the test's choosing.
class KyDriverBone : public KyBone
{
    Q_OBJECT
public:
    using KyElement::addPropertyToList;
};

// How often a controller said that its output may have changed.
struct KyDriverSignalCount
{
    explicit KyDriverSignalCount(KyController* controller);
    explicit KyDriverSignalCount(KyMultiController* controller);
    int count = 0;

private:
    QObject m_context;
};

// The file as python3's struct module walks it, the sections of the classes in schema decoded:
// schema maps a legacy class number to {section id: kind} (kinds as the walker names them).
QJsonObject kyDriverWalk(const QString& file, const QJsonObject& schema, QString* error);
// The definitions of the class with that legacy number in a walked file: their sections as
// (id, decoded value), in file order.
QList<QList<QPair<int, QJsonValue>>> kyDriverDefinitions(const QJsonObject& walked, unsigned int legacyId);
