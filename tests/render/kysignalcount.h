#pragma once

#include <QtCore/QObject>

// Counts the emissions of one signal while it lives.
class KySignalCount
{
public:
    template <typename Sender, typename Signal>
    KySignalCount(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_context, [this](auto&&...) { ++m_count; });
    }
    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};
