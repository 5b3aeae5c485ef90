/*
 * Edits the settings of one or several properties at once in a dialog whose sections depend on the
 * requested type. The constructor fills the controls from the first property, marks most
 * quantities on which the others differ, and then remembers what is shown. Apply compares the
 * typed controls with that memory and writes only what the user changed, so differing values
 * survive an edit of something else. The property list and the remembered state are shared by the
 * build and apply steps, and remembering has to follow both building and writing.
 */
#include "interface/kypropertydlg.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyboolbutton.h"
#include "interface/kycolorwgt.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyimagemenu.h"
#include "interface/kynodemenu.h"
#include "interface/kypropertywgt.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kycontroller.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kyskeletonproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <cmath>
#include <new>

namespace {

// Pixels. The three columns of the common section ask for 120 + 60 + 60 = 240 before spacing, and
// the dialog itself does not go below 250.
constexpr int kyPropertyDlgMinWidth = 250;
constexpr int kyPropertyDlgNameWidth = 120;
constexpr int kyPropertyDlgFlagWidth = 60;

// Turns the null result of a nothrow new into a thrown QString, so the build methods can use each
// new widget or layout without a test of their own.
template <typename T>
T* kyMake(T* made)
{
    if (!made)
        throw QStringLiteral("Out of Memory");
    return made;
}

// Three states from two facts: all on gives BStOn, all off gives BStOff, and one on with one off
// gives BStMult whatever the first one is. Apply leaves a flag in BStMult alone.
KyBoolButton::ButtonState kyFlagState(bool first, bool differs)
{
    if (differs)
        return KyBoolButton::BStMult;
    return first ? KyBoolButton::BStOn : KyBoolButton::BStOff;
}

} // namespace

struct KyPropertyDlg::Private
{
    // The edited properties, not owned. They must outlive the dialog, since apply writes through
    // these pointers.
    QList<KyProperty*> properties;
    PropertyDialogType type = PDT_Numeric;
    // Set when the labels differ; apply then leaves the labels alone.
    bool nameReadOnly = false;
    // Set once buildMap has created the map control, and tested by apply before it touches that
    // pointer.
    bool mapSection = false;
    // Whether the numeric texts are percentages. It is fixed while building, so the texts are read
    // back in the form they were written in, even after Display As has been switched.
    bool percent = false;
    // The name, the two flags and the controller list exist for every type. The other controls
    // stay null unless their section was built, and remember() relies on that.
    QLineEdit* name = nullptr;
    QLineEdit* min = nullptr;
    QLineEdit* max = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* sensitivity = nullptr;
    KyBoolButton* limits = nullptr;
    KyBoolButton* displayAs = nullptr;
    KyBoolButton* hidden = nullptr;
    KyBoolButton* locked = nullptr;
    KyBoolButton* boolValue = nullptr;
    KyColorWgt* color = nullptr;
    QComboBox* enumValue = nullptr;
    KyNodeMenu* skeleton = nullptr;
    KyImageMenu* map = nullptr;
    QListWidget* links = nullptr;

    // What each control showed when it was last filled or applied: apply writes a quantity only
    // where its control now shows something else.
    struct Shown
    {
        // The numeric fields are remembered as text and not as numbers, so rounding for display
        // does not look like an edit.
        QString value, min, max, sensitivity;
        int limits = 0, displayAs = 0, boolValue = 0, enumIndex = -1;
        QColor color;
        KyNode* skeleton = nullptr;
        const KyTexture* map = nullptr;
    } shown;

    // The property that supplies the starting values, or null for an empty list.
    KyProperty* first() const { return properties.isEmpty() ? nullptr : properties.first(); }
    // Runs write on every edited property of kind T; the others are skipped.
    template <typename T, typename F>
    void each(F write) const
    {
        for (KyProperty* prop : properties) {
            if (auto* typed = qobject_cast<T*>(prop))
                write(typed);
        }
    }
    void remember();
};

