#pragma once

// What the interface widget tests share: a core with the test style, whose sizes the cases
// measure against, small editor and slider classes that record what the bases call, and
// properties that name those editors.
#include "interface/kybasicpropertywgt.h"
#include "interface/kyslider.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "elements/kyelement.h"

#include "kyapptestcore.h"
#include "kyteststyle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

// The sizes of the test style.
namespace KyTestSizes {
constexpr int capWidth = 10;       // SliderEndWidth
constexpr int textHeight = 16;     // SliderTextHeight
constexpr int margin = 3;          // GeneralMargin
constexpr int textArea = 40;       // SliderTextAreaExtent
constexpr int editArea = 50;       // SliderEditAreaExtent
constexpr int groupStep = 12;      // PropertyGroupStepSize
} // namespace KyTestSizes

// A core without interface in the test's home, with a test style of known sizes as the
// application's style.
class KyWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the core starts: fixtures that the core reads at start-up go into the home here.
    virtual void prepareHome() {}

    // The style's slider thickness, the H of the slider's geometry.
    static int sliderThickness();
    // Types the text into the slider as a user does: a click on its number, the number selected,
    // the text and Return. False when the click opened no edit.
    static bool typeIntoSlider(KySlider* slider, const QString& text);

    std::unique_ptr<KyAppTestCore> core;
    KyTestStyle* style = nullptr;
};

// An editor of the tests: a label row, counting what the list and the gestures call.
class KyTestFloatPropertyWgt : public KyBasicPropertyWgt
{
    Q_OBJECT
public:
    KyTestFloatPropertyWgt();
    ~KyTestFloatPropertyWgt() override;

    bool doOptionsDialog() override;
    int getLevel() const { return m_level; }
    void setLevel(int level) override;

    int optionsDialogs = 0;
    // Every editor of the class ever made, in order.
    static int made;

private:
    int m_level = 0;
};

class KyTestIntPropertyWgt : public KyTestFloatPropertyWgt
{
    Q_OBJECT
public:
    KyTestIntPropertyWgt();
};

// Float and int properties that name the test editors.
class KyTestFloatProperty : public KyFloatProperty
{
public:
    KyTestFloatProperty(const QString& label, const QString& path, float value = 0.0f);
    QString getWidgetClass() const override;
};

class KyTestIntProperty : public KyIntProperty
{
public:
    KyTestIntProperty(const QString& label, const QString& path);
    QString getWidgetClass() const override;
};

// A float property whose editor class has no factory.
class KyTestOrphanProperty : public KyFloatProperty
{
public:
    explicit KyTestOrphanProperty(const QString& label);
    QString getWidgetClass() const override;
};

// An element whose property tree the list tests build from; it owns the properties given to it,
// which then go into its tree at their paths.
class KyTestItem : public KyElement
{
    Q_OBJECT
public:
    explicit KyTestItem(const QString& name = QStringLiteral("Item"));
    template <typename P>
    P* add(P* prop, const QString& path)
    {
        addPropertyToList(prop);
        prop->setPath(path);
        return prop;
    }
};

// A slider whose value is a fraction, recording the calls of the base.
class KyTestSlider : public KySlider
{
    Q_OBJECT
public:
    explicit KyTestSlider(QWidget* parent = nullptr);

    void setPosition(float fraction) override;
    void step(bool positive) override;
    float getPosition() const override { return m_position; }
    void showText(const QString& text) { setText(text); }
    void openEdit() { showEdit(getEditRect()); }

    QList<float> positions;
    QStringList steps;
    QList<int> spins;
    QStringList spinnerCalls;
    QStringList typed;

protected:
    void startSpinnerDrag(int x) override;
    void dragSpinner(int dx) override;
    void endSpinnerDrag() override;
    void textChanged(const QString& text) override;

private:
    float m_position = 0.0f;
};
