// The scripts' box and grid layouts.
#include "kyscripttest.h"

#include "script/kylayout.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

// Builds layouts in scripts and checks them from two sides, through the script properties and
// through the Qt layouts behind the wrappers. A value is first shared under a name, and later
// snippets and the C++ lookups then reach the same object by that name. The lookup turns such a
// name into a QLayout, whose items, positions and geometry the cases read. The snippets also rely
// on a widget named top being there before they run.
class KyScriptLayoutTest : public KyScriptUiTest
{
protected:
    // Evaluates the name as a script expression, so it must have been shared before. Gives null
    // when the value is no layout wrapper.
    static QLayout* layout(const QString& name)
    {
        auto* wrapper = qobject_cast<KyLayout*>(value(QStringLiteral("return %1;").arg(name)).toQObject());
        return wrapper ? wrapper->getLayout() : nullptr;
    }
};

TEST_F(KyScriptLayoutTest, AVerticalBoxStacksWhatIsAddedFromTheTopWithoutMargin)
{
    // The layout and buttons are stored as properties of w, because variables of one snippet are
    // gone in the next; later ones write w.v.
    share(QStringLiteral("w"), value(QStringLiteral(
        "var w = new Widget(top); w.v = new VBoxLayout(w); w.a = new PushButton(w); w.b = new PushButton(w);"
        "w.v.addWidget(w.a); w.v.addWidget(w.b); w.setGeometry(0, 0, 200, 120); return w;")));
    EXPECT_EQ(text(QStringLiteral("return w.v.margin;")), QStringLiteral("0"));
    QWidget* box = widget(QStringLiteral("w"));
    // As high as the two buttons need, so that no room is left over to share out.
    box->resize(200, box->layout()->sizeHint().height());
    // Lays the box out at once. It is never shown here, so the geometry read below would otherwise
    // not be up to date.
    box->layout()->activate();
    // Children are listed in the order they were made, so index 0 is w.a and index 1 is w.b.
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->geometry().topLeft(), QPoint(0, 0));
    // QRect::bottom() is the last row inside the rectangle, so a greater y means the buttons do
    // not overlap. For the same reason the lower button ends at height minus 1.
    EXPECT_GT(buttons.at(1)->y(), buttons.at(0)->geometry().bottom());
    EXPECT_EQ(buttons.at(1)->x(), 0);
    EXPECT_EQ(buttons.at(0)->width(), 200);
    EXPECT_EQ(buttons.at(1)->geometry().bottom(), box->height() - 1);
}

TEST_F(KyScriptLayoutTest, ABoxMadeInABoxIsItsNextItem)
{
    share(QStringLiteral("v"), value(QStringLiteral("var w = new Widget(top); var v = new VBoxLayout(w);"
                                                    "v.addWidget(new Label(w)); return v;")));
    // The label is item 0 of v, so the new box must turn up as item 1.
    share(QStringLiteral("h"), value(QStringLiteral("return new HBoxLayout(v);")));
    QLayout* outer = layout(QStringLiteral("v"));
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->itemAt(1)->layout(), layout(QStringLiteral("h")));
    // A grid made in a grid takes its next cell.
    share(QStringLiteral("g"), value(QStringLiteral("var g = new GridLayout(new Widget(top)); g.addWidget(new Label(top), 0, 0); return g;")));
    share(QStringLiteral("n"), value(QStringLiteral("return new VBoxLayout(g);")));
    auto* grid = qobject_cast<QGridLayout*>(layout(QStringLiteral("g")));
    ASSERT_EQ(grid->count(), 2);
    // Index 1 is the order of adding. Which cell the grid chose is not checked here.
    EXPECT_EQ(grid->itemAt(1)->layout(), layout(QStringLiteral("n")));
}

TEST_F(KyScriptLayoutTest, MarginSpacingStretchAndCellSizesReadBack)
{
    // The last three reads are of a row with no stretch set, a row far past the end and a negative
    // column; they answer 0 and do not throw.
    EXPECT_EQ(text(QStringLiteral("var g = new GridLayout(new Widget(top)); g.margin = 7; g.spacing = 4;"
                                  "g.setRowStretch(1, 3); g.setColStretch(2, 5); g.setRowSpacing(2, 40); g.setColSpacing(0, 30);"
                                  "return [g.margin, g.spacing, g.rowStretch(1), g.colStretch(2), g.rowSpacing(2), g.colSpacing(0),"
                                  " g.rowStretch(0), g.rowStretch(99), g.colSpacing(-1)].join();")),
              QStringLiteral("7,4,3,5,40,30,0,0,0"));
}