// Takes the present state of the controls as the new baseline. It runs after the constructor has
// built all sections and again at the end of apply.
void KyPropertyDlg::Private::remember()
{
    // The numeric controls are created together, so the value field stands for all of them.
    if (value) {
        shown.value = value->text();
        shown.min = min->text();
        shown.max = max->text();
        shown.sensitivity = sensitivity->text();
        shown.limits = limits->getState();
        shown.displayAs = displayAs->getState();
    }
    if (boolValue)
        shown.boolValue = boolValue->getState();
    if (enumValue)
        shown.enumIndex = enumValue->currentIndex();
    if (color)
        shown.color = color->getValue();
    if (skeleton)
        shown.skeleton = skeleton->getCurrent();
    if (map)
        shown.map = map->currentImage();
}

// The order matters: the properties are stored before the sections read them, and the baseline is
// taken only when every control is filled. Any failed allocation leaves the constructor as a
// thrown QString.
KyPropertyDlg::KyPropertyDlg(QWidget* parent, const QList<KyProperty*>& properties, PropertyDialogType type)
    : KyBasicDialog(parent, "Properties")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->properties = properties;
    d->type = type;
    setWindowTitle(tr("Parameter Settings"));
    buildCommon();
    // PDT_Image gets no value section, only the common one and the controllers.
    if (type == PDT_Numeric)
        buildNumeric();
    else if (type != PDT_Image)
        buildSingle();
    buildControllers();
    // With this baseline, accepting an untouched dialog writes no value. A property of 0.12345678
    // is shown as 0.123457 but keeps its own digits, because the text still equals the remembered
    // one.
    d->remember();

    auto* closing = kyMake(new (std::nothrow) QHBoxLayout);
    closing->setSpacing(0);
    addLayout(closing);
    // The content decides the height; the width stays fixed from here on.
    const QSize size = minimumSizeHint().expandedTo(QSize(kyPropertyDlgMinWidth, 0));
    // A minimum hint of 230 by 310 gives 250 by 310. Only the width gets a maximum as well, so the
    // user can still make the dialog taller.
    resize(size);
    setMinimumSize(size);
    setMaximumWidth(size.width());
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(d->name), static_cast<QWidget*>(d->hidden),
                                static_cast<QWidget*>(d->locked)})
            help->setOnlineHelp(widget);
    }
}

KyPropertyDlg::~KyPropertyDlg() = default;

KyPropertyDlg::PropertyDialogType KyPropertyDlg::getType() const
{
    return d->type;
}

// Runs the dialog for the properties of an editor and returns true only when it was accepted. A
// null editor or one without properties gives false, the same answer as a cancelled dialog.
bool KyPropertyDlg::run(KyPropertyWgt* editor, PropertyDialogType type)
{
    if (!editor)
        return false;
    QList<KyProperty*> properties;
    // The dialog gets a list of its own, so it does not depend on the editor's iterator while it
    // is open.
    for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();)
        properties << it.next();
    if (properties.isEmpty())
        return false;
    KyPropertyDlg dialog(editor, properties, type);
    return KyMessageService::execDialog(&dialog) == QDialog::Accepted;
}

