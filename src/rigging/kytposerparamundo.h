#pragma once

#include "rigging/kyposerparamundo.h"

#include <QtCore/QPointer>

// The undo items of the joint parameters: each keeps values of one parameter and swaps them with
// the parameter's current ones through its public setters, so redo, which undoes again, swaps
// back. A parameter deleted in the meantime makes the item do nothing.
template <typename Param, typename Value, int Bytes>
class KyTPoserParamUndo : public KyPoserParamUndo
{
public:
    using Getter = Value (*)(const Param&);
    using Setter = void (*)(Param&, const Value&);

    KyTPoserParamUndo(Param* param, Getter get, Setter set)
        : m_param(param)
        , m_get(get)
        , m_set(set)
        , m_value(get(*param))
    {
    }

    void undo() override
    {
        if (!m_param)
            return;
        const Value current = m_get(*m_param);
        m_set(*m_param, m_value);
        m_value = current;
    }
    int size() const override { return Bytes; }

    bool differs() const override { return m_param && !(m_get(*m_param) == m_value); }
    const Value& value() const { return m_value; }

private:
    QPointer<Param> m_param;
    Getter m_get;
    Setter m_set;
    Value m_value;
};
