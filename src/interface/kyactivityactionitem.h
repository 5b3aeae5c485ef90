#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QDomDocument;
class QDomElement;

// One entry of the activity bar of an interface layout: a separator, a built-in action named by
// its class, or a custom action named by its own name.
class KYCORE_EXPORT KyActivityActionItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString action READ getAction WRITE setAction)
    Q_PROPERTY(int type READ getType)
public:
    enum Type { Separator = 0, Action = 1, CustomAction = 2 };
    Q_ENUM(Type)

    explicit KyActivityActionItem(Type type);
    KyActivityActionItem(const KyActivityActionItem& other);
    ~KyActivityActionItem() override;

    Type type() const;

public slots:
    void setAction(const QString& action);
    QString getAction() const;

private:
    friend class KyPaneLayout;

    // From a child of a layout's "Actions"; an element of another name leaves no usable type.
    explicit KyActivityActionItem(const QDomElement& element);
    // Writes nothing for an item without a usable type.
    void toDOM(QDomDocument& doc, QDomElement& parent) const;
    bool hasKnownType() const;

    int getType() const;

    struct Private;
    std::unique_ptr<Private> d;
};
