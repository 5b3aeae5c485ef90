#pragma once

// Elements that the native file can make, a script and a property that keep what the base
// classes do not save in sections of their own, forged elements, and the helpers of the file
// tests. The classes carry legacy class numbers, so that their files can also be written in the
// form of files older than class identifiers.

#include "kypropertytestclasses.h"

#include "general/kyscript.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>

#include <memory>

namespace KyElementTestIds {
constexpr unsigned int fileElement = 64201;
constexpr unsigned int figureElement = 64202;
constexpr unsigned int codeScript = 64203;
constexpr unsigned int pathFloat = 64204;
constexpr unsigned int longElement = 64205;
} // namespace KyElementTestIds

// An element as the file reader makes it.
class KyTestFileElement : public KyTestElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestFileElement();
};

// An element whose constructor makes two properties, "Bend" then "Twist", as the constructors of
// nodes make theirs; made remembers every one its constructors made.
class KyTestFigureElement : public KyTestFileElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestFigureElement();
    static QList<QPointer<KyFloatProperty>> made;
};

// An element whose constructor makes a long list: P99 down to P40, then P50 once more.
class KyTestLongElement : public KyTestFileElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestLongElement();
    static QList<QPointer<KyFloatProperty>> made;
};

// A script whose code travels in a section of its own.
class KyTestCodeScript : public KyScript
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestCodeScript() = default;
    void loadSection(KyInFile* file, short sectionId) override;
    void save(KyOutFile* file) const override;
};

// A float property that also saves its group path, as properties of older files did.
class KyTestPathFloat : public KyFloatProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestPathFloat() = default;
    KyTestPathFloat(const QString& name, float value);
    void save(KyOutFile* file) const override;
};

// Writes exactly the sections it is given, under the class of the file element.
class KyTestForgedElement : public KyTestForger
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestForgedElement() = default;
};

// A file element with a property "Bend" at 0 and a load script of that code.
std::unique_ptr<KyTestFileElement> kyTestScriptedElement(const char* name, const QString& code);

// The object names of the element's properties, in list order.
QStringList kyTestPropertyNames(const KyElement& element);

namespace KyElementTestFiles {
// The sections of the definition of that name in a walked file: id and raw payload.
QList<QPair<int, QByteArray>> sectionsNamed(const QJsonObject& walked, const QString& name);
QList<int> ids(const QList<QPair<int, QByteArray>>& sections);
// The pointer ids of a section of local pointer records.
QList<int> pointerIds(const QByteArray& payload);
// The same file as a file of an older version, with legacy class numbers in place of class
// identifiers; empty when the file is not one of local references only.
QByteArray asOlderVersion(const QByteArray& file, unsigned int version);
} // namespace KyElementTestFiles