// Builds the name, hidden and locked controls, which do not depend on the property type. The first
// property gives the reference, and a single different one is enough to mark a quantity as
// multiple.
void KyPropertyDlg::buildCommon()
{
    const int spacing = KyStyle::metric(KyStyle::GeneralMargin, this);
    QString label;
    bool hidden = false, locked = false;
    bool labelsDiffer = false, hiddenDiffers = false, lockedDiffers = false;
    if (const KyProperty* first = d->first()) {
        label = first->getLabel();
        hidden = first->isHidden();
        locked = first->isLocked();
        // The loop includes the first property itself, which adds no difference, so a single
        // property never shows as multiple.
        for (const KyProperty* prop : std::as_const(d->properties)) {
            labelsDiffer |= prop->getLabel() != label;
            hiddenDiffers |= prop->isHidden() != hidden;
            lockedDiffers |= prop->isLocked() != locked;
        }
    }
    auto* grid = kyMake(new (std::nothrow) QGridLayout);
    grid->setSpacing(spacing);
    addLayout(grid);
    auto* nameLabel = kyMake(new (std::nothrow) QLabel(tr("Name :"), this));
    auto* hiddenLabel = kyMake(new (std::nothrow) QLabel(tr("Hidden :"), this));
    auto* lockedLabel = kyMake(new (std::nothrow) QLabel(tr("Locked :"), this));
    d->name = kyMake(new (std::nothrow) QLineEdit(this));
    d->name->setObjectName(QStringLiteral("PropName"));
    d->hidden = kyMake(new (std::nothrow) KyBoolButton(this, tr("&Yes"), tr("&No"), "PropHidden"));
    d->locked = kyMake(new (std::nothrow) KyBoolButton(this, tr("&Yes"), tr("&No"), "PropLocked"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(hiddenLabel, 0, 1);
    grid->addWidget(lockedLabel, 0, 2);
    grid->addWidget(d->name, 1, 0);
    grid->addWidget(d->hidden, 1, 1);
    grid->addWidget(d->locked, 1, 2);
    nameLabel->setMinimumWidth(kyPropertyDlgNameWidth);
    d->name->setMinimumWidth(kyPropertyDlgNameWidth);
    for (QWidget* widget : {static_cast<QWidget*>(hiddenLabel), static_cast<QWidget*>(lockedLabel),
                            static_cast<QWidget*>(d->hidden), static_cast<QWidget*>(d->locked)})
        widget->setMinimumWidth(kyPropertyDlgFlagWidth);
    // With differing labels the field is read-only. Otherwise the placeholder could be edited and
    // written to the properties as their name.
    d->nameReadOnly = labelsDiffer;
    d->name->setText(labelsDiffer ? tr("<Multiple>") : label);
    d->name->setReadOnly(labelsDiffer);
    d->hidden->setState(kyFlagState(hidden, hiddenDiffers));
    d->locked->setState(kyFlagState(locked, lockedDiffers));
}

// Collects the values of float and int properties, marks where they differ and fills the numeric
// controls. Properties of other kinds in the list are passed over.
void KyPropertyDlg::buildNumeric()
{
    // Doubles hold both float and int values exactly, so the two kinds can be compared: an int 2
    // and a float 2.0 count as equal.
    double value = 0, min = 0, max = 0, sensitivity = 0;
    bool clamped = false, percent = false, mappable = false;
    bool valueDiffers = false, minDiffers = false, maxDiffers = false, clampedDiffers = false;
    bool sensitivityDiffers = false, percentDiffers = false;
    KyProperty* first = d->first();
    const bool isFloat = qobject_cast<KyFloatProperty*>(first) != nullptr;
    if (auto* f = qobject_cast<KyFloatProperty*>(first)) {
        float lo = 0, hi = 0;
        f->getMinMax(lo, hi);
        value = f->getValue();
        min = lo;
        max = hi;
        clamped = f->isClamped();
        percent = f->getDisplayAsPercent();
        sensitivity = f->getSensitivity();
    } else if (auto* i = qobject_cast<KyIntProperty*>(first)) {
        int lo = 0, hi = 0;
        i->getMinMax(lo, hi);
        value = i->getValue();
        min = lo;
        max = hi;
        clamped = i->isClamped();
        sensitivity = i->getSensitivity();
    }
    // Has to be set before the first numberText call below, which reads it to choose the format.
    d->percent = percent;
    // The first property alone decides whether the map section appears.
    if (auto* n = qobject_cast<KyNumericProperty*>(first))
        mappable = n->isMappable();
    // Every quantity has its own flag, so two properties with equal limits but different values
    // show the limits and mark only the value.
    for (KyProperty* prop : std::as_const(d->properties)) {
        if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
            float lo = 0, hi = 0;
            f->getMinMax(lo, hi);
            valueDiffers |= f->getValue() != value;
            minDiffers |= double(lo) != min;
            maxDiffers |= double(hi) != max;
            clampedDiffers |= f->isClamped() != clamped;
            sensitivityDiffers |= f->getSensitivity() != sensitivity;
            // Only a first float property has a percent display to differ from: after a first
            // int property the button starts off, as the numbers are written.
            percentDiffers |= isFloat && f->getDisplayAsPercent() != percent;
        } else if (auto* i = qobject_cast<KyIntProperty*>(prop)) {
            int lo = 0, hi = 0;
            i->getMinMax(lo, hi);
            valueDiffers |= double(i->getValue()) != value;
            minDiffers |= double(lo) != min;
            maxDiffers |= double(hi) != max;
            clampedDiffers |= i->isClamped() != clamped;
            sensitivityDiffers |= double(i->getSensitivity()) != sensitivity;
        }
    }
    auto* grid = kyMake(new (std::nothrow) QGridLayout);
    grid->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));
    addLayout(grid);
    const auto label = [&](const QString& text, int row, int column) {
        grid->addWidget(kyMake(new (std::nothrow) QLabel(text, this)), row, column);
    };
    const auto edit = [&](const char* name, int row, int column) {
        auto* made = kyMake(new (std::nothrow) QLineEdit(this));
        made->setObjectName(QLatin1String(name));
        grid->addWidget(made, row, column);
        return made;
    };
    label(tr("Value :"), 0, 0);
    d->value = edit("PropNumericValue", 1, 0);
    label(tr("Respect Limits :"), 0, 1);
    d->limits = kyMake(new (std::nothrow) KyBoolButton(this, tr("&Yes"), tr("&No"), "PropLimits"));
    grid->addWidget(d->limits, 1, 1);
    label(tr("Min Limit :"), 2, 0);
    d->min = edit("PropMin", 3, 0);
    label(tr("Max Limit :"), 2, 1);
    d->max = edit("PropMax", 3, 1);
    label(tr("Display As :"), 4, 0);
    d->displayAs = kyMake(new (std::nothrow) KyBoolButton(this, tr("Percent"), tr("Value"), "PropPercent"));
    grid->addWidget(d->displayAs, 5, 0);
    label(tr("Sensitivity :"), 4, 1);
    d->sensitivity = edit("PropSensitivity", 5, 1);
    d->value->setFocus();
    const QString multiple = tr("<Multiple>");
    d->value->setText(valueDiffers ? multiple : numberText(value));
    d->min->setText(minDiffers ? multiple : numberText(min));
    d->max->setText(maxDiffers ? multiple : numberText(max));
    // The sensitivity goes through the same formatting as the value: in percent mode 0.01 appears
    // as 1%, and applyNumeric turns it back into 0.01.
    d->sensitivity->setText(sensitivityDiffers ? multiple : numberText(sensitivity));
    d->limits->setState(kyFlagState(clamped, clampedDiffers));
    d->displayAs->setState(kyFlagState(percent, percentDiffers));
    if (mappable)
        buildMap();
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(d->value), static_cast<QWidget*>(d->limits),
                                static_cast<QWidget*>(d->min), static_cast<QWidget*>(d->max),
                                static_cast<QWidget*>(d->displayAs), static_cast<QWidget*>(d->sensitivity)})
            help->setOnlineHelp(widget);
    }
}