TEST_F(KyScriptLayoutTest, AGridPlacesWidgetsAndLayoutsInItsCells)
{
    // The multi-cell calls take first row, last row, first column, last column: 0, 0, 0, 2 covers
    // row 0 and columns 0 to 2, which Qt reports as one row by three columns. The last row of -1
    // reads back as a single row, starting at row 2.
    share(QStringLiteral("g"), value(QStringLiteral(
        "var w = new Widget(top); var g = new GridLayout(w); g.w = w; g.addWidget(new Label(w), 1, 2);"
        "g.addMultiCellWidget(new PushButton(w), 0, 0, 0, 2); g.addMultiCellWidget(new Label(w), 2, -1, 0, 0);"
        "g.addMultiCellLayout(new VBoxLayout(new Widget(top)), 3, 4, 1, 2); return g;")));
    auto* grid = qobject_cast<QGridLayout*>(layout(QStringLiteral("g")));
    ASSERT_NE(grid, nullptr);
    // Four things were offered. The box layout already belongs to a widget of its own, so the grid
    // does not take it and the count stays at three.
    ASSERT_EQ(grid->count(), 3);
    struct Cell
    {
        int row, column, rows, columns;
    };
    // In the order the widgets were added, which is the order of the grid's item indexes, not of
    // its rows.
    const Cell expected[] = {{1, 2, 1, 1}, {0, 0, 1, 3}, {2, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        Cell cell{};
        grid->getItemPosition(i, &cell.row, &cell.column, &cell.rows, &cell.columns);
        EXPECT_EQ(cell.row, expected[i].row) << i;
        EXPECT_EQ(cell.column, expected[i].column) << i;
        EXPECT_EQ(cell.rows, expected[i].rows) << i;
        EXPECT_EQ(cell.columns, expected[i].columns) << i;
    }
}

TEST_F(KyScriptLayoutTest, SlotsGivenNoWrapperOrCellsBeyondReasonChangeNothing)
{
    share(QStringLiteral("v"), value(QStringLiteral("var v = new VBoxLayout(new Widget(top)); v.addWidget(new Label(top)); return v;")));
    share(QStringLiteral("g"), value(QStringLiteral("var g = new GridLayout(new Widget(top)); g.addWidget(new Label(top), 0, 0); return g;")));
    // The word "done" comes back only if none of the calls threw. They pass null, undefined, a
    // layout to itself, a negative row and huge rows.
    EXPECT_EQ(text(QStringLiteral(
                  "v.addWidget(null); v.addWidget(undefined); v.addLayout(null); v.addLayout(v);"
                  "g.addWidget(null, 0, 1); g.addMultiCellWidget(undefined, 0, 1, 0, 1); g.addLayout(null, 1, 1);"
                  "g.addMultiCellLayout(null, 0, 0, 0, 0); g.addLayout(g, 2, 2);"
                  "g.addWidget(new Label(top), 100000000, 0); g.addWidget(new Label(top), -1, 0); g.setRowStretch(2000000000, 1);"
                  "return 'done';")),
              QStringLiteral("done"));
    EXPECT_EQ(layout(QStringLiteral("v"))->count(), 1);
    auto* grid = qobject_cast<QGridLayout*>(layout(QStringLiteral("g")));
    EXPECT_EQ(grid->count(), 1);
    // A grid makes room up to the highest row it is told of, so a single accepted row of 100000000
    // would show here as an enormous count.
    EXPECT_LT(grid->rowCount(), 10);
}

TEST_F(KyScriptLayoutTest, AnAutomaticLayoutTakesTheWidgetsMadeAfterwards)
{
    // The value of autoAdd is read before it is switched on, and kept in v.first to check the
    // default.
    share(QStringLiteral("v"), value(QStringLiteral("var w = new Widget(top); var v = new VBoxLayout(w); v.w = w;"
                                                    "var a = [v.autoAdd]; v.autoAdd = true; v.first = a[0]; return v;")));
    EXPECT_EQ(text(QStringLiteral("return v.first + ' ' + v.autoAdd;")), QStringLiteral("false true"));
    text(QStringLiteral("var one = new Label(v.w); one.text = 'one'; var two = new Label(v.w); two.text = 'two'; v.addWidget(two);"));
    // Automatic adding waits for the event loop. "one" was made first but is still waiting when
    // "two" is added by hand, hence the order two, one. A count of 2 also shows that "two" is not
    // added a second time.
    QApplication::processEvents();
    QLayout* box = layout(QStringLiteral("v"));
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(qobject_cast<QLabel*>(box->itemAt(0)->widget())->text(), QStringLiteral("two"));
    EXPECT_EQ(qobject_cast<QLabel*>(box->itemAt(1)->widget())->text(), QStringLiteral("one"));
    text(QStringLiteral("v.autoAdd = false; new Label(v.w);"));
    // Events run again so that a label wrongly taken up late would be counted.
    QApplication::processEvents();
    EXPECT_EQ(box->count(), 2);
}
