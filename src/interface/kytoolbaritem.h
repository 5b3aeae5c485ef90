#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QDomDocument;
class QDomElement;

// One entry of a toolbar: a separator, an action named by its class or a custom action named by
// its unique name.
class KYCORE_EXPORT KyToolBarItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString action READ getAction WRITE setAction)
    Q_PROPERTY(int type READ getType)
public:
    enum Type { Separator = 0, Action = 1, CustomAction = 2 };
    Q_ENUM(Type)

    explicit KyToolBarItem(Type type);
    ~KyToolBarItem() override;

    Type type() const;

    // Appends this item's element ("Separator", "Action" with "Class", "CustomAction" with "Name").
    void saveItem(QDomDocument& doc, QDomElement& parent) const;

public slots:
    // A separator names nothing: both warn on one and leave it as it is.
    void setAction(const QString& action);
    QString getAction() const;

private:
    int getType() const;

    struct Private;
    std::unique_ptr<Private> d;
};
