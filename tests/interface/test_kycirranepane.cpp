// The return pane of a core that runs on behalf of Cirrane, on its own in a core without
// interface: its children, its layout over pane sizes, its image across a style change.
#include "kywidgettest.h"

#include "interface/kycirranepane.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// The test style with a plain red return image of a size of its own.
class KyCirraneTestStyle : public KyTestStyle
{
public:
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        // The cast is needed because ReturnToCirranePixmap is a KyStyle value, not one of QStyle's
        // own enumerators. Other pixmaps still come from the base style, so only the return image
        // differs.
        if (pixmap != StandardPixmap(KyStyle::ReturnToCirranePixmap))
            return KyTestStyle::standardPixmap(pixmap, option, widget);
        QPixmap red(96, 80);
        red.fill(Qt::red);
        return red;
    }
};

using KyCirranePaneTest = KyWidgetTest;

QPushButton* kyReturnButton(const KyCirranePane& pane)
{
    return pane.findChild<QPushButton*>(QStringLiteral("ReturnToCirrane"));
}

QLabel* kyTextLabel(const KyCirranePane& pane)
{
    // The label has no object name, so it is found by type. This holds only while the pane has a
    // single QLabel, which the first test asserts.
    return pane.findChild<QLabel*>();
}

} // namespace

TEST_F(KyCirranePaneTest, HoldsTheReturnButtonAndItsExplanation)
{
    KyCirranePane pane;
    EXPECT_EQ(pane.objectName(), QStringLiteral("Cirrane"));
    EXPECT_EQ(pane.minimumSize(), QSize(128, 140));
    QPushButton* button = pane.findChild<QPushButton*>(QStringLiteral("ReturnToCirrane"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    // The search is recursive, so a label nested deeper in the pane would also raise the count.
    const QList<QLabel*> labels = pane.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    QLabel* label = labels.first();
    EXPECT_EQ(label->parentWidget(), &pane);
    EXPECT_TRUE(label->objectName().isEmpty());
    EXPECT_EQ(label->text(),
              QStringLiteral("To return to Cirrane, click this button or simply close the KAV Studio window"));
    EXPECT_TRUE(label->wordWrap());
    // The mask drops the vertical flags, leaving only the horizontal alignment to be compared.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // No main window: a click closes nothing.
    pane.show();
    button->click();
    EXPECT_TRUE(pane.isVisible());
}

TEST_F(KyCirranePaneTest, ButtonIsCentredAtTheTopAndTheTextFillsTheBandBelow)
{
    const int m = KyTestSizes::margin;
    const struct
    {
        QSize size;
        int x;
    } cases[] = {{{128, 140}, 5}, {{200, 300}, 41}, {{201, 300}, 41}, {{301, 300}, 91}, {{400, 200}, 141}, {{119, 100}, 5}};
    KyCirranePane pane;
    pane.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        pane.resize(c.size);
        QApplication::processEvents();
        // Read back from the pane, since the size it takes can differ from the one requested.
        const int w = pane.width();
        const int h = pane.height();
        const int x = (w - 118) / 2;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(kyReturnButton(pane)->geometry(), QRect(x, m, 118, 110));
        // The label starts where the button ends and reaches the pane's bottom edge: m + 110 plus
        // its height gives h.
        EXPECT_EQ(kyTextLabel(pane)->geometry(), QRect(x, m + 110, w - 2 * x, h - m - 110));
    }
    // Integer division leaves an odd pixel to the label: at 201, x is 83 / 2 = 41 and the width
    // 201 - 82 = 119, while 200 gives 118.
    for (const auto& [width, label] : {std::pair{200, 118}, std::pair{201, 119}, std::pair{301, 119}}) {
        pane.resize(width, 300);
        QApplication::processEvents();
        EXPECT_EQ(kyTextLabel(pane)->width(), label) << width;
    }
}

TEST_F(KyCirranePaneTest, AStyleChangeReplacesTheButtonImageInPlace)
{
    KyCirranePane pane;
    pane.show();
    pane.resize(300, 260);
    QApplication::processEvents();
    QPushButton* button = kyReturnButton(pane);
    const QRect place = button->geometry();
    const QImage before = button->icon().pixmap(96, 80).toImage();

    // The application takes ownership of the style. The image and geometry to compare with must be
    // captured before this call.
    QApplication::setStyle(new KyCirraneTestStyle);
    QApplication::processEvents();
    const QImage after = button->icon().pixmap(96, 80).toImage();
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(after, before);
    EXPECT_EQ(after.pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(button->iconSize(), QSize(96, 80));
    EXPECT_EQ(button->geometry(), place);
    EXPECT_TRUE(button->text().isEmpty());
}
