// The property settings dialog: what it shows over one or several properties, what an apply
// writes and leaves alone, its undo steps, and the editors that open it.
#include "interface/kyboolbutton.h"
#include "interface/kyboolpropertywgt.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kyenumpropertywgt.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyimagemenu.h"
#include "interface/kyimagepropertywgt.h"
#include "interface/kyintpropertywgt.h"
#include "interface/kynodemenu.h"
#include "interface/kynodepropertywgt.h"
#include "interface/kynumericnodepropertywgt.h"
#include "interface/kypropertylistview.h"
#include "interface/kyskeletonpropertywgt.h"
#include "interface/kypropertydlg.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "general/kyscriptengine.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kynumericcontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kyskeletonproperty.h"
#include "elements/kyskeleton.h"
#include "render/kytexture.h"

#include "kyapptestcore.h"
#include "kyeditortest.h"

#include <QtGui/QAction>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A controller that names itself, for the controllers list.
class KyNamedController : public KyNumericController
{
public:
    explicit KyNamedController(const QString& name)
        : KyNumericController(ModifyValue)
        , name(name)
    {
    }
    // Hands the value back unchanged, so attaching such a controller does not alter the number;
    // description() is the text the dialog's list shows for it.
    double apply(double value, KyTime, bool) override { return value; }
    QString description() const override { return name; }
    QString getWidgetClass() const override { return QString(); }
    QString name;
};

class KyPropertyDlgTest : public KyEditorTest
{
protected:
    // An answer left in the queue would be given to a dialog of a later test, so the queue is
    // emptied. The properties go before the base fixture is torn down; the dialogs over them are
    // locals of the tests and are gone by then.
    void TearDown() override
    {
        KyMessageService::clearAnswers();
        props.clear();
        KyEditorTest::TearDown();
    }
    // The properties made here share the name "value" and are told apart by label. props owns
    // them; the returned pointer stays valid until TearDown, since a growing vector moves the
    // unique_ptrs and not the objects they point to.
    KyFloatProperty* floatProp(const QString& label, float value)
    {
        props.push_back(std::make_unique<KyFloatProperty>(QStringLiteral("value"), true, false, value));
        props.back()->setLabel(label);
        return static_cast<KyFloatProperty*>(props.back().get());
    }
    template <typename T>
    T* add(std::unique_ptr<T> made, const QString& label)
    {
        // The label is set and the raw pointer taken before the move, which leaves made empty. T
        // has to derive from KyProperty for the push to compile.
        made->setLabel(label);
        T* raw = made.get();
        props.push_back(std::move(made));
        return raw;
    }
    static QString text(const KyPropertyDlg& dlg, const char* name)
    {
        auto* edit = dlg.findChild<QLineEdit*>(QLatin1String(name));
        // A missing field gives "(none)" instead of a null dereference, so a comparison fails with
        // a readable text.
        return edit ? edit->text() : QStringLiteral("(none)");
    }
    static KyBoolButton::ButtonState state(const KyPropertyDlg& dlg, const char* name)
    {
        auto* button = dlg.findChild<KyBoolButton*>(QLatin1String(name));
        // EXPECT and a fallback value, because a fatal ASSERT can only be used in a function that
        // returns void. BStOff is returned after the failure has been recorded.
        EXPECT_NE(button, nullptr) << name;
        return button ? button->getState() : KyBoolButton::BStOff;
    }
    // setText replaces the whole content and emits textChanged, but not textEdited. A failed
    // ASSERT leaves this helper alone, and the calling test goes on.
    static void type(KyPropertyDlg& dlg, const char* name, const QString& typed)
    {
        auto* edit = dlg.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(typed);
    }
    // Calls the slot by name through the meta-object, which works even when it is not public. A
    // renamed slot still compiles and fails here at run time.
    static void apply(KyPropertyDlg& dlg) { ASSERT_TRUE(QMetaObject::invokeMethod(&dlg, "apply")); }

    std::vector<std::unique_ptr<KyProperty>> props;
};

