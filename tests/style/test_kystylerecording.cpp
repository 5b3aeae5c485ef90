// What the system asks of the shipped Default definition: a style on the built Default.style that
// notes every value of its tables looked up while the system's widgets and the controls of the
// toolkit it draws are painted, and the source that defines each noted one.
#include "kyrecordingstyle.h"
#include "kystyletest.h"

#include "interface/kydividerbar.h"
#include "interface/kyfloatslider.h"
#include "interface/kystyledlg.h"
#include "interface/kywidgetgroupbar.h"
#include "kytesthome.h"
#include "kyteststyle.h"
#include "kytreepaths.h"
#include "style/kystylenamemaps.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// A window of the controls the style composes from the definition's primitives, and the
// system's own widgets drawn through the style.
std::unique_ptr<QMainWindow> kyControlsWindow()
{
    auto window = std::make_unique<QMainWindow>();
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"))->setCheckable(true);
    file->addSeparator();
    file->addMenu(QStringLiteral("Recent"))->addAction(QStringLiteral("a.kav"));
    window->addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Pose"));
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* pushed = new QPushButton(QStringLiteral("OK"));
    pushed->setDefault(true);
    column->addWidget(pushed);
    auto* menuButton = new QPushButton(QStringLiteral("More"));
    menuButton->setMenu(file);
    column->addWidget(menuButton);
    auto* check = new QCheckBox(QStringLiteral("Check"));
    check->setChecked(true);
    column->addWidget(check);
    column->addWidget(new QRadioButton(QStringLiteral("Radio")));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    column->addWidget(combo);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    column->addWidget(progress);
    column->addWidget(new QScrollBar(Qt::Horizontal));
    column->addWidget(new QScrollBar(Qt::Vertical));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Figure"));
    tabs->addTab(new QWidget, QStringLiteral("Scene"));
    column->addWidget(tabs);
    auto* tree = new QTreeWidget;
    auto* parent = new QTreeWidgetItem(tree, {QStringLiteral("Body")});
    new QTreeWidgetItem(parent, {QStringLiteral("Hip")});
    new QTreeWidgetItem(tree, {QStringLiteral("Camera")});
    column->addWidget(tree);
    column->addWidget(new KyFloatSlider);
    column->addWidget(new KyWidgetGroupBar(QStringLiteral("Group"), nullptr, 4));
    for (auto style : {KyDividerBar::Normal, KyDividerBar::Semi, KyDividerBar::Thin})
        column->addWidget(new KyDividerBar(nullptr, Qt::Horizontal, "divider", style));
    window->setCentralWidget(central);
    window->resize(400, 700);
    return window;
}

using KyStyleRecording = KyStyleTest::Fixture;

