#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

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
    ~KyActivityActionItem() override;

    Type type() const;

public slots:
    void setAction(const QString& action);
    QString getAction() const;

private:
    int getType() const;

    struct Private;
    std::unique_ptr<Private> d;
};
