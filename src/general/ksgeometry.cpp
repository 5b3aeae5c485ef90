/*
 * Lets scripts convert a node to a subdivision surface, turning C++ exceptions into script errors.
 */
#include "general/ksgeometry.h"

#include "elements/kynode.h"
#include "shapes/kysubdshape.h"

#include <QtQml/QJSEngine>

KSGeometry::KSGeometry() = default;

KSGeometry::~KSGeometry() = default;

QVariant KSGeometry::convertToSubD(KyNode* node)
{
    return convertToSubD(node, 1);
}

QVariant KSGeometry::convertToSubD(KyNode* node, int defaultLevel)
{
    // Called from scripts: an exception must not unwind through the interpreter.
    try {
        return QVariant::fromValue(KySubDShape::convertToSubD(node, defaultLevel));
    } catch (const QString& message) {
        // throwError() only marks the error in the engine, so the method still returns normally,
        // with an invalid QVariant. An object that belongs to no engine gets just that.
        if (QJSEngine* engine = qjsEngine(this))
            engine->throwError(message);
    } catch (...) {
        if (QJSEngine* engine = qjsEngine(this))
            engine->throwError(QStringLiteral("Unhandled error while converting to SubD."));
    }
    return QVariant();
}
