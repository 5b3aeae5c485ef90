#include "kywithoutclasses.h"

#include "base/kyclassfactory.h"

KyWithoutClasses::KyWithoutClasses(const QList<const KyClassFactory*>& classes, const QStringList& names)
    // The registries offer no removal, as a class once added stays for the program's life; only a
    // test needs a core without one.
    : m_classes(const_cast<QList<const KyClassFactory*>&>(classes))
{
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        if (names.contains(QString::fromLatin1(m_classes.at(i)->className())))
            m_taken.append({i, m_classes.at(i)});
    }
    for (qsizetype i = m_taken.size() - 1; i >= 0; --i)
        m_classes.removeAt(m_taken.at(i).first);
}

KyWithoutClasses::~KyWithoutClasses()
{
    for (const auto& [at, factory] : std::as_const(m_taken))
        m_classes.insert(at, factory);
}

QStringList KyWithoutClasses::taken() const
{
    QStringList names;
    for (const auto& entry : m_taken)
        names << QString::fromLatin1(entry.second->className());
    return names;
}