// Builds the one control that suits a bool, enum, skeleton or color property. Only the bool
// control can show that the properties differ; the others show the first property's value, and the
// rest keep theirs until the user picks something else.
void KyPropertyDlg::buildSingle()
{
    addWidget(kyMake(new (std::nothrow) QLabel(tr("Value :"), this)));
    KyProperty* first = d->first();
    QWidget* control = nullptr;
    if (d->type == PDT_Bool) {
        const auto* firstBool = qobject_cast<KyBoolProperty*>(first);
        // A first property of another kind, or none, counts as off.
        const bool on = firstBool && firstBool->getBoolValue();
        bool differs = false;
        for (KyProperty* prop : std::as_const(d->properties)) {
            if (auto* b = qobject_cast<KyBoolProperty*>(prop))
                differs |= b->getBoolValue() != on;
        }
        d->boolValue = kyMake(new (std::nothrow) KyBoolButton(this, QString(), QString(), "PropBoolValue"));
        d->boolValue->setState(kyFlagState(on, differs));
        control = d->boolValue;
    } else if (d->type == PDT_Enum) {
        d->enumValue = kyMake(new (std::nothrow) QComboBox(this));
        d->enumValue->setObjectName(QStringLiteral("PropEnumValue"));
        int index = 0;
        // The entries come from the first property only. Apply writes the chosen index, not the
        // text, to every enum property in the list.
        if (auto* e = qobject_cast<KyEnumProperty*>(first)) {
            for (int i = 0; i < e->getNumItems(); ++i)
                d->enumValue->addItem(e->getItem(i));
            index = e->getValue();
        }
        d->enumValue->setCurrentIndex(index);
        control = d->enumValue;
    } else if (d->type == PDT_Skeleton) {
        d->skeleton = kyMake(new (std::nothrow) KyNodeMenu(this, nullptr, true));
        d->skeleton->setObjectName(QStringLiteral("PropObjectValue"));
        auto* s = qobject_cast<KySkeletonProperty*>(first);
        d->skeleton->selectNode(s ? s->getSkeletonValue() : nullptr);
        // The choices are gathered when the menu signals that it is about to open, so they follow
        // the scene at that moment and not at construction.
        connect(d->skeleton, &KyNodeMenu::aboutToShowMenu, this, &KyPropertyDlg::updateSkeletonList);
        control = d->skeleton;
    } else if (d->type == PDT_Color) {
        auto* c = qobject_cast<KyColorProperty*>(first);
        d->color = kyMake(new (std::nothrow) KyColorWgt(c ? c->getColorValue() : QColor(), this, "PropColorValue"));
        control = d->color;
    }
    // A type without a branch above ends here, with the label but no control.
    if (!control)
        return;
    addWidget(control);
    control->setFocus();
    auto* numeric = qobject_cast<KyNumericProperty*>(first);
    // Among the types handled here only a color can offer an image map, and again the first
    // property decides.
    if (d->type == PDT_Color && numeric && numeric->isMappable())
        buildMap();
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(control);
}

