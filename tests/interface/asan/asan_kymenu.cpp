// Menus with sub-menus, items, receiver items and shared actions, made, run and destroyed under
// AddressSanitizer with its leak checker: the menu deletes its sub-menus and entries with itself,
// and no entry reaches the record of a menu that is gone. Exits with 1 when a check fails; the
// sanitizer ends it with its own report on a bad access or, at the exit, on a leak.
#include "actions/kyaction.h"
#include "interface/kymenu.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <sanitizer/lsan_interface.h>

#include <cstdio>

namespace {

int kyFailures = 0;

void kyCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++kyFailures;
    }
}

class KyAsanAction : public KyAction
{
public:
    KyAsanAction()
        : KyAction(QStringLiteral("Shared"), QStringLiteral("An action of two menus"))
    {
    }
};

// A menu three levels deep, with every kind of entry.
void kyFill(KyMenu& menu, KyAction* shared, QObject* receiver)
{
    const int sub = menu.addSubMenu(QStringLiteral("Sub"));
    const int deeper = menu.addSubMenu(QStringLiteral("Deeper"), sub);
    for (int i = 0; i < 20; ++i) {
        menu.addItem(QStringLiteral("Item %1").arg(i), i % 3 == 0 ? 0 : i % 3 == 1 ? sub : deeper);
        menu.addSeparator(i % 3);
    }
    menu.addItem(QStringLiteral("Receiver"), receiver, SLOT(deleteLater()), sub);
    menu.addAction(shared, deeper);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KyAsanAction shared;
    QObject receiver;

    // Made and destroyed many times: whatever a menu made goes with it. The toolkit keeps every
    // widget in a list of its own, where the leak checker would find a forgotten sub-menu still
    // reachable, so the widgets are counted too.
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    QPointer<QMenu> lastSub;
    for (int round = 0; round < 50; ++round) {
        KyMenu menu;
        kyFill(menu, &shared, &receiver);
        lastSub = menu.actions().first()->menu();
    }
    kyCheck(lastSub.isNull(), "the sub-menus go with the menu");
    kyCheck(QApplication::allWidgets().size() == widgetsBefore, "no widget of a menu is left over");
    kyCheck(shared.associatedObjects().isEmpty(), "the shared action is in no menu that is gone");

    // On the heap, run once and dismissed, then deleted.
    auto* menu = new KyMenu;
    kyFill(*menu, &shared, &receiver);
    QTimer::singleShot(50, menu, [menu]() { menu->close(); });
    kyCheck(menu->exec(QPoint(10, 10)) == -1, "a dismissed run answers -1");
    delete menu;
    kyCheck(QApplication::allWidgets().size() == widgetsBefore, "no widget of a run menu is left over");

    // The shared action outlives a menu and is then triggered: no menu record is touched.
    shared.trigger();

    // An action deleted while its menu lives no longer answers in it.
    {
        KyMenu holder;
        auto* passing = new KyAsanAction;
        const int id = holder.addAction(passing);
        kyCheck(id == 1000, "the first action takes 1000");
        delete passing;
        kyCheck(holder.actions().isEmpty(), "the deleted action left the menu");
    }

    // Everything the menus made is unreachable now unless it leaked; the checker says which.
    const int leaked = __lsan_do_recoverable_leak_check();
    kyCheck(leaked == 0, "nothing the menus made is left over");
    if (kyFailures == 0)
        std::printf("menus: all checks passed\n");
    return kyFailures == 0 ? 0 : 1;
}
