/*
 * Supplies what the primitive panes share: a grid of labelled fields, their stored values and the
 * steps that put a new object into the scene. A subclass calls buildFields() in its constructor
 * and then reads fields by their position in that list. createPrimitive() asks hasValidValues()
 * first, then prepares node, object, shape and material and has buildMesh() fill the mesh. Lengths
 * are kept in the unit the user chose and converted only when read through centimeters().
 */
#include "kyprimitivepane.h"

#include "kyunitsbox.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <vector>

namespace {

const QString kyPrimitivesGroup = QStringLiteral("Primitives");

// Pushes the panes' settings group for as long as it lives.
class KyPrimitiveSettings
{
public:
    // Without an application or settings manager nothing is pushed, the destructor pops nothing,
    // and callers must test the object before using ->.
    KyPrimitiveSettings()
        : m_settings(kyApp ? kyApp->getAppSettingsMgr() : nullptr)
    {
        if (m_settings)
            m_settings->pushPath(kyPrimitivesGroup);
    }
    ~KyPrimitiveSettings()
    {
        if (m_settings)
            m_settings->popPath();
    }
    // A copy would pop the path a second time.
    KyPrimitiveSettings(const KyPrimitiveSettings&) = delete;
    KyPrimitiveSettings& operator=(const KyPrimitiveSettings&) = delete;

    KyAppSettingsMgr* operator->() const { return m_settings; }
    explicit operator bool() const { return m_settings != nullptr; }

private:
    KyAppSettingsMgr* m_settings;
};

} // namespace

struct KyPrimitivePane::Private
{
    struct Row
    {
        Field field;
        QLineEdit* edit = nullptr;
        // Null for a count field; storeFields() and centimeters() tell the two kinds apart by
        // this.
        KyUnitsBox* units = nullptr;
    };
    std::vector<Row> rows;
};

KyPrimitivePane::KyPrimitivePane(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
}

KyPrimitivePane::~KyPrimitivePane() = default;

void KyPrimitivePane::buildFields(std::initializer_list<Field> fields)
{
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int labelWidth = KyStyle::metric(KyStyle::ButtonMinWidth, this);
    // Every float field shares one validator, every count field the other; neither has a top.
    auto* floats = new QDoubleValidator(this);
    // Zero still passes the validator, so hasValidValues() has to refuse it.
    floats->setBottom(0);
    auto* counts = new QIntValidator(this);
    counts->setBottom(0);

    // Lives to the end of the method, so every key below is read inside the group.
    KyPrimitiveSettings settings;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Called from a subclass constructor, metaObject() already names that subclass, which matches
    // the context its labels were marked with. From this class's own constructor it would name the
    // base.
    const char* context = metaObject()->className();
    auto* group = new QGroupBox(QCoreApplication::translate(context, "Options :"), this);
    layout->addWidget(group);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(margin);
    auto* grid = new QGridLayout;
    column->addLayout(grid);

    int row = 0;
    for (const Field& field : fields) {
        Private::Row r{field};
        auto* label = new QLabel(QCoreApplication::translate(context, field.label), group);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(labelWidth);
        grid->addWidget(label, row, 0);
        r.edit = new QLineEdit(group);
        r.edit->setAlignment(Qt::AlignRight);
        const QString key = QLatin1String(field.key);
        if (field.unitsKey) {
            r.edit->setValidator(floats);
            const double value = settings ? settings->getFloatValue(key, float(field.value)) : field.value;
            // Six significant digits hide the float's rounding: a stored 0.1 shows as 0.1, not
            // 0.100000001.
            r.edit->setText(QString::number(value, 'g', 6));
            r.units = new KyUnitsBox(group);
            const int unit = settings ? settings->getIntValue(QLatin1String(field.unitsKey), field.unit) : field.unit;
            // An index outside the five shows no unit and leaves lengths unconverted.
            r.units->setCurrentIndex(unit);
            grid->addWidget(r.units, row, 2);
        } else {
            r.edit->setValidator(counts);
            const int value = settings ? settings->getIntValue(key, int(field.value)) : int(field.value);
            r.edit->setText(QString::number(value));
        }
        grid->addWidget(r.edit, row, 1);
        d->rows.push_back(r);
        ++row;
    }
}