TEST_F(KyPropertyDlgTest, TheDialogAndItsControlsCarryTheirNames)
{
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    KyPropertyDlg dlg(nullptr, {a}, KyPropertyDlg::PDT_Numeric);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Parameter Settings"));
    EXPECT_EQ(dlg.objectName(), QStringLiteral("Properties"));
    // The other tests find the controls by these object names, so a renamed control would break
    // them as well.
    for (const char* name : {"PropName", "PropNumericValue", "PropMin", "PropMax", "PropSensitivity"})
        EXPECT_NE(dlg.findChild<QLineEdit*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"PropHidden", "PropLocked", "PropLimits", "PropPercent"})
        EXPECT_NE(dlg.findChild<KyBoolButton*>(QLatin1String(name)), nullptr) << name;
    EXPECT_NE(dlg.findChild<QListWidget*>(QStringLiteral("PropLinks")), nullptr);
    EXPECT_EQ(text(dlg, "PropName"), QStringLiteral("Scale"));
    // The width is fixed, the height may grow.
    EXPECT_GE(dlg.minimumWidth(), 250);
    EXPECT_EQ(dlg.maximumWidth(), dlg.minimumWidth());
    EXPECT_GT(dlg.maximumHeight(), dlg.minimumHeight());
}

TEST_F(KyPropertyDlgTest, TheNumbersShowTheFirstPropertyOrMultiple)
{
    // Percent display: 0.25 reads 25%.
    KyFloatProperty* percent = floatProp(QStringLiteral("Mix"), 0.25f);
    percent->setDisplayAsPercent(true);
    {
        // The block ends the dialog before the properties change again. Each block below builds a
        // new dialog, because the fields are filled from the properties at construction.
        KyPropertyDlg dlg(nullptr, {percent}, KyPropertyDlg::PDT_Numeric);
        EXPECT_EQ(text(dlg, "PropNumericValue"), QStringLiteral("25%"));
        EXPECT_EQ(state(dlg, "PropPercent"), KyBoolButton::BStOn);
    }
    // Equal values, different maxima, clamping alike then differing.
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 2.0f);
    KyFloatProperty* b = floatProp(QStringLiteral("Scale"), 2.0f);
    // The shared minimum 0 shows as a number, while 10 against 20 shows "<Multiple>": each field
    // is compared by itself.
    a->setMinMax(0.0f, 10.0f);
    b->setMinMax(0.0f, 20.0f);
    {
        KyPropertyDlg dlg(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
        EXPECT_EQ(text(dlg, "PropNumericValue"), QStringLiteral("2"));
        EXPECT_EQ(text(dlg, "PropMin"), QStringLiteral("0"));
        EXPECT_EQ(text(dlg, "PropMax"), QStringLiteral("<Multiple>"));
        EXPECT_NE(state(dlg, "PropLimits"), KyBoolButton::BStMult);
    }
    b->setIsClamped(!a->isClamped());
    {
        KyPropertyDlg dlg(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
        EXPECT_EQ(state(dlg, "PropLimits"), KyBoolButton::BStMult);
    }
    // A first int property: no "%" anywhere, and the display-as button starts off.
    auto* count = add(std::make_unique<KyIntProperty>(QStringLiteral("count"), true, false, 3), QStringLiteral("Count"));
    {
        // The first property decides about the percent display: count is an int, so the percent
        // flag set on the second property has no effect. The value field still compares both, and
        // 3 against 0.25 gives "<Multiple>".
        KyPropertyDlg dlg(nullptr, {count, percent}, KyPropertyDlg::PDT_Numeric);
        EXPECT_EQ(text(dlg, "PropMin").contains(QLatin1Char('%')), false);
        EXPECT_EQ(text(dlg, "PropNumericValue"), QStringLiteral("<Multiple>"));
        EXPECT_FALSE(text(dlg, "PropSensitivity").contains(QLatin1Char('%')));
        EXPECT_EQ(state(dlg, "PropPercent"), KyBoolButton::BStOff);
    }
}

TEST_F(KyPropertyDlgTest, DifferingLabelsAndFlagsShowMultipleAndAreKept)
{
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    KyFloatProperty* b = floatProp(QStringLiteral("Size"), 1.0f);
    b->setHidden(true);
    KyPropertyDlg dlg(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("PropName"));
    EXPECT_EQ(name->text(), QStringLiteral("<Multiple>"));
    // Read-only, so the placeholder cannot be turned into a label by typing. The apply below has
    // to treat the placeholder and the mixed button as untouched, or both properties would end up
    // named "<Multiple>".
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(state(dlg, "PropHidden"), KyBoolButton::BStMult);
    EXPECT_EQ(state(dlg, "PropLocked"), KyBoolButton::BStOff);
    apply(dlg);
    EXPECT_EQ(a->getLabel(), QStringLiteral("Scale"));
    EXPECT_EQ(b->getLabel(), QStringLiteral("Size"));
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    // An emptied name over equal labels keeps them too.
    KyFloatProperty* c = floatProp(QStringLiteral("Same"), 1.0f);
    KyFloatProperty* e = floatProp(QStringLiteral("Same"), 1.0f);
    KyPropertyDlg same(nullptr, {c, e}, KyPropertyDlg::PDT_Numeric);
    type(same, "PropName", QString());
    apply(same);
    EXPECT_EQ(c->getLabel(), QStringLiteral("Same"));
    EXPECT_EQ(e->getLabel(), QStringLiteral("Same"));
}

TEST_F(KyPropertyDlgTest, TypedNumbersFollowThePercentDisplay)
{
    const struct
    {
        // "50" and "50%" mean the same, since the sign is optional while the display is in
        // percent: 50 / 100 = 0.5. Text that is no number is read as 0 and written, so "abc"
        // replaces the 0.25 instead of leaving it.
        QString typed;
        double stored;
    } cases[] = {{QStringLiteral("50"), 0.5}, {QStringLiteral("50%"), 0.5}, {QStringLiteral("abc"), 0.0}};
    for (const auto& c : cases) {
        KyFloatProperty* mix = floatProp(QStringLiteral("Mix"), 0.25f);
        mix->setDisplayAsPercent(true);
        KyPropertyDlg dlg(nullptr, {mix}, KyPropertyDlg::PDT_Numeric);
        type(dlg, "PropNumericValue", c.typed);
        apply(dlg);
        EXPECT_FLOAT_EQ(float(mix->getValue()), float(c.stored)) << c.typed.toStdString();
    }
}

TEST_F(KyPropertyDlgTest, EachApplyIsOneStepAndCancelAppliesNothing)
{
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    const int steps = undoSteps();
    {
        KyPropertyDlg dlg(nullptr, {a}, KyPropertyDlg::PDT_Numeric);
        type(dlg, "PropNumericValue", QStringLiteral("3"));
        apply(dlg);
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(undoCaption(), QStringLiteral("Property Edit"));
        type(dlg, "PropNumericValue", QStringLiteral("4"));
        // 1 is QDialog::Accepted: execDialog takes the queued answer in place of a user, and
        // accepting applies the fields once more. That is the second step, from 3 to 4.
        KyMessageService::queueAnswer(1);
        EXPECT_EQ(KyMessageService::execDialog(&dlg), int(QDialog::Accepted));
        EXPECT_EQ(undoSteps(), steps + 2);
        EXPECT_EQ(a->getValue(), 4.0);
        // One undo takes back the accept alone: the value returns to 3, and one step above the
        // base count remains.
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(a->getValue(), 3.0);
    }
    KyPropertyDlg cancelled(nullptr, {a}, KyPropertyDlg::PDT_Numeric);
    type(cancelled, "PropNumericValue", QStringLiteral("7"));
    // 0 is QDialog::Rejected, so the typed 7 is dropped, and neither the value nor the step count
    // moves.
    KyMessageService::queueAnswer(0);
    EXPECT_EQ(KyMessageService::execDialog(&cancelled), int(QDialog::Rejected));
    EXPECT_EQ(a->getValue(), 3.0);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(KyPropertyDlgTest, ARenameWritesNoValueRangeOrSensitivityThatDiffered)
{
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    KyFloatProperty* b = floatProp(QStringLiteral("Scale"), 1.0f);
    // Two keys each, and at time 50 the scene stands between them. A value written by the dialog
    // would show up as a third key, which is what the getNumKeys checks look for.
    a->setValue(KyTime(0), 1.0f);
    a->setValue(KyTime(100), 2.0f);
    b->setValue(KyTime(0), 5.0f);
    b->setValue(KyTime(100), 6.0f);
    a->setMinMax(0.0f, 10.0f);
    b->setMinMax(-5.0f, 20.0f);
    a->setSensitivity(1.0f);
    b->setSensitivity(3.0f);
    kyScene->setTime(KyTime(50));
    const double va = a->getValue(), vb = b->getValue();
    KyPropertyDlg dlg(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
    // The name is the one field changed. The labels were equal, so the field held a real name and
    // the new one goes to both properties.
    type(dlg, "PropName", QStringLiteral("Size"));
    KyMessageService::queueAnswer(1);
    ASSERT_EQ(KyMessageService::execDialog(&dlg), int(QDialog::Accepted));
    EXPECT_EQ(a->getLabel(), QStringLiteral("Size"));
    EXPECT_EQ(b->getLabel(), QStringLiteral("Size"));
    EXPECT_EQ(a->getValue(), va);
    EXPECT_EQ(b->getValue(), vb);
    EXPECT_EQ(a->getNumKeys(), 2);
    EXPECT_EQ(b->getNumKeys(), 2);
    float lo = 0, hi = 0;
    // b is the property to look at: writing the fields of the first property to both would turn
    // its range of -5 to 20 into 0 to 10 and its sensitivity of 3 into 1.
    b->getMinMax(lo, hi);
    EXPECT_EQ(lo, -5.0f);
    EXPECT_EQ(hi, 20.0f);
    EXPECT_EQ(a->getSensitivity(), 1.0);
    EXPECT_EQ(b->getSensitivity(), 3.0);
    // Colours that differ are kept as well.
    auto* red = add(std::make_unique<KyColorProperty>(QStringLiteral("c"), true, false, QColor(Qt::red)), QStringLiteral("Tint"));
    auto* blue = add(std::make_unique<KyColorProperty>(QStringLiteral("c"), true, false, QColor(Qt::blue)), QStringLiteral("Tint"));
    KyPropertyDlg colours(nullptr, {red, blue}, KyPropertyDlg::PDT_Color);
    // Nothing was chosen, so the apply must not copy the first colour to the second property.
    apply(colours);
    EXPECT_EQ(red->getColorValue(), QColor(Qt::red));
    EXPECT_EQ(blue->getColorValue(), QColor(Qt::blue));
}

TEST_F(KyPropertyDlgTest, AFigureAPropertyExcludesIsNeverOfferedAndKindsLeftAloneKeepTheirValues)
{
    auto* a = addNode<KySkeleton>(QStringLiteral("A"));
    auto* b = addNode<KySkeleton>(QStringLiteral("B"));
    auto* first = add(std::make_unique<KySkeletonProperty>(QStringLiteral("figure"), true, false), QStringLiteral("Figure"));
    auto* second = add(std::make_unique<KySkeletonProperty>(QStringLiteral("figure"), true, false), QStringLiteral("Figure"));
    first->setValue(a);
    second->setValue(b);
    // The figure is excluded after it was set, so second holds a value that it would not be
    // offered, and an untouched apply still has to keep it.
    second->exclude(b);
    KyPropertyDlg dlg(nullptr, {first, second}, KyPropertyDlg::PDT_Skeleton);
    auto* chooser = dlg.findChild<KyNodeMenu*>(QStringLiteral("PropObjectValue"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->text(), QStringLiteral("A"));
    // Emitting aboutToShow by hand runs what opening the menu would run, without a popup that
    // waits for the user. The entries are read only after it.
    emit chooser->findChild<QMenu*>()->aboutToShow();
    QStringList offered;
    for (const QAction* action : chooser->findChild<QMenu*>()->actions())
        offered << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // B is missing because second excludes it, even though first would take it: one property's
    // exclusion removes a figure for both.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("None")}));
    // Applied untouched, the second figure stays its own.
    apply(dlg);
    EXPECT_EQ(first->getSkeletonValue(), a);
    EXPECT_EQ(second->getSkeletonValue(), b);
    // A pick is written to every skeleton property.
    ASSERT_TRUE(QMetaObject::invokeMethod(chooser, "selectItem", Q_ARG(int, KyNodeMenu::noneId)));
    // Choosing None counts as a choice, unlike leaving the menu alone, so both properties are
    // cleared to nullptr.
    apply(dlg);
    EXPECT_EQ(first->getSkeletonValue(), nullptr);
    EXPECT_EQ(second->getSkeletonValue(), nullptr);

    // Enumerations left alone keep their differing values.
    auto* one = add(std::make_unique<KyEnumProperty>(QStringLiteral("mode"), true, false), QStringLiteral("Mode"));
    auto* two = add(std::make_unique<KyEnumProperty>(QStringLiteral("mode"), true, false), QStringLiteral("Mode"));
    for (KyEnumProperty* e : {one, two}) {
        e->addItem(QStringLiteral("Off"));
        e->addItem(QStringLiteral("On"));
    }
    // one stays at index 0 and two goes to 1, so an apply that wrote the untouched box to both
    // would change one of them.
    two->setValue(1);
    KyPropertyDlg modes(nullptr, {one, two}, KyPropertyDlg::PDT_Enum);
    auto* box = modes.findChild<QComboBox*>(QStringLiteral("PropEnumValue"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    apply(modes);
    EXPECT_EQ(one->getValue(), 0);
    EXPECT_EQ(two->getValue(), 1);
    box->setCurrentIndex(1);
    apply(modes);
    EXPECT_EQ(one->getValue(), 1);
}

TEST_F(KyPropertyDlgTest, AnImageDialogHoldsOnlyTheCommonRowsAndTheControllers)
{
    auto* image = add(std::make_unique<KyImageProperty>(QStringLiteral("map"), false), QStringLiteral("Map"));
    KyPropertyDlg dlg(nullptr, {image}, KyPropertyDlg::PDT_Image);
    // The single line edit is the name and the two buttons are Hidden and Locked; the value and
    // range fields belong to the numeric type.
    EXPECT_EQ(dlg.findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(dlg.findChildren<KyBoolButton*>().size(), 2);
    auto* links = dlg.findChild<QListWidget*>(QStringLiteral("PropLinks"));
    ASSERT_NE(links, nullptr);
    // A property without controllers does not leave the list blank: one row says so, which makes
    // the count 1 and not 0.
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(links->item(0)->text(), QStringLiteral("No Controllers"));
    // The controllers of the one property edited, in their order.
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    for (const char* name : {"First", "Second", "Third"})
        a->insertController(new KyNamedController(QLatin1String(name)));
    KyPropertyDlg three(nullptr, {a}, KyPropertyDlg::PDT_Numeric);
    auto* listed = three.findChild<QListWidget*>(QStringLiteral("PropLinks"));
    ASSERT_EQ(listed->count(), 3);
    EXPECT_EQ(listed->item(0)->text(), QStringLiteral("First"));
    EXPECT_EQ(listed->item(2)->text(), QStringLiteral("Third"));
    KyFloatProperty* b = floatProp(QStringLiteral("Scale"), 1.0f);
    // More than one property gives the single row "<Multiple>", here with three controllers on a
    // and none on b.
    KyPropertyDlg two(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
    auto* multiple = two.findChild<QListWidget*>(QStringLiteral("PropLinks"));
    ASSERT_EQ(multiple->count(), 1);
    EXPECT_EQ(multiple->item(0)->text(), QStringLiteral("<Multiple>"));
}

TEST_F(KyPropertyDlgTest, AnEditorOpensTheDialogFromItsOptionsAndReportsTheAnswer)
{
    // The numeric-node editor has its options as a script slot.
    KyNumericNodePropertyWgt editor;
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // A script engine takes ownership of a QObject without a parent when it wraps it, and its
    // garbage collector may then delete it. editor lives on the stack, so keep() has to come
    // before newQObject().
    KyScriptOwnership::keep(&editor);
    engine->globalObject().setProperty(QStringLiteral("editor"), engine->newQObject(&editor));
    KyMessageService::clearRequests();
    // Without properties nothing opens.
    EXPECT_EQ(engine->evaluate(QStringLiteral("editor.doOptionsDialog()")).toString(), QStringLiteral("false"));
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
    props.push_back(std::make_unique<KyNumericNodeProperty>(QStringLiteral("pointAt"), true, false, 1.0f));
    ASSERT_EQ(editor.addProperty(props.back().get()), 0u);
    // No answer is queued, so the dialog is requested but not accepted. Together with the accepted
    // one below this makes the 2 requests; the attempt without properties was not recorded.
    EXPECT_EQ(engine->evaluate(QStringLiteral("editor.doOptionsDialog()")).toString(), QStringLiteral("false"));
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(engine->evaluate(QStringLiteral("editor.doOptionsDialog()")).toString(), QStringLiteral("true"));
    ASSERT_EQ(KyMessageService::requests().size(), 2);
    EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Parameter Settings"));
    engine->globalObject().deleteProperty(QStringLiteral("editor"));

    // Every editor's options open the dialog over its properties.
    KyFloatPropertyWgt floats;
    EXPECT_FALSE(floats.doOptionsDialog());
    ASSERT_EQ(floats.addProperty(floatProp(QStringLiteral("Scale"), 1.0f)), 0u);
    KyImagePropertyWgt images;
    ASSERT_EQ(images.addProperty(add(std::make_unique<KyImageProperty>(QStringLiteral("map"), false), QStringLiteral("Map"))), 0u);
    for (KyPropertyWgt* opened : {static_cast<KyPropertyWgt*>(&floats), static_cast<KyPropertyWgt*>(&images)}) {
        KyMessageService::clearRequests();
        // One answer is queued for two calls: the first is accepted, the second finds no answer
        // left and returns false, and both are recorded as requests.
        KyMessageService::queueAnswer(1);
        EXPECT_TRUE(opened->doOptionsDialog());
        EXPECT_FALSE(opened->doOptionsDialog());
        ASSERT_EQ(KyMessageService::requests().size(), 2);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Parameter Settings"));
    }
}

// Each editor's options open the dialog as a user meets it, modal over the editor, with the
// editor's own kind of section; the answer is the user's button.
TEST_F(KyPropertyDlgTest, EveryEditorOpensTheDialogWithItsType)
{
    // make and prop are functions so that an editor and its property come into being only when
    // their case runs. The property lambdas capture the fixture, whose props owns what they
    // create.
    struct Case
    {
        const char* editor;
        std::function<KyPropertyWgt*()> make;
        std::function<KyProperty*()> prop;
        KyPropertyDlg::PropertyDialogType type;
        const char* control;   // the type section's control; null when it has none
    };
    // Several editors share a type: float, int and numeric-node use the numeric section, node and
    // skeleton the object chooser. The image type has no control of its own.
    const Case cases[] = {
        {"KyFloatPropertyWgt", [] { return new KyFloatPropertyWgt; },
         [this] { return floatProp(QStringLiteral("Scale"), 1.0f); }, KyPropertyDlg::PDT_Numeric, "PropNumericValue"},
        {"KyIntPropertyWgt", [] { return new KyIntPropertyWgt; },
         [this] { return add(std::make_unique<KyIntProperty>(QStringLiteral("count"), true, false, 2), QStringLiteral("Count")); },
         KyPropertyDlg::PDT_Numeric, "PropNumericValue"},
        {"KyNumericNodePropertyWgt", [] { return new KyNumericNodePropertyWgt; },
         [this] { return add(std::make_unique<KyNumericNodeProperty>(QStringLiteral("pointAt"), true, false, 1.0f), QStringLiteral("Point At")); },
         KyPropertyDlg::PDT_Numeric, "PropNumericValue"},
        {"KyColorPropertyWgt", [] { return new KyColorPropertyWgt; },
         [this] { return add(std::make_unique<KyColorProperty>(QStringLiteral("tint"), true, false, QColor(Qt::red)), QStringLiteral("Tint")); },
         KyPropertyDlg::PDT_Color, "PropColorValue"},
        {"KyBoolPropertyWgt", [] { return new KyBoolPropertyWgt; },
         [this] { return add(std::make_unique<KyBoolProperty>(QStringLiteral("on"), true, false, true), QStringLiteral("On")); },
         KyPropertyDlg::PDT_Bool, "PropBoolValue"},
        {"KyEnumPropertyWgt", [] { return new KyEnumPropertyWgt; },
         [this] {
             auto* made = add(std::make_unique<KyEnumProperty>(QStringLiteral("mode"), true, false), QStringLiteral("Mode"));
             made->addItem(QStringLiteral("First"));
             return made;
         },
         KyPropertyDlg::PDT_Enum, "PropEnumValue"},
        {"KyNodePropertyWgt", [] { return new KyNodePropertyWgt; },
         [this] { return add(std::make_unique<KyNodeProperty>(QStringLiteral("target"), true, false), QStringLiteral("Target")); },
         KyPropertyDlg::PDT_Skeleton, "PropObjectValue"},
        {"KySkeletonPropertyWgt", [] { return new KySkeletonPropertyWgt; },
         [this] { return add(std::make_unique<KySkeletonProperty>(QStringLiteral("figure"), true, false), QStringLiteral("Figure")); },
         KyPropertyDlg::PDT_Skeleton, "PropObjectValue"},
        {"KyImagePropertyWgt", [] { return new KyImagePropertyWgt; },
         [this] { return add(std::make_unique<KyImageProperty>(QStringLiteral("map"), false), QStringLiteral("Map")); },
         KyPropertyDlg::PDT_Image, nullptr},
    };
    const char* sections[] = {"PropNumericValue", "PropColorValue", "PropBoolValue", "PropEnumValue", "PropObjectValue"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        std::unique_ptr<KyPropertyWgt> editor(c.make());
        ASSERT_EQ(editor->addProperty(c.prop()), 0u);
        for (const int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
            // The checks inside the callback never run if no dialog appears; seen turns that into
            // a failure.
            bool seen = false;
            // Interactive mode lets the dialog really open and block. The callback is therefore
            // installed before doOptionsDialog(), which does not return until done() ends the
            // dialog.
            KyMessageService::setInteractive(true);
            KyAppTest::whenModal([&](QWidget* modal) {
                auto* dlg = qobject_cast<KyPropertyDlg*>(modal);
                KyMessageService::setInteractive(false);
                if (!dlg)
                    return;
                seen = true;
                EXPECT_EQ(dlg->getType(), c.type);
                EXPECT_EQ(dlg->parentWidget(), editor.get());
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Parameter Settings"));
                // With a null control the right side is false for each name, so the image dialog
                // must have none of the five. qstrcmp compares the characters, as equal literals
                // need not share an address.
                for (const char* section : sections)
                    EXPECT_EQ(dlg->findChild<QWidget*>(QLatin1String(section)) != nullptr,
                              c.control && qstrcmp(section, c.control) == 0) << section;
                dlg->done(answer);
            });
            EXPECT_EQ(editor->doOptionsDialog(), answer == QDialog::Accepted);
            // Set again here in case the callback, which normally does it, was not called; the
            // setting would otherwise carry over to the next round.
            KyMessageService::setInteractive(false);
            EXPECT_TRUE(seen);
        }
    }
}

// A double click on a float editor in the property list opens the numeric dialog over its
// properties.
TEST_F(KyPropertyDlgTest, ADoubleClickOnAFloatEditorInTheListOpensTheNumericDialog)
{
    KyPropertyListView list;
    KyFloatProperty* a = floatProp(QStringLiteral("Scale"), 1.0f);
    ASSERT_TRUE(list.addProperty(a));
    list.resize(300, 200);
    list.show();
    // The click needs real geometry, so the test waits until the window is exposed and then until
    // the editor in it is visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* editor = list.findChild<KyFloatPropertyWgt*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(KyAppTest::waitFor([&] { return editor->isVisible(); }, 5000));
    // Where the editor itself, and not its slider, is under the pointer.
    QPoint spot(-1, -1);
    // Scans the editor row by row from the top left for the first point where childAt finds no
    // child. While spot.x() is below 0 nothing has been found; setting it ends both loops. The
    // point is in the editor's own coordinates, as mouseDClick expects.
    for (int y = 0; y < editor->height() && spot.x() < 0; ++y)
        for (int x = 0; x < editor->width() && spot.x() < 0; ++x)
            if (!editor->childAt(x, y))
                spot = QPoint(x, y);
    ASSERT_GE(spot.x(), 0) << "the slider covers the whole editor";
    // Stays -1 when no modal window came up and becomes -2 when it was something other than the
    // property dialog, so a failure tells which.
    int opened = -1;
    KyMessageService::setInteractive(true);
    KyAppTest::whenModal([&](QWidget* modal) {
        KyMessageService::setInteractive(false);
        auto* dlg = qobject_cast<KyPropertyDlg*>(modal);
        opened = dlg ? int(dlg->getType()) : -2;
        if (dlg)
            EXPECT_EQ(text(*dlg, "PropName"), QStringLiteral("Scale"));
        // A modal dialog of another class is rejected too. The double click runs inside the
        // dialog's event loop and would not return while it stays open.
        if (auto* shown = qobject_cast<QDialog*>(modal))
            shown->reject();
    });
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, spot);
    KyMessageService::setInteractive(false);
    EXPECT_EQ(opened, int(KyPropertyDlg::PDT_Numeric));
}

// The bool section shows the first bool value, or both states when they differ; an apply writes
// the value only when the user turned the button, and only into bool properties.
TEST_F(KyPropertyDlgTest, TheBoolSectionWritesOnlyATurnedButtonAndOnlyIntoBools)
{
    auto* on = add(std::make_unique<KyBoolProperty>(QStringLiteral("on"), true, false, true), QStringLiteral("On"));
    // Both carry the label "On", as does the float below: with differing labels the name field
    // would show "<Multiple>" and be read-only, and the rename further down would not fit.
    auto* off = add(std::make_unique<KyBoolProperty>(QStringLiteral("off"), true, false, false), QStringLiteral("On"));
    KyFloatProperty* scale = floatProp(QStringLiteral("On"), 0.5f);
    struct Shown
    {
        std::vector<KyProperty*> edited;
        KyBoolButton::ButtonState state;
    };
    // The float counts as false although it holds 0.5. So scale and off agree on Off, while scale
    // and on differ and give the mixed state.
    const Shown table[] = {
        {{on}, KyBoolButton::BStOn},
        {{off}, KyBoolButton::BStOff},
        {{on, off}, KyBoolButton::BStMult},
        {{off, on}, KyBoolButton::BStMult},
        // A first property of another kind counts as false.
        {{scale, off}, KyBoolButton::BStOff},
        {{scale, on}, KyBoolButton::BStMult},
    };
    for (const Shown& row : table) {
        KyPropertyDlg dlg(nullptr, QList<KyProperty*>(row.edited.begin(), row.edited.end()), KyPropertyDlg::PDT_Bool);
        EXPECT_EQ(state(dlg, "PropBoolValue"), row.state) << row.edited.size();
    }

    KyPropertyDlg dlg(nullptr, {on, off, scale}, KyPropertyDlg::PDT_Bool);
    // The button is left mixed, so this apply writes the name alone, and on and off keep their
    // different values.
    type(dlg, "PropName", QStringLiteral("Switch"));
    apply(dlg);
    const int before = undoSteps();
    EXPECT_TRUE(on->getBoolValue());
    EXPECT_FALSE(off->getBoolValue());
    EXPECT_EQ(off->getLabel(), QStringLiteral("Switch"));
    auto* button = dlg.findChild<KyBoolButton*>(QStringLiteral("PropBoolValue"));
    ASSERT_NE(button, nullptr);
    // Leaving the mixed state is what makes the button count as turned. off is false already, so
    // the write shows in on; the float keeps its 0.5.
    button->setState(KyBoolButton::BStOff);
    apply(dlg);
    EXPECT_FALSE(on->getBoolValue());
    EXPECT_FALSE(off->getBoolValue());
    EXPECT_FLOAT_EQ(scale->getValue(), 0.5f);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Property Edit"));
    kyUndoStack->undo();
    EXPECT_TRUE(on->getBoolValue());
}

// The image-map section follows a mappable numeric first property: it shows the first map, and
// an apply sets a map only when the user chose another one, into every numeric property.
TEST_F(KyPropertyDlgTest, TheMapSectionWritesOnlyAChosenMap)
{
    const KyTSharedPointer<KyTexture> red(new KyTexture(QStringLiteral("red.png")));
    const KyTSharedPointer<KyTexture> blue(new KyTexture(QStringLiteral("blue.png")));
    KyFloatProperty* a = floatProp(QStringLiteral("Bump"), 1.0f);
    KyFloatProperty* b = floatProp(QStringLiteral("Bump"), 1.0f);
    KyFloatProperty* plain = floatProp(QStringLiteral("Bump"), 1.0f);
    for (KyFloatProperty* prop : {a, b})
        prop->setIsMappable(true);
    a->setMap(red.getPointer());
    b->setMap(blue.getPointer());

    // plain comes first and is not mappable, so the section is left out although a, the second
    // property, could take a map.
    KyPropertyDlg unmapped(nullptr, {plain, a}, KyPropertyDlg::PDT_Numeric);
    EXPECT_EQ(unmapped.findChild<KyImageMenu*>(), nullptr);

    KyPropertyDlg dlg(nullptr, {a, b}, KyPropertyDlg::PDT_Numeric);
    auto* chooser = dlg.findChild<KyImageMenu*>(QStringLiteral("PropMapValue"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(dlg.findChild<KyImageMenu*>(QStringLiteral("images")), nullptr);
    // The chooser shows the first map, red, while b has blue. The apply after the rename must not
    // mistake the shown map for a chosen one.
    EXPECT_EQ(chooser->currentImage(), red.getPointer());
    type(dlg, "PropName", QStringLiteral("Relief"));
    apply(dlg);
    EXPECT_EQ(a->getMapValue(), red.getPointer());
    EXPECT_EQ(b->getMapValue(), blue.getPointer());
    chooser->selectImage(blue.getPointer());
    apply(dlg);
    EXPECT_EQ(a->getMapValue(), blue.getPointer());
    EXPECT_EQ(b->getMapValue(), blue.getPointer());
    // No chosen image sets no map.
    chooser->selectImage(nullptr);
    apply(dlg);
    EXPECT_EQ(a->getMapValue(), blue.getPointer());
    EXPECT_EQ(b->getMapValue(), blue.getPointer());
    // Two undos reach back past the apply that set blue, so a has red again; b had blue from the
    // start.
    kyUndoStack->undo();
    kyUndoStack->undo();
    EXPECT_EQ(a->getMapValue(), red.getPointer());
    EXPECT_EQ(b->getMapValue(), blue.getPointer());
}

} // namespace
