/*
 * Gives each widget test a newly started core and an application style with known sizes, and
 * supplies editors, properties and a slider that record what is called on them. A property leads
 * to its editor by name: getWidgetClass returns the class name as a string, and the factory
 * objects below stand for the editors that the float and int properties name. A test sends its
 * events first and then reads the recorded lists.
 */
#include "kywidgettest.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "interface/kyslideredit.h"
#include "style/kystyle.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// Nothing here refers to these two objects by name; constructing them before main is their whole
// use. Their GUIDs differ in the last byte.
const KyTClassFactory<KyTestFloatPropertyWgt> kyTestFloatWgtFactory(
    KyGUID(0x6b794954, 0x0042, 0x0001, 0x8a, 0x11, 0x42, 0x77, 0x10, 0x00, 0x00, 0x01));
const KyTClassFactory<KyTestIntPropertyWgt> kyTestIntWgtFactory(
    KyGUID(0x6b794954, 0x0042, 0x0001, 0x8a, 0x11, 0x42, 0x77, 0x10, 0x00, 0x00, 0x02));

} // namespace

void KyWidgetTest::SetUp()
{
    prepareHome();
    core = std::make_unique<KyAppTestCore>();
    ASSERT_TRUE(core->init());
    style = new KyTestStyle;
    style->setPixelMetric(KyStyle::SliderEndWidth, KyTestSizes::capWidth);
    style->setPixelMetric(KyStyle::SliderTextHeight, KyTestSizes::textHeight);
    style->setPixelMetric(KyStyle::GeneralMargin, KyTestSizes::margin);
    style->setPixelMetric(KyStyle::SliderTextAreaExtent, KyTestSizes::textArea);
    style->setPixelMetric(KyStyle::SliderEditAreaExtent, KyTestSizes::editArea);
    style->setPixelMetric(KyStyle::PropertyGroupStepSize, KyTestSizes::groupStep);
    style->setPixelMetric(KyStyle::PropertyListBorder, 0);
    // The application takes ownership of the style here, so the fixture's pointer is borrowed and
    // TearDown leaves it alone.
    QApplication::setStyle(style);
}

void KyWidgetTest::TearDown()
{
    core.reset();
}

int KyWidgetTest::sliderThickness()
{
    return QApplication::style()->pixelMetric(QStyle::PM_SliderThickness);
}

int KyTestFloatPropertyWgt::made = 0;

KyTestFloatPropertyWgt::KyTestFloatPropertyWgt()
{
    // Int editors count too, since their class derives from this one. The destructor does not
    // lower the count, so it tells editors made, not editors alive.
    ++made;
}

KyTestFloatPropertyWgt::~KyTestFloatPropertyWgt() = default;

bool KyTestFloatPropertyWgt::doOptionsDialog()
{
    ++optionsDialogs;
    return true;
}

void KyTestFloatPropertyWgt::setLevel(int level)
{
    m_level = level;
    KyBasicPropertyWgt::setLevel(level);
}

KyTestIntPropertyWgt::KyTestIntPropertyWgt() = default;

KyTestFloatProperty::KyTestFloatProperty(const QString& label, const QString& path, float value)
    : KyFloatProperty(label, true, false, value)
{
    setLabel(label);
    // Only a null path is skipped: an empty but non-null string is still passed to setPath.
    if (!path.isNull())
        setPath(path);
}

QString KyTestFloatProperty::getWidgetClass() const
{
    return QStringLiteral("KyTestFloatPropertyWgt");
}

KyTestIntProperty::KyTestIntProperty(const QString& label, const QString& path)
    : KyIntProperty(label, true, false, 0)
{
    setLabel(label);
    if (!path.isNull())
        setPath(path);
}

QString KyTestIntProperty::getWidgetClass() const
{
    return QStringLiteral("KyTestIntPropertyWgt");
}

KyTestOrphanProperty::KyTestOrphanProperty(const QString& label)
    : KyFloatProperty(label, true, false, 0.0f)
{
    setLabel(label);
}

QString KyTestOrphanProperty::getWidgetClass() const
{
    return QStringLiteral("KyTestEditorWithoutFactory");
}

KyTestItem::KyTestItem(const QString& name)
    : KyElement(name)
{
}

KyTestSlider::KyTestSlider(QWidget* parent)
    : KySlider(parent, "TestSlider")
{
}

void KyTestSlider::setPosition(float fraction)
{
    // Kept as given, without a range check or a call to the base; repeated values are recorded
    // again.
    positions.append(fraction);
    m_position = fraction;
}

void KyTestSlider::step(bool positive)
{
    steps.append(positive ? QStringLiteral("up") : QStringLiteral("down"));
}

void KyTestSlider::startSpinnerDrag(int x)
{
    spinnerCalls.append(QStringLiteral("start %1").arg(x));
}

void KyTestSlider::dragSpinner(int dx)
{
    spins.append(dx);
}

void KyTestSlider::endSpinnerDrag()
{
    spinnerCalls.append(QStringLiteral("end"));
}

void KyTestSlider::textChanged(const QString& text)
{
    typed.append(text);
    // Unlike the slider's other recorders, this one hands the call on, so typed text still reaches
    // the base's handling.
    KySlider::textChanged(text);
}

bool KyWidgetTest::typeIntoSlider(KySlider* slider, const QString& text)
{
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, slider->getTextRect().center());
    auto* edit = slider->findChild<KySliderEdit*>();
    if (!edit)
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}
