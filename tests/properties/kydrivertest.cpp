/*
 * Lets tests forge controller definitions section by section and check what a saved file holds.
 * The factories tie forger types to class numbers; a python3 walker turns a file into JSON, from
 * which the definitions of one class are picked. The schema keys and the later lookup go through
 * the same hex conversion and must keep matching the walker's form.
 */
#include "kydrivertest.h"

#include "base/kytclassfactory.h"
#include "properties/kycontroller.h"
#include "properties/kymulticontroller.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryFile>

namespace {

const KyTClassFactory<KyDriverForgedPropertyLink> kyDriverForgedPropertyLinkFactory(48);
const KyTClassFactory<KyDriverForgedERCLink> kyDriverForgedERCLinkFactory(49);
const KyTClassFactory<KyDriverForgedExpression> kyDriverForgedExpressionFactory(53);
const KyTClassFactory<KyDriverForgedPointAt> kyDriverForgedPointAtFactory(52);

// The identifier of a legacy class as the walker prints it.
QString kyDriverClassHex(unsigned int legacyId)
{
    // The number goes in lowest byte first and the other twelve bytes stay zero: 48 is 0x30 and
    // gives "30000000" followed by 24 zeros.
    QByteArray id(16, '\0');
    for (int i = 0; i < 4; ++i)
        id[i] = char((legacyId >> (8 * i)) & 0xff);
    return QString::fromLatin1(id.toHex());
}

} // namespace

KyDriverSignalCount::KyDriverSignalCount(KyController* controller)
{
    // With m_context as receiver the connection ends with the counter, so the lambda cannot run on
    // a destroyed one.
    QObject::connect(controller, &KyController::currentValueChanged, &m_context, [this] { ++count; });
}

KyDriverSignalCount::KyDriverSignalCount(KyMultiController* controller)
{
    QObject::connect(controller, &KyMultiController::currentValueChanged, &m_context, [this] { ++count; });
}

// The error pointer must be valid, since failures are written through it without a test for null.
QJsonObject kyDriverWalk(const QString& file, const QJsonObject& schema, QString* error)
{
    QJsonObject classes;
    for (auto it = schema.begin(); it != schema.end(); ++it)
        classes.insert(kyDriverClassHex(it.key().toUInt()), it.value());
    QTemporaryFile schemaFile;
    if (!schemaFile.open()) {
        *error = QStringLiteral("no schema file");
        return QJsonObject();
    }
    schemaFile.write(QJsonDocument(QJsonObject{{QStringLiteral("classes"), classes}}).toJson());
    // Another process opens the file by name, so buffered bytes must be written out first. The
    // object stays in scope until the output is read, as its destructor removes the file.
    schemaFile.flush();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("KY_PROPERTY_WALKER"), file, schemaFile.fileName()});
    python.waitForFinished(60000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QList<QList<QPair<int, QJsonValue>>> kyDriverDefinitions(const QJsonObject& walked, unsigned int legacyId)
{
    const QString hex = kyDriverClassHex(legacyId);
    QList<QList<QPair<int, QJsonValue>>> result;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        // An absent class or hex entry reads as an empty string and is skipped here too.
        if (object.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString() != hex)
            continue;
        QList<QPair<int, QJsonValue>> sections;
        for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray()) {
            const QJsonObject entry = section.toObject();
            sections.append({entry.value(QStringLiteral("id")).toInt(),
                             entry.contains(QStringLiteral("value")) ? entry.value(QStringLiteral("value"))
                                                                    : entry.value(QStringLiteral("raw"))});
        }
        result.append(sections);
    }
    return result;
}