// Adds the image map chooser, shared by the numeric and color sections. It starts with the first
// property's map if that one is mapped.
void KyPropertyDlg::buildMap()
{
    addWidget(kyMake(new (std::nothrow) QLabel(tr("Image Map :"), this)));
    d->map = kyMake(new (std::nothrow) KyImageMenu(this, "images"));
    d->map->setObjectName(QStringLiteral("PropMapValue"));
    d->map->setFixedHeight(KyStyle::metric(KyStyle::ButtonHeight, this));
    addWidget(d->map);
    auto* numeric = qobject_cast<KyNumericProperty*>(d->first());
    if (numeric && numeric->isMapped())
        d->map->selectImage(numeric->getMapValue(0));
    // From here on apply may use d->map.
    d->mapSection = true;
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->map);
}

// Lists the controllers for information; apply does not read this list. Several properties give
// one placeholder row, a single one gives a row for each controller it returns, and one without
// controllers gets a row saying so.
void KyPropertyDlg::buildControllers()
{
    addWidget(kyMake(new (std::nothrow) QLabel(tr("Controllers :"), this)));
    d->links = kyMake(new (std::nothrow) QListWidget(this));
    d->links->setObjectName(QStringLiteral("PropLinks"));
    addWidget(d->links);
    if (d->properties.size() > 1) {
        d->links->addItem(tr("<Multiple>"));
    } else if (const KyProperty* first = d->first(); first && first->getNumControllers() > 0) {
        for (int i = 0; i < first->getNumControllers(); ++i) {
            // A null controller is skipped and leaves no row.
            if (const KyController* controller = first->getController(i))
                d->links->addItem(controller->description());
        }
    } else {
        d->links->addItem(tr("No Controllers"));
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->links);
}

