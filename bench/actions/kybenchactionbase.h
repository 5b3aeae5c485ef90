/*
 * Derives an action's shortcut, menu path and toolbar from its number, and registers a factory per
 * action class with the action manager. The derivations are static, so the plain Qt peer gets the
 * same keys and counts without making one of these actions. Registration comes before a manager's
 * start-up in the benchmark program.
 */
#pragma once

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyclassfactory.h"

#include <QtCore/QString>
#include <QtGui/QKeySequence>

// One of the benchmark's actions: its number decides its key, its menu and its toolbar.
class KyBenchActionBase : public KyAction
{
public:
    static constexpr int menus = 20;
    static constexpr int toolBars = 3;

    explicit KyBenchActionBase(int number)
        : KyAction(QStringLiteral("Bench %1").arg(number), QStringLiteral("Benchmark action %1").arg(number)),
          m_number(number)
    {
    }

    // Numbers 0 to 399 each get a different key: 50 key codes times 8 modifier sets; 400 repeats
    // 0. The number must not be negative, as it indexes the table.
    static QKeySequence keyOf(int number)
    {
        static const Qt::KeyboardModifiers modifiers[] = {
            Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier,
            Qt::ControlModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::AltModifier,
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::MetaModifier,
            Qt::MetaModifier | Qt::ShiftModifier};
        const int key = number % 50;
        // Remainders 0-25 give A-Z, 26-35 the digits, 36-49 F1-F14. So 137 leaves 37, F2, and 137
        // / 50 = 2 picks Shift+Ctrl.
        const Qt::Key code = key < 26 ? Qt::Key(Qt::Key_A + key)
                             : key < 36 ? Qt::Key(Qt::Key_0 + key - 26)
                                        : Qt::Key(Qt::Key_F1 + key - 36);
        return QKeySequence(QKeyCombination(modifiers[number / 50 % 8], code));
    }
    static QString menuOf(int number) { return QStringLiteral("Bench %1/&Actions").arg(number % menus); }
    static QString toolBarOf(int number) { return QStringLiteral("Bench Bar %1").arg(number % toolBars); }

    QKeySequence getDefaultAccel() const override { return keyOf(m_number); }
    QString getDefaultMenuPath() const override { return menuOf(m_number); }
    QString getDefaultToolBar() const override { return toolBarOf(m_number); }

private:
    int m_number;
};

// A factory per class, registered with the action manager as the application routes them.
template <typename T>
class KyBenchActionFactory : public KyClassFactory
{
public:
    // T needs its own meta-object, or it would register under its base's.
    explicit KyBenchActionFactory(int number)
        : KyClassFactory(&T::staticMetaObject, KyGUID::fromLegacyClassID(0x7E580000u + unsigned(number)))
    {
    }
    QObject* createInstance() const override { return new T; }
    QObject* createInstance(const QJSValueList&) const override { return new T; }
};

template <typename T>
void kyBenchRegister(int number)
{
    // Static, so the address handed over stays valid; a second call for the same T keeps the first
    // number.
    static const KyBenchActionFactory<T> factory(number);
    KyActionMgr::addClass(&factory);
}
