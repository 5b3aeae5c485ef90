// A node shown in the Parameters pane freed while the pane's editors still paint, and a scene
// cleared while a refresh is pending, under AddressSanitizer: no read of the freed properties, and
// the refresh that follows shows the scene as it is. Exits with 1 when a check fails; the
// sanitizer ends it with its own report on a bad access.
#include "kypropertiespane.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kypropertylistview.h"
#include "interface/kypropertywgt.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>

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

KyNode* kyShownNode(const QString& label)
{
    auto* node = new KyNode;
    node->setLabel(label);
    for (int i = 0; i < 8; ++i) {
        auto* prop = new KyFloatProperty(QStringLiteral("AsanScale%1").arg(i), true, true, 1.0f);
        prop->setLabel(QStringLiteral("Scale %1").arg(i));
        node->addProperty(prop);
        prop->setPath(QStringLiteral("/Transform"));
    }
    kyScene->addNode(node);
    kyScene->selectAllNodes(false);
    node->select(true);
    return node;
}

int kyUsedEditors(const KyPropertiesPane& pane)
{
    int used = 0;
    for (KyPropertyWgt* editor : pane.getListView()->widget()->findChildren<KyPropertyWgt*>())
        used += editor->getNumProperties() > 0 ? 1 : 0;
    return used;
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
        kyScene->removeNode(box);
        // Painted before the refresh arrives: the editors must read nothing of the freed node.
        kyCheck(kyUsedEditors(pane) == 0, "the list is empty once the node is freed");
        pane.repaint();
        pane.grab();
        QCoreApplication::sendPostedEvents();
        kyCheck(pane.getNameLabel()->text() == QStringLiteral("<None>"), "the refresh reads <None>");

        kyShownNode(QStringLiteral("Ball"));
        pane.refresh();
        kyScene->selectAllNodes(false);
        kyScene->clear();
        pane.repaint();
        QCoreApplication::sendPostedEvents();
        pane.grab();
        kyCheck(pane.getNameLabel()->text() == QStringLiteral("<None>"), "a cleared scene reads <None>");
        kyCheck(kyUsedEditors(pane) == 0, "a cleared scene leaves no editor");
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
