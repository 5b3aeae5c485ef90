#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

class KyClassFactory;

// Takes the named class factories out of a registry's class list while it lives, so that a core
// whose interface is made meanwhile runs as one whose extensions never brought those classes; puts
// them back where they stood when destroyed. A core's init() fills the lists, so this is made
// between the core's init() and its run().
class KyWithoutClasses
{
public:
    KyWithoutClasses(const QList<const KyClassFactory*>& classes, const QStringList& names);
    ~KyWithoutClasses();
    KyWithoutClasses(const KyWithoutClasses&) = delete;
    KyWithoutClasses& operator=(const KyWithoutClasses&) = delete;

    // The names of the factories taken out, in list order.
    QStringList taken() const;

private:
    QList<const KyClassFactory*>& m_classes;
    QList<QPair<qsizetype, const KyClassFactory*>> m_taken;
};
