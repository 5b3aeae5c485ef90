// The colour editor: the swatch merged over the properties, a choice as one undo step, locking,
// the row's arrangements with the map menu and the tie indicator, and the properties it refuses.
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kycolorpropwgt.h"
#include "interface/kycolorwgt.h"
#include "interface/kyimagemenu.h"
#include "interface/kypropertywgtlbl.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kytexture.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace {

// Puts a colour property editor through its row, swatch and map menu, and checks what reaches the
// properties, the undo stack and the display. Most tests build properties with make(), add them to
// an editor local to the test and then act on the swatch or the menu. A colour choice is answered
// from the message service's queue, so the answer has to be queued before the click that asks for
// it. The fixture owns the properties in props, and the editor follows their changes and their
// destruction by itself.
class KyColorPropertyWgtTest : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        // The answers are held behind static calls and outlive a test. One left over would answer
        // the first dialog of the next test.
        KyMessageService::clearAnswers();
    }
    void TearDown() override
    {
        KyMessageService::clearAnswers();
        // The test's local editor is gone by now, so the properties go after it and before the
        // base fixture is taken down.
        props.clear();
        KyEditorTest::TearDown();
    }
    // The returned pointer stays owned by props. It survives later calls, because a growing vector
    // moves only the unique pointers, and it dangles after props.clear(). Calls without a label
    // share "Tint", which gives merged properties one caption.
    KyColorProperty* make(const QColor& color, const QString& label = QStringLiteral("Tint"))
    {
        props.push_back(std::make_unique<KyColorProperty>(label, true, false, color));
        KyColorProperty* prop = props.back().get();
        prop->setLabel(label);
        return prop;
    }

    std::vector<std::unique_ptr<KyColorProperty>> props;
};

TEST_F(KyColorPropertyWgtTest, DifferentColoursShowIndeterminateAndAChoiceWritesBothInOneStep)
{
    KyColorPropertyWgt editor;
    KyColorProperty* red = make(QColor(255, 0, 0));
    KyColorProperty* blue = make(QColor(0, 0, 255));
    ASSERT_EQ(editor.addProperty(red), 0u);
    ASSERT_EQ(editor.addProperty(blue), 0u);
    KyColorWgt* swatch = editor.getRow()->getSwatch();
    EXPECT_TRUE(swatch->isIndeterminate());
    EXPECT_EQ(swatch->getValue(), QColor(255, 0, 0)) << "the first colour stored";
    EXPECT_EQ(editor.getRow()->getLabel()->getText(), QStringLiteral("Tint"));

    const int steps = undoSteps();
    // Read as hexadecimal pairs, 10, 20 and 30 are the 16, 32 and 48 expected below.
    KyMessageService::queueTextAnswer(QStringLiteral("#102030"));
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(red->getColorValue(), QColor(16, 32, 48));
    EXPECT_EQ(blue->getColorValue(), QColor(16, 32, 48));
    // Two properties were written, yet one undo() has to bring both back.
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Tint"));
    EXPECT_FALSE(swatch->isIndeterminate()) << "the properties agree now";
    // Nothing tells the editor about the undo. The swatch turns indeterminate again because the
    // properties differ again.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(red->getColorValue(), QColor(255, 0, 0));
    EXPECT_EQ(blue->getColorValue(), QColor(0, 0, 255));
    EXPECT_TRUE(swatch->isIndeterminate());

    // A hidden property draws the label not enabled.
    blue->setHidden(true);
    // Red is still visible, so one hidden property among several is enough.
    EXPECT_TRUE(editor.getRow()->getLabel()->getHidden());
}

TEST_F(KyColorPropertyWgtTest, OnlyEveryPropertyLockedDisablesTheRow)
{
    KyColorPropertyWgt editor;
    KyColorProperty* a = make(QColor(1, 2, 3));
    KyColorProperty* b = make(QColor(1, 2, 3));
    ASSERT_EQ(editor.addProperty(a), 0u);
    ASSERT_EQ(editor.addProperty(b), 0u);
    a->lock(true);
    // Property b can still be edited, so the row has to stay usable until b is locked too.
    EXPECT_TRUE(editor.getRow()->isEnabled());
    EXPECT_TRUE(editor.getRow()->getSwatch()->isEnabled());
    b->lock(true);
    EXPECT_FALSE(editor.getRow()->isEnabled());
    EXPECT_FALSE(editor.getRow()->getSwatch()->isEnabled());
}

