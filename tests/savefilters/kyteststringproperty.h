#pragma once

#include "properties/kyproperty.h"

// A property holding a text, of the class name the bindings know text properties by; the core
// has none of its own.
class KyStringProperty : public KyProperty
{
    Q_OBJECT
public:
    explicit KyStringProperty(const QString& name, const QString& text = QString())
        : KyProperty(name, false, true), m_text(text)
    {
    }
    void setText(const QString& text) { m_text = text; }

public slots:
    QString getValue() const { return m_text; }
    void copyFrom(KyProperty* prop) override
    {
        if (auto* other = qobject_cast<KyStringProperty*>(prop))
            m_text = other->m_text;
    }
    bool isNumeric() const override { return false; }
    QString getWidgetClass() const override { return QString(); }

private:
    QString m_text;
};
