// A node shown in the Parameters pane freed while the pane's editors still paint, and a scene
// cleared while a refresh is pending, under AddressSanitizer: no read of the freed properties, and
// the refresh that follows shows the scene as it is. The list view and the float editors are this
// program's instrumented copies, and between the node's end and the refresh every editor paints
// and is read: at the moment the node goes, while its properties are still being freed, and once
// it is gone. No editor may then still stand for the freed node. Exits with 1 when a check fails;
// a bad access ends it with the sanitizer's report, or with the crash handler's where the read
// lies inside the core library.
#include "kypropertiespane.h"

#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kypropertylistview.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>

#include <cstdio>

#include <dlfcn.h>

// The core makes its own float editors, which its library holds uninstrumented. The shown node's
// properties ask for this editor instead: the program's instrumented float editor under a name of
// its own, everything else as the core's.
class KyAsanFloatPropertyWgt : public KyFloatPropertyWgt
{
    Q_OBJECT
public:
    KyAsanFloatPropertyWgt() = default;
};

class KyAsanFloatProperty : public KyFloatProperty
{
public:
    using KyFloatProperty::KyFloatProperty;
    QString getWidgetClass() const override { return QStringLiteral("KyAsanFloatPropertyWgt"); }
};

namespace {

const KyTClassFactory<KyAsanFloatPropertyWgt> kyAsanFloatEditorFactory(
    KyGUID::fromCString("7A3F0C52-4E1B-4D8A-9C21-5B6E0A9D4F10"));

int kyFailures = 0;

void kyCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++kyFailures;
    }
}

KyNode* kyShownNode(const QString& label)
{
    auto* node = new KyNode;
    node->setLabel(label);
    for (int i = 0; i < 8; ++i) {
        auto* prop = new KyAsanFloatProperty(QStringLiteral("AsanScale%1").arg(i), true, true, 1.0f);
        prop->setLabel(QStringLiteral("Scale %1").arg(i));
        node->addProperty(prop);
        prop->setPath(QStringLiteral("/Transform"));
    }
    kyScene->addNode(node);
    kyScene->selectAllNodes(false);
    node->select(true);
    return node;
}

QList<KyPropertyWgt*> kyEditors(const KyPropertiesPane& pane)
{
    return pane.getListView()->widget()->findChildren<KyPropertyWgt*>();
}

int kyUsedEditors(const KyPropertiesPane& pane)
{
    int used = 0;
    for (KyPropertyWgt* editor : kyEditors(pane))
        used += editor->getNumProperties() > 0 ? 1 : 0;
    return used;
}

// Editors the list still shows: once the node is freed there must be none, or the pane would
// show the parameters of a node that is gone.
int kyShownEditors(const KyPropertiesPane& pane)
{
    int shown = 0;
    for (KyPropertyWgt* editor : kyEditors(pane))
        shown += editor->isHidden() ? 0 : 1;
    return shown;
}

// The editor was made by this program's instrumented copy: its virtual table lies in the program,
// not in the core library.
bool kyInstrumented(const QObject* editor)
{
    Dl_info program{}, table{};
    return dladdr(reinterpret_cast<const void*>(&kyCheck), &program) &&
           dladdr(*reinterpret_cast<void* const*>(editor), &table) && program.dli_fbase == table.dli_fbase;
}

// Every editor paints, shown or not, and what it holds is read as a user reads it: each
// property's label and value, and the slider's value and text.
double kyPaintAndRead(const KyPropertiesPane& pane)
{
    double sum = 0.0;
    for (KyPropertyWgt* editor : kyEditors(pane)) {
        editor->grab();
        for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();) {
            KyProperty* prop = it.next();
            sum += prop->getLabel().size();
            if (auto* value = qobject_cast<KyFloatProperty*>(prop))
                sum += value->getValue();
        }
        if (auto* floats = qobject_cast<KyFloatPropertyWgt*>(editor))
            sum += floats->getSlider()->getValue() + floats->getSlider()->getText().size();
    }
    return sum;
}

void kySteps()
{
    KyPropertiesPane pane;
    pane.resize(300, 500);
    pane.show();
    for (int round = 0; round < 3; ++round) {
        KyNode* box = kyShownNode(QStringLiteral("Box"));
        pane.refresh();
        kyCheck(kyUsedEditors(pane) > 0, "the shown node has editors");
        int instrumented = 0;
        for (KyPropertyWgt* editor : kyEditors(pane))
            instrumented += qobject_cast<KyAsanFloatPropertyWgt*>(editor) && kyInstrumented(editor) &&
                            editor->getNumProperties() > 0;
        kyCheck(instrumented == 8, "the shown node's eight editors are the program's instrumented copies");
        // Connected after the pane: this runs once the pane has heard of the node's end, while its
        // properties are still to be freed, one after the other.
        QObject::connect(box, &QObject::destroyed, &pane, [&pane]() {
            kyPaintAndRead(pane);
            pane.repaint();
        });
        for (KyProperty* prop : box->findChildren<KyProperty*>())
            QObject::connect(prop, &QObject::destroyed, &pane, [&pane]() { kyPaintAndRead(pane); });
        kyScene->removeNode(box);
        // Painted and read before the refresh arrives: the editors must hold nothing of the freed
        // node, and none may still be shown for it.
        kyCheck(kyUsedEditors(pane) == 0, "no editor holds a property of the freed node");
        kyCheck(kyShownEditors(pane) == 0, "the list is empty once the node is freed");
        kyPaintAndRead(pane);
        pane.repaint();
        pane.grab();
        QCoreApplication::sendPostedEvents();
        kyCheck(pane.getNameLabel()->text() == QStringLiteral("<None>"), "the refresh reads <None>");

        kyShownNode(QStringLiteral("Ball"));
        pane.refresh();
        kyScene->selectAllNodes(false);
        kyScene->clear();
        kyPaintAndRead(pane);
        pane.repaint();
        QCoreApplication::sendPostedEvents();
        pane.grab();
        kyCheck(pane.getNameLabel()->text() == QStringLiteral("<None>"), "a cleared scene reads <None>");
        kyCheck(kyUsedEditors(pane) == 0, "a cleared scene leaves no editor");
        kyCheck(kyShownEditors(pane) == 0, "a cleared scene shows no editor");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's home is its folder, laid out as an installation.
    const QString home = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    for (const char* folder : {"plugins", "temp", "shaders", "bin", "scripts", "resources/style", "style"})
        QDir(home).mkpath(QLatin1String(folder));
    bool ran = false;
    {
        KyApp app(argc, argv, false, true);
        QObject::connect(&app, &KyApp::setupWizardComplete, &app, [&app]() {
            kySteps();
            app.quit();
        });
        ran = app.run(false);
    }
    std::fprintf(stderr, "%s, %d failed steps\n", ran ? "ran" : "did not run", kyFailures);
    return ran && kyFailures == 0 ? 0 : 1;
}

#include "asan_kypropertiespane.moc"