// Offers the scene's skeletons that none of the edited properties excludes. One choice is written
// to all of them, so a figure excluded by just one of two properties is left out. Without a scene
// the list is empty.
void KyPropertyDlg::updateSkeletonList()
{
    QList<KySkeleton*> offered;
    if (kyScene) {
        for (QListIterator<KySkeleton*> it = kyScene->skeletonListIterator(); it.hasNext();) {
            KySkeleton* figure = it.next();
            bool excluded = false;
            for (const KyProperty* prop : std::as_const(d->properties)) {
                if (auto* s = qobject_cast<const KySkeletonProperty*>(prop))
                    excluded |= s->isExcluded(figure);
            }
            if (!excluded)
                offered << figure;
        }
    }
    d->skeleton->setNodeList(offered);
}

// Writes at most six significant digits: 0.25 becomes 0.25, or 25% in percent mode, and 1234567
// becomes 1.23457e+06.
QString KyPropertyDlg::numberText(double value) const
{
    if (d->percent)
        return QString::number(value * 100.0, 'g', 6) + QLatin1Char('%');
    return QString::number(value, 'g', 6);
}

// The inverse of numberText. In percent mode both 25% and a bare 25 give 0.25, and anything after
// the sign is ignored. Text that is not a number gives 0, since toFloat returns 0 on failure.
float KyPropertyDlg::textNumber(const QString& text) const
{
    if (!d->percent)
        return text.trimmed().toFloat();
    // The test is for a position above 0, so text that begins with the sign is not cut; it fails
    // to parse and gives 0.
    const int sign = text.indexOf(QLatin1Char('%'));
    const QString number = sign > 0 ? text.left(sign) : text;
    return number.trimmed().toFloat() / 100.0f;
}

// Writes the common settings, then the typed value, then the map, all while one undo hold is
// alive. The name and the two flags have no remembered state, so they are written on every apply
// unless they are marked as multiple or the name is empty.
void KyPropertyDlg::apply()
{
    KyUndoStackHold hold;
    const QString name = d->name->text();
    if (!d->nameReadOnly && !name.isEmpty()) {
        for (KyProperty* prop : std::as_const(d->properties))
            prop->setLabel(name);
    }
    // BStMult means the user chose neither state, so each property keeps its own flag.
    if (d->hidden->getState() != KyBoolButton::BStMult) {
        for (KyProperty* prop : std::as_const(d->properties))
            prop->setHidden(d->hidden->getState() == KyBoolButton::BStOn);
    }
    if (d->locked->getState() != KyBoolButton::BStMult) {
        for (KyProperty* prop : std::as_const(d->properties))
            prop->lock(d->locked->getState() == KyBoolButton::BStOn);
    }
    applyType();
    // No chosen image sets no map.
    if (d->mapSection && d->map->currentImage() && d->map->currentImage() != d->shown.map)
        d->each<KyNumericProperty>([&](KyNumericProperty* n) { n->setMap(d->map->currentImage()); });
    // Without this, a second Apply would write the same edits again; now it writes only what has
    // changed since.
    d->remember();
    // Comes last, when all writes are done, and names the held changes as one edit.
    hold.accept(tr("Property Edit"));
}