TEST_F(KyStyleRecording, TheDefaultDefinitionDefinesEverythingTheSystemAsksOfIt)
{
    QFile built(KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style"));
    ASSERT_TRUE(built.exists());
    const QString copy = KyStyleTest::styleFolder() + QStringLiteral("/Default.style");
    QFile::remove(copy);
    ASSERT_TRUE(built.copy(copy));
    KyRecordingStyle style;
    ASSERT_EQ(style.load(QStringLiteral("Default")), 0u);

    std::unique_ptr<QMainWindow> window = kyControlsWindow();
    KyTestStyle::setTreeStyle(window.get(), &style);
    window->show();
    EXPECT_FALSE(window->grab().isNull());
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        KyTestStyle::setTreeStyle(menu, &style);
        EXPECT_FALSE(menu->grab().isNull());
    }
    KyStyleDlg dialog(nullptr);
    KyTestStyle::setTreeStyle(&dialog, &style);
    dialog.show();
    EXPECT_FALSE(dialog.grab().isNull());
    dialog.hide();
    window->hide();

    // The recording sees the look-ups: the toolkit's push button and the style's own metrics.
    EXPECT_TRUE(style.asked.contains({KyStyleNameMaps::Primitives, 0x0u}));
    bool ownMetric = false;
    for (const auto& [table, value] : std::as_const(style.asked))
        ownMetric |= table == KyStyleNameMaps::PixelMetrics && value >= unsigned(QStyle::PM_CustomBase);
    EXPECT_TRUE(ownMetric);

    EXPECT_EQ(kyUndefinedAsked(style.asked, QString::fromUtf8(kySourcePath("home/styles/Default/Default.ksx")))
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");
}

// The pictures the definition gives in place of the built-in ones keep their sizes, so that the
// rows and buttons laid out for the built-in pictures still fit them.
TEST_F(KyStyleRecording, TheDefaultPicturesKeepTheBuiltInSizes)
{
    QFile built(KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style"));
    const QString copy = KyStyleTest::styleFolder() + QStringLiteral("/Default.style");
    QFile::remove(copy);
    ASSERT_TRUE(built.copy(copy));
    KyRecordingStyle style;
    ASSERT_EQ(style.load(QStringLiteral("Default")), 0u);
    // Without a definition loaded: the built-in look.
    KyRecordingStyle builtIn;
    const unsigned int pictures[] = {
        KyStyle::PopArrowPixmap,      KyStyle::VisiblePixmap,      KyStyle::SelectablePixmap,
        KyStyle::InvisiblePixmap,     KyStyle::NonselectablePixmap, KyStyle::LockedPixmap,
        KyStyle::TimeLoopPixmap,      KyStyle::TimeNoLoopPixmap,   KyStyle::TimeBeginPixmap,
        KyStyle::TimeBackKeyPixmap,   KyStyle::TimeBackFramePixmap, KyStyle::TimePlayPixmap,
        KyStyle::TimePausePixmap,     KyStyle::TimeForwardFramePixmap, KyStyle::TimeForwardKeyPixmap,
        KyStyle::TimeEndPixmap,       KyStyle::TimeDeleteKeyPixmap, KyStyle::TimeAddKeyPixmap,
    };
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    for (unsigned int number : pictures) {
        const QPixmap drawn = style.standardPixmap(QStyle::StandardPixmap(number), &option);
        const QPixmap plain = builtIn.standardPixmap(QStyle::StandardPixmap(number), &option);
        ASSERT_FALSE(plain.isNull()) << std::hex << number;
        EXPECT_EQ(drawn.size(), plain.size()) << std::hex << number;
        // Not the built-in picture handed back: the definition's own, coloured by the text colour.
        EXPECT_NE(drawn.toImage().convertToFormat(QImage::Format_ARGB32),
                  plain.toImage().convertToFormat(QImage::Format_ARGB32))
            << std::hex << number;
    }
}

// Without a definition the posing pane's points and mouse marks have plain pictures: each point
// lit in its on form, the pin apart from the pin of a drag.
TEST_F(KyStyleRecording, ThePosingPicturesHavePlainFormsOnAndOff)
{
    KyRecordingStyle builtIn;
    const auto picture = [&builtIn](unsigned int number, bool on) {
        QStyleOption option;
        option.state = on ? QStyle::State_On : QStyle::State_None;
        return builtIn.standardPixmap(QStyle::StandardPixmap(number), &option).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (unsigned int number : {KyStyle::PoseButtonPixmap, KyStyle::PosePinPixmap, KyStyle::PoseFreePinPixmap,
                                KyStyle::PoseMorphButtonPixmap}) {
        ASSERT_FALSE(picture(number, false).isNull()) << std::hex << number;
        EXPECT_NE(picture(number, true), picture(number, false)) << std::hex << number;
        // Asked again, the cached forms stay apart.
        EXPECT_NE(picture(number, true), picture(number, false)) << std::hex << number;
    }
    EXPECT_NE(picture(KyStyle::PosePinPixmap, false), picture(KyStyle::PoseFreePinPixmap, false));
    QList<QImage> marks;
    for (unsigned int number : {KyStyle::MouseLBtnHorizPixmap, KyStyle::MouseLBtnVertPixmap, KyStyle::MouseRBtnHorizPixmap,
                                KyStyle::MouseRBtnVertPixmap}) {
        const QImage mark = picture(number, false);
        ASSERT_FALSE(mark.isNull()) << std::hex << number;
        for (const QImage& other : std::as_const(marks))
            EXPECT_NE(mark, other) << std::hex << number;
        marks << mark;
    }
}

} // namespace
