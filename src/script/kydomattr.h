#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

#include <QtXml/QDomDocument>

// An attribute of an element.
class KYCORE_EXPORT KyDomAttr : public KyDomNode
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString value READ value WRITE setValue)

public:
    // Holds a null node.
    KyDomAttr();
    explicit KyDomAttr(const QDomAttr& node);
    ~KyDomAttr() override;

    // The attribute a script value wraps; a null one for a wrapper of any other kind.
    static QDomAttr attrOf(const QJSValue& value);

    QString name() const;
    QString value() const;
    void setValue(const QString& value);

public slots:
    bool specified() const;
    QJSValue ownerElement() const;
    bool isAttr() const override;
};
