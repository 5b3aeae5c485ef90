#pragma once

#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "render/kyimageblend.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <new>

// Makes the layers that one value describes (a file name, a colour): the file reader a default
// layer, a script one from that value, given as exactly its type, and optionally the blend mode
// the layer is put down with, which the layer then owns. A failed allocation gives no object
// rather than the thrown message.
template <class Layer, class Value>
class KyTImageLayerFactory : public KyClassFactory
{
public:
    explicit KyTImageLayerFactory(const KyGUID& classId)
        : KyClassFactory(&Layer::staticMetaObject, classId)
    {
        KyCoreFactories::addClassFactory(this);
    }

    QObject* createInstance() const override { return new (std::nothrow) Layer; }

    QObject* createInstance(const QJSValueList& arguments) const override
    {
        if (arguments.size() < 1 || arguments.size() > 2)
            return nullptr;
        Value value;
        if (!argToValue(arguments.at(0), value))
            return nullptr;
        QObject* blend = nullptr;
        if (arguments.size() == 2 && !argToObject(arguments.at(1), &blend, "KyImageBlend"))
            return nullptr;
        if (blend)
            return new (std::nothrow) Layer(value, static_cast<KyImageBlend*>(blend));
        return new (std::nothrow) Layer(value);
    }

private:
    static bool argToValue(const QJSValue& arg, QString& value) { return argToString(arg, value, false); }
    static bool argToValue(const QJSValue& arg, QColor& value) { return argToColor(arg, value, false); }
};
