/*
 * Shows a chooser of six primitive types above the one pane that belongs to the chosen type, and
 * leaves the making of the primitive to that pane. One index links the combo box, the pane array
 * and the type table, so the three must keep the same order. The constructor restores the last
 * type from the settings and apply() writes it back.
 */
#include "kyprimitivedlg.h"

#include "kyconepane.h"
#include "kycubepane.h"
#include "kycylinderpane.h"
#include "kyplanepane.h"
#include "kyspherepane.h"
#include "kytoruspane.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

const QString kyPrimitiveTypeKey = QStringLiteral("PrimitiveType");

// The types by index, as "PrimitiveType" stores them.
struct KyPrimitiveType
{
    // Source text, translated with tr() only when the combo box is filled.
    const char* text;
    KyStyle::CustomPixmap pixmap;
    const char* objectName;
    // Not translated: it goes to createPrimitive() as the base of the new node's name.
    const char* name;
};

// The settings keep only the position, so 3 means the sphere; inserting or moving an entry would
// change what a saved number selects.
const std::array<KyPrimitiveType, 6> kyPrimitiveTypes{{
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Cube"), KyStyle::PrimitiveCubePixmap, "PrimitiveCube", "Cube"},
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Cylinder"), KyStyle::PrimitiveCylinderPixmap, "PrimitiveCylinder",
     "Cylinder"},
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Cone"), KyStyle::PrimitiveConePixmap, "PrimitiveCone", "Cone"},
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Sphere"), KyStyle::PrimitiveSpherePixmap, "PrimitiveSphere", "Sphere"},
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Torus"), KyStyle::PrimitiveTorusPixmap, "PrimitiveTorus", "Torus"},
    {QT_TRANSLATE_NOOP("KyPrimitiveDlg", "Plane"), KyStyle::PrimitivePlanePixmap, "PrimitivePlane", "Plane"},
}};

} // namespace

struct KyPrimitiveDlg::Private
{
    QComboBox* type = nullptr;
    // In type order: cube, cylinder, cone, sphere, torus, plane.
    std::array<KyPrimitivePane*, 6> panes{};
};

KyPrimitiveDlg::KyPrimitiveDlg(QWidget* parent)
    : KyBasicDialog(parent, "Primitives")
    , d(std::make_unique<Private>())
{
    setWindowTitle(tr("Create New Primitive"));

    auto* group = new QGroupBox(tr("Type :"), this);
    auto* groupLayout = new QVBoxLayout(group);
    d->type = new QComboBox(group);
    d->type->setObjectName(QStringLiteral("PrimitiveType"));
    for (const KyPrimitiveType& t : kyPrimitiveTypes)
        d->type->addItem(KyStyle::iconSet(QStyle::StandardPixmap(t.pixmap)), tr(t.text));
    groupLayout->addWidget(d->type);
    addWidget(group);
    // activated reports choices made by the user, not setCurrentIndex(), so the constructor has to
    // call updateType() itself.
    connect(d->type, &QComboBox::activated, this, &KyPrimitiveDlg::updateType);

    d->panes = {new KyCubePane(this), new KyCylinderPane(this), new KyConePane(this),
                new KySpherePane(this), new KyTorusPane(this), new KyPlanePane(this)};
    for (size_t i = 0; i < d->panes.size(); ++i) {
        KyPrimitivePane* pane = d->panes[i];
        pane->setObjectName(QLatin1String(kyPrimitiveTypes[i].objectName));
        // Layouts skip hidden widgets, so the size fixed below is measured with the cube pane
        // alone.
        if (i != 0)
            pane->hide();
        addWidget(pane, 0);
    }
    setFixedSize(sizeHint());

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->type);
        for (KyPrimitivePane* pane : d->panes)
            help->setOnlineHelp(pane);
    }

    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    const int type = settings ? settings->getIntValue(kyPrimitiveTypeKey, 0) : 0;
    d->type->setCurrentIndex(type);
    updateType(type);
}

KyPrimitiveDlg::~KyPrimitiveDlg() = default;

void KyPrimitiveDlg::updateType(int type)
{
    for (KyPrimitivePane* pane : d->panes)
        pane->hide();
    // An index outside 0 to 5, such as -1 for no selection, leaves every pane hidden.
    if (type >= 0 && type < int(d->panes.size()))
        d->panes[size_t(type)]->show();
    // The width stays as first fixed; only the height follows the pane shown.
    const int width = this->width();
    // The earlier setFixedSize() pinned both the minimum and the maximum; they are lifted so that
    // the dialog can be laid out afresh before it is pinned again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(width, sizeHint().height());
}

void KyPrimitiveDlg::apply()
{
    const int type = d->type->currentIndex();
    if (type >= 0 && type < int(d->panes.size()))
        d->panes[size_t(type)]->createPrimitive(QLatin1String(kyPrimitiveTypes[size_t(type)].name));
    // Remembered even when the pane refused its values, so the next run opens on the same type.
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setIntValue(kyPrimitiveTypeKey, type);
}