float KyPrimitivePane::length(int i) const
{
    // Text that is not a number, an empty field included, gives 0, which a test for > 0 then
    // refuses.
    return edit(i)->text().toFloat();
}

int KyPrimitivePane::count(int i) const
{
    // Text that does not fit an int gives 0 as well.
    return edit(i)->text().toInt(nullptr, 10);
}

float KyPrimitivePane::centimeters(int i) const
{
    const KyUnitsBox* units = unitsBox(i);
    return units ? units->toCentimeters(length(i)) : length(i);
}

void KyPrimitivePane::storeFields() const
{
    KyPrimitiveSettings settings;
    if (!settings)
        return;
    for (size_t i = 0; i < d->rows.size(); ++i) {
        const Private::Row& r = d->rows[i];
        const QString key = QLatin1String(r.field.key);
        if (r.units) {
            // The number as typed, not in centimetres; with the unit saved beside it, the field
            // reopens as the user left it.
            settings->setFloatValue(key, length(int(i)));
            settings->setIntValue(QLatin1String(r.field.unitsKey), r.units->currentIndex());
        } else {
            settings->setIntValue(key, count(int(i)));
        }
    }
}

QLineEdit* KyPrimitivePane::edit(int i) const
{
    // at() throws for an index outside the list instead of reading past it.
    return d->rows.at(size_t(i)).edit;
}

KyUnitsBox* KyPrimitivePane::unitsBox(int i) const
{
    return d->rows.at(size_t(i)).units;
}

QString KyPrimitivePane::encodeDimension(float v)
{
    quint32 bits = 0;
    static_assert(sizeof(bits) == sizeof(v));
    // Takes the float's bits unchanged, so the text is exact where a rounded decimal might not be:
    // 1.0 has the bits 0x3f800000 and becomes "vo0000".
    std::memcpy(&bits, &v, sizeof(bits));
    return QString::number(bits, 32);
}

QString KyPrimitivePane::encodeDimensions(float first, float second)
{
    return QStringLiteral("%1_%2").arg(encodeDimension(first), encodeDimension(second));
}

void KyPrimitivePane::createPrimitive(const QString& typeName)
{
    // Checked before anything is made: refused values must not leave an empty node behind.
    if (!hasValidValues()) {
        KyMessageService::warning(this, tr("Create New Primitive"),
                                  tr("The values entered for the new %1 are not valid.").arg(typeName));
        return;
    }
    if (!kyScene)
        return;
    // The first free name wins: "Cube", then "Cube 2", "Cube 3" and so on.
    QString name = typeName;
    for (int n = 2; kyScene->findNode(name); ++n)
        name = QStringLiteral("%1 %2").arg(typeName).arg(n);

    // The mesh is counted by references; this one is dropped once the shape holds its own.
    const KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    // Tested before the plain allocations below, so the throw leaves none of them behind.
    KyMap* uvs = mesh->getUVs();
    if (!uvs)
        throw QStringLiteral("Out of Memory");
    auto* node = new KyNode;
    auto* object = new KyObject;
    auto* shape = new KyPolyShape;
    auto* material = new KyDefaultMaterial;
    KyApp::setBusyCursor();
    node->setName(name.toUtf8().constData());
    material->setName("Default");
    // Added before findMaterialIndex() looks it up in the shape, and activated before buildMesh()
    // appends the first face.
    shape->addMaterial(material);
    mesh->beginEdit(true);
    mesh->activateMaterial(shape->findMaterialIndex(material));
    // Must run between beginEdit() and finishEdit(). It also saves the fields, and the name it
    // returns describes the shape, while the node carries the readable one.
    object->setName(buildMesh(mesh, uvs).toUtf8().constData());
    mesh->finishEdit();
    shape->setPolyMesh(mesh);
    object->addShape(shape, -1);
    node->setObject(object);
    // The node joins the scene last, once its object, shape and mesh are in place.
    kyScene->addNode(node);
    KyApp::clearBusyCursor();
}