TEST_F(KyColorPropertyWgtTest, TheRowsArrangementsPlaceTheSwatchAndTheMapMenu)
{
    const int h = KyEditorSizes::rowHeight;
    const int m = KyEditorSizes::rowMargin;
    const int t = KyEditorSizes::tieExtent;
    KyColorPropWgt row;
    // Three lines and two margins are the most that an arrangement below asks for, so a growing
    // minimum height does not resize the row.
    row.resize(200, 3 * h + 2 * m);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // Every rectangle below is worked out from a width of 200, so another width would make the
    // later failures meaningless.
    ASSERT_EQ(row.width(), 200);
    EXPECT_EQ(row.minimumSize(), QSize(3 * h, 2 * h + m));
    EXPECT_EQ(row.getSwatch()->geometry(), QRect(0, h + m, 200, h));
    // The map menu is made only when an arrangement first needs it; from then on the row keeps the
    // same one, shown or hidden.
    EXPECT_EQ(row.getMapMenu(), nullptr);

    row.setLayout(KyNumericPropertyWgt::ValueAndMapButton);
    ASSERT_EQ(row.width(), 200);
    ASSERT_NE(row.getMapMenu(), nullptr);
    KyImageMenu* menu = row.getMapMenu();
    EXPECT_EQ(menu->objectName(), QStringLiteral("images"));
    EXPECT_EQ(row.getSwatch()->geometry(), QRect(0, h + m, 200 - h - m, h)) << "narrowed by h + m";
    // The menu is a square of side h at the right edge, and the margin m separates it from the
    // swatch.
    EXPECT_EQ(menu->geometry(), QRect(200 - h, h + m, h, h));
    EXPECT_TRUE(menu->isMinimized());

    row.setLayout(KyNumericPropertyWgt::ValueAndMap);
    EXPECT_EQ(row.getSwatch()->geometry(), QRect(0, h + m, 200 - t, h));
    // The menu takes the third line: label and swatch above it each use h + m, so it starts at 2 *
    // (h + m).
    EXPECT_EQ(menu->geometry(), QRect(0, 2 * (h + m), 200 - t, h));
    EXPECT_FALSE(menu->isMinimized());
    EXPECT_EQ(row.minimumHeight(), 3 * h + 2 * m);
    // The indicator spans both lines it ties: from the swatch's top at h + m, a height of 2 * h +
    // m reaches the menu's bottom at 3 * h + 2 * m.
    EXPECT_EQ(row.getTieRect(), QRect(200 - 1 - t, h + m, t, 2 * h + m));

    row.setLayout(KyNumericPropertyWgt::MapOnly);
    EXPECT_TRUE(row.getSwatch()->isHidden());
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(menu->geometry(), QRect(0, h + m, 200, h)) << "in the swatch's place";
    EXPECT_TRUE(row.getTieRect().isEmpty());
    // The same arrangement again changes nothing.
    menu->move(3, 3);
    // The menu was just pushed out of place, so a position still at (3, 3) shows that nothing was
    // laid out again.
    row.setLayout(KyNumericPropertyWgt::MapOnly);
    EXPECT_EQ(menu->pos(), QPoint(3, 3));
    EXPECT_EQ(row.getMapMenu(), menu) << "one map menu for the row's life";

    row.setLayout(KyNumericPropertyWgt::ValueOnly);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(row.getSwatch()->isHidden());
    // Without the label the swatch goes up a row; the indent moves the swatch only.
    row.showLabel(false);
    row.setIndent(24);
    // The indent comes off the width as well, 200 - 24 = 176, so the right edge stays where it
    // was.
    EXPECT_EQ(row.getSwatch()->geometry(), QRect(24, 0, 176, h));
    EXPECT_EQ(row.minimumHeight(), h);
}

TEST_F(KyColorPropertyWgtTest, TheEditorShowsThePropertiesMapAndAPickIsOneStep)
{
    KyTSharedPointer<KyTexture> first(new KyTexture(QStringLiteral("/maps/first.png")));
    KyTSharedPointer<KyTexture> second(new KyTexture(QStringLiteral("/maps/second.png")));
    KyColorPropertyWgt editor;
    KyColorProperty* tint = make(QColor(9, 9, 9));
    // The property has its map before it is added, so the editor itself must choose the
    // arrangement with the menu.
    tint->setIsMappable(true);
    tint->setMap(first);
    ASSERT_EQ(editor.addProperty(tint), 0u);
    EXPECT_EQ(editor.getRow()->getLayout(), int(KyNumericPropertyWgt::ValueAndMap));
    KyImageMenu* menu = editor.getRow()->getMapMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentImage(), first.getPointer());
    const int steps = undoSteps();
    // The menu's own signal stands in for a user's pick.
    emit menu->selectionChanged(second);
    EXPECT_EQ(tint->getMapValue(), second.getPointer());
    EXPECT_EQ(undoSteps(), steps + 1);
    // A map step has a fixed caption, where a colour step takes the property's label.
    EXPECT_EQ(undoCaption(), QStringLiteral("Set Image Map"));
    editor.removeAllProperties();
}

TEST_F(KyColorPropertyWgtTest, NullWrongAndRepeatedPropertiesAreRefused)
{
    KyColorPropertyWgt editor;
    KyFloatProperty scale(QStringLiteral("Scale"), true, false, 1.0f);
    const struct {
        KyProperty* prop;
        const char* warning;
    } cases[] = {
        {nullptr, "NULL pointer passed to KyColorPropertyWgt::addProperty()"},
        {&scale, "Illegal property type passed to KyColorPropertyWgt::addProperty()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        KyMessageCatcher catcher;
        // 0x60 refuses a null or wrongly typed property with exactly one warning; a repeated one
        // gets 0x50 below.
        EXPECT_EQ(editor.addProperty(c.prop), 0x60u);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
    }
    KyColorProperty* tint = make(QColor(5, 6, 7));
    EXPECT_EQ(editor.addProperty(tint), 0u);
    EXPECT_EQ(editor.addProperty(tint), 0x50u);
    EXPECT_EQ(editor.getNumProperties(), 1);
    // A property destroyed while shown leaves the editor, which stays safe to use.
    props.clear();
    EXPECT_EQ(editor.getNumProperties(), 0);
    // A whole edit in its usual order, with no property left to write to; tint dangles here and
    // must not be used.
    emit editor.getRow()->editStart();
    emit editor.getRow()->colorChanged(QColor(1, 1, 1));
    emit editor.getRow()->editEnd();
}

} // namespace