// Writes the value of the dialog's type if its control no longer shows what was remembered.
// Properties of another kind are skipped by each().
void KyPropertyDlg::applyType()
{
    switch (d->type) {
    case PDT_Numeric:
        applyNumeric();
        break;
    case PDT_Color:
        // With a red and a blue property the control starts on red. Left there it changes neither;
        // moved to green it makes both green.
        if (d->color->getValue() != d->shown.color)
            d->each<KyColorProperty>([&](KyColorProperty* c) { c->setColorValue(d->color->getValue()); });
        break;
    case PDT_Bool:
        // Two conditions: BStMult has no single value to write, and an unchanged state is no edit.
        if (d->boolValue->getState() != KyBoolButton::BStMult && d->boolValue->getState() != d->shown.boolValue)
            d->each<KyBoolProperty>([&](KyBoolProperty* b) { b->setBoolValue(d->boolValue->getState() == KyBoolButton::BStOn); });
        break;
    case PDT_Enum:
        if (d->enumValue->currentIndex() != d->shown.enumIndex)
            d->each<KyEnumProperty>([&](KyEnumProperty* e) { e->setValue(d->enumValue->currentIndex()); });
        break;
    case PDT_Skeleton:
        if (d->skeleton->getCurrent() != d->shown.skeleton)
            d->each<KySkeletonProperty>([&](KySkeletonProperty* s) { s->setValue(d->skeleton->getCurrent()); });
        break;
    // This type has no value control, so there is nothing to write.
    case PDT_Image:
        break;
    }
}

// Writes the changed numeric quantities to each float and int property. For each one the order is
// clamping, limits, then value, so adjustValue is called when the property has already been given
// its new limits.
void KyPropertyDlg::applyNumeric()
{
    // The comparison is by text, so retyping 2 as 2.0 counts as a change and writes the value to
    // every numeric property.
    const bool valueChanged = d->value->text() != d->shown.value;
    const bool minChanged = d->min->text() != d->shown.min;
    const bool maxChanged = d->max->text() != d->shown.max;
    const bool sensitivityChanged = d->sensitivity->text() != d->shown.sensitivity;
    const int limits = d->limits->getState();
    const int displayAs = d->displayAs->getState();
    // All four texts are parsed even if untouched. A <Multiple> placeholder parses to 0, but that
    // number is used only when the matching changed flag is set.
    const float value = textNumber(d->value->text());
    const float min = textNumber(d->min->text());
    const float max = textNumber(d->max->text());
    const float sensitivity = textNumber(d->sensitivity->text());
    for (KyProperty* prop : std::as_const(d->properties)) {
        auto* numeric = qobject_cast<KyNumericProperty*>(prop);
        if (!numeric)
            continue;
        // Clamping belongs to the common numeric base, so one call serves both kinds.
        if (limits != KyBoolButton::BStMult && limits != d->shown.limits)
            numeric->setIsClamped(limits == KyBoolButton::BStOn);
        if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
            // A limit left alone keeps each property's own.
            if (minChanged || maxChanged) {
                float lo = 0, hi = 0;
                f->getMinMax(lo, hi);
                // Raising only the minimum to 2 turns the ranges 0 to 10 and 5 to 20 into 2 to 10
                // and 2 to 20.
                f->setMinMax(minChanged ? min : lo, maxChanged ? max : hi);
            }
            if (valueChanged)
                f->setValue(float(f->adjustValue(value)));
            if (sensitivityChanged)
                f->setSensitivity(sensitivity);
            // Only float properties take the display mode. The texts above were already parsed in
            // the old mode, so switching it does not alter the numbers written in this run.
            if (displayAs != KyBoolButton::BStMult && displayAs != d->shown.displayAs)
                f->setDisplayAsPercent(displayAs == KyBoolButton::BStOn);
        } else if (auto* i = qobject_cast<KyIntProperty*>(prop)) {
            if (minChanged || maxChanged) {
                int lo = 0, hi = 0;
                i->getMinMax(lo, hi);
                // Int properties drop the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The
                // value and the sensitivity below are cut in the same way.
                i->setMinMax(minChanged ? int(std::trunc(min)) : lo, maxChanged ? int(std::trunc(max)) : hi);
            }
            if (valueChanged)
                i->setValue(i->adjustValue(int(std::trunc(value))));
            if (sensitivityChanged)
                i->setSensitivity(int(std::trunc(sensitivity)));
        }
    }
}
