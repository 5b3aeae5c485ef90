/*
 * Lays out four fixed rows, each a label above a property editor, and decides by a property's
 * object name which editor receives it. Everything starts hidden: clear() empties the editors and
 * hides the form, and each matching addProperty() brings back its row and the form. Properties add
 * up in an editor between calls of clear(), so one row can stand for several materials. The form
 * is held to the viewport's width and scrolls only up and down.
 */
#include "interface/kybasicmaterialarea.h"

#include "interface/kycolorpropertywgt.h"
#include "interface/kyfloatpropertywgt.h"
#include "properties/kyproperty.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <new>

// The labels and editors are children of inner, which the scroll area owns once setWidget() has
// taken it; Private only points at them.
struct KyBasicMaterialArea::Private
{
    QLabel* specularLabel = nullptr;
    QLabel* diffuseLabel = nullptr;
    QLabel* ambientLabel = nullptr;
    QLabel* opacityLabel = nullptr;
    QWidget* inner = nullptr;
    KyColorPropertyWgt* specular = nullptr;
    KyColorPropertyWgt* diffuse = nullptr;
    KyColorPropertyWgt* ambient = nullptr;
    KyFloatPropertyWgt* opacity = nullptr;
};

KyBasicMaterialArea::KyBasicMaterialArea(QWidget* parent, const char* name)
    : QScrollArea(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromLatin1(name));
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    d->inner = new QWidget;
    d->inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The row texts are the same in every language.
    d->specularLabel = new QLabel(QStringLiteral("Highlight | Specular"), d->inner);
    d->diffuseLabel = new QLabel(QStringLiteral("Color | Diffuse"), d->inner);
    d->ambientLabel = new QLabel(QStringLiteral("Shadow | Ambient"), d->inner);
    d->opacityLabel = new QLabel(QStringLiteral("Opacity"), d->inner);
    d->specular = new KyColorPropertyWgt(d->inner);
    d->diffuse = new KyColorPropertyWgt(d->inner);
    d->ambient = new KyColorPropertyWgt(d->inner);
    d->opacity = new KyFloatPropertyWgt(d->inner);

    auto* grid = new QGridLayout(d->inner);
    grid->setContentsMargins(m, m, m, m);
    grid->setSpacing(m);
    // The order here is the order on screen, whatever the order of creation above.
    const std::pair<QLabel*, KyNumericPropertyWgt*> rows[] = {
        {d->diffuseLabel, d->diffuse}, {d->specularLabel, d->specular},
        {d->ambientLabel, d->ambient}, {d->opacityLabel, d->opacity}};
    int row = 0;
    for (const auto& [label, editor] : rows) {
        // A gap row comes before each pair but the first. Labels land in rows 0, 3, 6 and 9,
        // editors in 1, 4, 7 and 10, and gaps in 2, 5 and 8.
        if (row > 0)
            grid->setRowMinimumHeight(row++, m);
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(editor, row++, 1);
    }
    // Here row is 11, an empty row that takes the spare height and keeps the pairs together at the
    // top.
    grid->setRowStretch(row, 100);
    // Labels span both columns while editors sit in column 1 alone, so this width sets the editors
    // in from their labels.
    grid->setColumnMinimumWidth(0, 6);
    grid->setColumnStretch(1, 100);

    for (KyNumericPropertyWgt* editor : {static_cast<KyNumericPropertyWgt*>(d->diffuse),
                                         static_cast<KyNumericPropertyWgt*>(d->specular),
                                         static_cast<KyNumericPropertyWgt*>(d->ambient),
                                         static_cast<KyNumericPropertyWgt*>(d->opacity)}) {
        // The grid already has a label for each row, so the editors show just their controls.
        editor->showControlOnly(true);
        editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    d->diffuse->setMapDisplay(KyNumericPropertyWgt::MapDisplay(1));
    d->opacity->setMapDisplay(KyNumericPropertyWgt::MapDisplay(1));
    d->specular->setMapDisplay(KyNumericPropertyWgt::MapDisplay(2));
    d->ambient->setMapDisplay(KyNumericPropertyWgt::MapDisplay(2));

    setWidget(d->inner);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Comes last because it touches every editor and label; it leaves the new area with no row
    // showing.
    clear();
}

KyBasicMaterialArea::~KyBasicMaterialArea() = default;

void KyBasicMaterialArea::addProperty(KyProperty* prop)
{
    if (!prop)
        return;
    // The match is exact, including case, and uses the object name rather than the label shown to
    // the user. A new row needs a branch here as well as its widgets in the constructor and in
    // clear().
    const QString name = prop->objectName();
    KyPropertyWgt* editor = nullptr;
    QLabel* label = nullptr;
    if (name == QLatin1String("Diffuse Color")) {
        editor = d->diffuse;
        label = d->diffuseLabel;
    } else if (name == QLatin1String("Specular Color")) {
        editor = d->specular;
        label = d->specularLabel;
    } else if (name == QLatin1String("Ambient Color")) {
        editor = d->ambient;
        label = d->ambientLabel;
    } else if (name == QLatin1String("Opacity Strength")) {
        editor = d->opacity;
        label = d->opacityLabel;
    } else {
        // Leaves before anything is shown, so a set of properties with none of the four names
        // keeps the whole form hidden.
        return;
    }
    editor->addProperty(prop);
    editor->show();
    label->show();
    // clear() hid the form itself; without this the row would stay invisible inside its hidden
    // parent.
    d->inner->show();
}

void KyBasicMaterialArea::clear()
{
    // Emptying the editors matters as well as hiding them: a row shown again later would otherwise
    // still hold the earlier properties.
    d->diffuse->removeAllProperties();
    d->specular->removeAllProperties();
    d->ambient->removeAllProperties();
    d->opacity->removeAllProperties();
    for (QWidget* w : {static_cast<QWidget*>(d->inner), static_cast<QWidget*>(d->diffuse),
                       static_cast<QWidget*>(d->diffuseLabel), static_cast<QWidget*>(d->specular),
                       static_cast<QWidget*>(d->specularLabel), static_cast<QWidget*>(d->ambient),
                       static_cast<QWidget*>(d->ambientLabel), static_cast<QWidget*>(d->opacity),
                       static_cast<QWidget*>(d->opacityLabel)})
        w->hide();
}

// The form takes the viewport's width, so it never scrolls sideways.
bool KyBasicMaterialArea::viewportEvent(QEvent* e)
{
    // A fixed width overrides the form's own minimum. Resizing alone would stop at that minimum
    // and cut off the right edge, with no scroll bar to reach it.
    if (e->type() == QEvent::Resize)
        d->inner->setFixedWidth(viewport()->width());
    return QScrollArea::viewportEvent(e);
}
