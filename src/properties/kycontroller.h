#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

// An object attached to a property that derives or alters the property's value at a given time.
// A property owns its controllers and runs them as a chain: its own value enters at the head and
// each controller's result is the next one's input.
class KYCORE_EXPORT KyController : public KyBase
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(int effect READ effectAsInt)

public:
    // What a controller's result depends on. A property whose chain holds a controller that
    // replaces the value does not compute its own value at all.
    enum ControllerEffect { ModifyValue = 1, ReplaceValue = 2 };
    Q_ENUM(ControllerEffect)

    explicit KyController(ControllerEffect effect);
    ~KyController() override;

    ControllerEffect effect() const;
    int effectAsInt() const;
    // Scripts read it as the property of the same name, which a slot would hide.
    virtual QString description() const = 0;

public slots:
    // The class name of an editor widget for the controller; the null string when it has none.
    virtual QString getWidgetClass() const = 0;

signals:
    void currentValueChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
