// The image menu and the image property editor: the button's text, the popup of pickers and
// images, what a choice reports, the minimised square, and the editor's undo steps.
#include "interface/kyimagemenu.h"
#include "interface/kyimagepropertywgt.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "properties/kyimageproperty.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include "kywidgettest.h"
#include "kymessagecatcher.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>
#include <QtTest/QSignalSpy>

namespace {

// SetUp writes this into the style as PropertyControlHeight, so the expected sizes follow from it:
// the minimised menu is 18 by 18 and the normal one 18 high whatever its text.
constexpr int kyControlHeight = 18;

// Gives each test two loaded images and helpers that drive the menu through its slots instead of
// the mouse. The images stay in the manager because red and blue hold them, so a test can empty
// the manager by clearing both pointers.
class KyImageMenuTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the style is used on the next line.
        KyWidgetTest::SetUp();
        style->setPixelMetric(KyStyle::PropertyControlHeight, kyControlHeight);
        images = kyApp->getImageMgr();
        ASSERT_NE(images, nullptr);
        folder = KyAppTest::home() + QStringLiteral("/maps");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Red is loaded before blue, and the popup test relies on that order.
        red = KyTSharedPointer<KyTexture>(images->getImage(writeImage(QStringLiteral("red.png"), Qt::red)));
        blue = KyTSharedPointer<KyTexture>(images->getImage(writeImage(QStringLiteral("blue.png"), Qt::blue)));
        // A fatal failure in SetUp keeps the test body from running, so the tests use red and blue
        // without checking them again.
        ASSERT_TRUE(red && blue);
    }
    void TearDown() override
    {
        // The properties were given these images as values, so they are deleted before the fixture
        // lets go of its own pointers, and all of that before the base tears down.
        props.clear();
        red = nullptr;
        blue = nullptr;
        // An answer that a failed test left in the queue would otherwise be taken by a dialog in a
        // later test.
        KyMessageService::clearAnswers();
        KyWidgetTest::TearDown();
    }
    // Returns the full path even when saving fails. EXPECT is used because ASSERT does not compile
    // in a function that returns a value.
    QString writeImage(const QString& name, Qt::GlobalColor color)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Fills the popup without opening it. The slot is called by name, so renaming updateMenu still
    // compiles and shows up only when the tests run. The returned menu is a child of the given one
    // and must not outlive it.
    static QMenu* popup(KyImageMenu& menu)
    {
        QMetaObject::invokeMethod(&menu, "updateMenu");
        return menu.findChild<QMenu*>();
    }
    // Acts as if the popup entry with this identifier were picked. An image's identifier is its
    // index in the manager, a picker's is pickerIdBase plus its own index.
    static void choose(KyImageMenu& menu, int id) { QMetaObject::invokeMethod(&menu, "selectItem", Q_ARG(int, id)); }
    // The menu identifier of the picker with this description.
    static int pickerId(const QString& description)
    {
        // Searches by description so that no test depends on the order of the pickers. The second
        // picker, for example, gives pickerIdBase + 1, and an unknown description gives -1.
        for (int i = 0; i < KyImageMgr::getNumTexturePickers(); ++i)
            if (KyImageMgr::getTexturePickerDescription(i) == description)
                return KyImageMenu::pickerIdBase + i;
        return -1;
    }
    // Compares addresses, not names or contents. The tests ask at the moment of use, since an
    // index holds only for the manager's present contents.
    int indexOf(const KyTexture* image) const
    {
        for (int i = 0; i < images->getNumImages(); ++i)
            if (images->getImage(i) == image)
                return i;
        return -1;
    }
    // The fixture owns the property and the caller gets a plain pointer that is good until
    // TearDown. Editors are locals of the test body, so they are gone before their properties.
    // With a null image no value is set.
    KyImageProperty* prop(const KyTexture* image)
    {
        auto* p = new KyImageProperty(QStringLiteral("Map"), false);
        p->setLabel(QStringLiteral("Map"));
        if (image)
            p->setValue(image);
        props.emplace_back(p);
        return p;
    }

    // Borrowed from kyApp in SetUp and not deleted here.
    KyImageMgr* images = nullptr;
    QString folder;
    KyTSharedPointer<KyTexture> red;
    KyTSharedPointer<KyTexture> blue;
    std::vector<std::unique_ptr<KyImageProperty>> props;
};

TEST_F(KyImageMenuTest, TheTextReadsNoneTheImageOrMultiple)
{
    KyImageMenu menu;
    menu.show();
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
    menu.selectImage(red);
    EXPECT_EQ(menu.text(), red->objectName());
    EXPECT_EQ(menu.currentImage(), red.getPointer());
    menu.setIndeterminate();
    EXPECT_TRUE(menu.getIndeterminate());
    EXPECT_EQ(menu.text(), QStringLiteral("<Multiple>"));
    // Showing the image held before leaves "<Multiple>" too.
    menu.selectImage(red);
    EXPECT_FALSE(menu.getIndeterminate());
    EXPECT_EQ(menu.text(), red->objectName());
    // The width is the text's advance plus 20, so a name 40 pixels wide gives a hint of 60 by 18.
    EXPECT_EQ(menu.sizeHint(),
              QSize(menu.fontMetrics().horizontalAdvance(red->objectName()) + 20, kyControlHeight));
}

TEST_F(KyImageMenuTest, ThePopupListsThePickersASeparatorAndTheImagesThatHaveFiles)
{
    KyMessageCatcher catcher;
    // Alive while the popup is filled; the exact number of actions checked below shows that it
    // gets no entry.
    const KyTSharedPointer<KyTexture> fileless(new KyTexture(QString()));
    KyImageMenu menu;
    const QList<QAction*> actions = popup(menu)->actions();
    const int pickers = KyImageMgr::getNumTexturePickers();
    ASSERT_EQ(pickers, 2);
    QStringList texts;
    for (int i = 0; i < pickers; ++i) {
        texts << actions.at(i)->text();
        EXPECT_EQ(actions.at(i)->data().toInt(), KyImageMenu::pickerIdBase + i);
        EXPECT_EQ(actions.at(i)->text(), KyImageMgr::getTexturePickerDescription(i));
    }
    // Sorted because the order of the pickers is not part of what is tested.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Browse..."), QStringLiteral("None")}));
    // Two pickers, a separator and two images make 5: pickers at 0 and 1, the separator at 2, red
    // at 3, blue at 4. The assertion also keeps the at() calls below in range.
    ASSERT_EQ(actions.size(), pickers + 1 + 2);
    EXPECT_TRUE(actions.at(pickers)->isSeparator());
    EXPECT_EQ(actions.at(pickers + 1)->text(), red->objectName());
    // The action carries the index in the manager, not its place in the popup, since selectItem
    // receives this number.
    EXPECT_EQ(actions.at(pickers + 1)->data().toInt(), indexOf(red));
    EXPECT_EQ(actions.at(pickers + 2)->text(), blue->objectName());
    EXPECT_EQ(actions.at(pickers + 2)->data().toInt(), indexOf(blue));
    // Showing the popup refreshes the text too.
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
}

TEST_F(KyImageMenuTest, TheSeparatorStandsAlsoWhenTheManagerHoldsNoImage)
{
    red = nullptr;
    blue = nullptr;
    // Confirms that the manager does not keep images alive by itself; otherwise the popup would
    // still list them.
    ASSERT_EQ(images->getNumImages(), 0);
    KyImageMenu menu;
    const QList<QAction*> actions = popup(menu)->actions();
    ASSERT_EQ(actions.size(), KyImageMgr::getNumTexturePickers() + 1);
    EXPECT_TRUE(actions.last()->isSeparator());
}

TEST_F(KyImageMenuTest, OnlyAChoiceThatChangesTheImageIsReported)
{
    KyImageMenu menu;
    menu.selectImage(red);
    QSignalSpy chosen(&menu, &KyImageMenu::selectionChanged);
    // Setting the image from code is silent even when it changes. Only the choices made below
    // through selectItem can report.
    menu.selectImage(blue);
    menu.selectImage(red);
    EXPECT_EQ(chosen.count(), 0);

    // Red is already shown, so picking it again is no change.
    choose(menu, indexOf(red));
    EXPECT_EQ(chosen.count(), 0);
    choose(menu, indexOf(blue));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<const KyTexture*>(), blue.getPointer());
    EXPECT_EQ(menu.text(), blue->objectName());
    EXPECT_EQ(menu.currentImage(), blue.getPointer());

    // A cancelled file dialog and "None" picked where none is shown report nothing.
    KyMessageService::queueTextAnswer(QString());
    choose(menu, pickerId(QStringLiteral("Browse...")));
    EXPECT_EQ(chosen.count(), 1);
    // Blue was still shown after the cancelled dialog, so this is a real change and is reported
    // with a null pointer.
    choose(menu, pickerId(QStringLiteral("None")));
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).value<const KyTexture*>(), nullptr);
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
    choose(menu, pickerId(QStringLiteral("None")));
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(KyImageMenuTest, ABrowsedFileBecomesTheImageAndAPathWithoutImageKeepsTheOne)
{
    KyImageMenu menu;
    menu.selectImage(red);
    QSignalSpy chosen(&menu, &KyImageMenu::selectionChanged);
    const QString green = writeImage(QStringLiteral("green.png"), Qt::green);
    // Green is on disk but not yet loaded, so the count rises only once the picker reads the file.
    const int before = images->getNumImages();
    // The answer has to be queued before the choice, because the picker asks for it while choose
    // is still running.
    KyMessageService::queueTextAnswer(green);
    choose(menu, pickerId(QStringLiteral("Browse...")));
    ASSERT_EQ(chosen.count(), 1);
    KyTexture* loaded = menu.currentImage();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFilename(), green);
    EXPECT_EQ(images->getNumImages(), before + 1);

    const QString missing = folder + QStringLiteral("/missing.png");
    KyMessageService::queueTextAnswer(missing);
    choose(menu, pickerId(QStringLiteral("Browse...")));
    EXPECT_EQ(chosen.count(), 1);
    // A failed load must not be taken for "None": the image browsed before stays.
    EXPECT_EQ(menu.currentImage(), loaded);
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    const QStringList log = KyAppTest::logLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("WARNING: ")) && line.contains(missing);
    })) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KyImageMenuTest, IndexesOutsideTheManagerChangeNothing)
{
    KyImageMenu menu;
    menu.selectImage(red);
    QSignalSpy chosen(&menu, &KyImageMenu::selectionChanged);
    KyMessageCatcher catcher;
    // With two pickers the valid offsets are 0 and 1, so 7 lies outside.
    choose(menu, KyImageMenu::pickerIdBase + 7);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyImageMgr::getTexturePicker()")))
        << catcher.all().join(QLatin1Char('\n')).toStdString();
    // With red and blue loaded this is 5, while the valid indexes are 0 and 1. The warning shows
    // that it was looked up as an image, not as a picker.
    choose(menu, images->getNumImages() + 3);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyImageMgr::getImage()")));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(menu.currentImage(), red.getPointer());
}

TEST_F(KyImageMenuTest, MinimisedTheMenuIsASquareShowingOnlyTheCentredArrow)
{
    KyImageMenu menu;
    menu.selectImage(red);
    menu.setMinimized(true);
    EXPECT_TRUE(menu.isMinimized());
    EXPECT_EQ(menu.sizeHint(), QSize(kyControlHeight, kyControlHeight));
    EXPECT_EQ(menu.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(menu.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    menu.resize(menu.sizeHint());
    // A bare button of the same size serves as the background to compare with.
    QPushButton plain;
    plain.resize(menu.size());
    // Both pictures get the same format without alpha, so the comparison below sees colours only.
    const QImage shown = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bare = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), bare.size());
    // What the menu adds to a bare button is the arrow alone.
    QRect added;
    // The rectangle starts null and grows by each differing pixel, ending as the bounds of all
    // that the menu drew. Any leftover text would widen it beyond the arrow.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != bare.pixel(x, y))
                added |= QRect(x, y, 1, 1);
    const QPixmap arrow =
        menu.style()->standardPixmap(QStyle::StandardPixmap(KyStyle::DownArrowPixmap), nullptr, &menu);
    ASSERT_FALSE(arrow.isNull());
    // Whole-number division puts an odd pixel on the right or bottom: an arrow 9 wide starts at
    // (18 - 9) / 2 = 4 and leaves 5 behind it.
    EXPECT_EQ(added, QRect((kyControlHeight - arrow.width()) / 2, (kyControlHeight - arrow.height()) / 2,
                           arrow.width(), arrow.height()));
}

class KyImagePropertyWgtTest : public KyImageMenuTest
{
};

TEST_F(KyImagePropertyWgtTest, DifferentImagesShowMultipleAndAChoiceSetsAllInOneStep)
{
    KyImagePropertyWgt editor;
    KyImageProperty* a = prop(red);
    KyImageProperty* b = prop(blue);
    ASSERT_EQ(editor.addProperty(a), 0u);
    ASSERT_EQ(editor.addProperty(b), 0u);
    // Adding the same property twice is refused with a code other than 0.
    EXPECT_EQ(editor.addProperty(a), 0x50u);
    KyImageMenu* menu = editor.getImageMenu();
    EXPECT_EQ(menu->objectName(), QStringLiteral("images"));
    EXPECT_EQ(menu->height(), kyControlHeight);
    EXPECT_EQ(menu->text(), QStringLiteral("<Multiple>"));
    // Steps are counted from here, so whatever the stack already holds does not matter.
    const int steps = kyUndoStack->getNumUndoItems();

    // The first property's image is a choice too while several show.
    choose(*menu, indexOf(red));
    EXPECT_EQ(a->getValue(), red.getPointer());
    EXPECT_EQ(b->getValue(), red.getPointer());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Set Image Property"));
    EXPECT_EQ(menu->text(), red->objectName());

    choose(*menu, indexOf(blue));
    EXPECT_EQ(b->getValue(), blue.getPointer());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 2);
    // One undo brings both properties back, and the menu follows without being told by the test.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(a->getValue(), red.getPointer());
    EXPECT_EQ(b->getValue(), red.getPointer());
    EXPECT_EQ(menu->text(), red->objectName());
}

TEST_F(KyImagePropertyWgtTest, NoneClearsEveryImageInOneStepAndNothingWhenNoneIsShown)
{
    KyImagePropertyWgt editor;
    KyImageProperty* a = prop(red);
    KyImageProperty* b = prop(red);
    ASSERT_EQ(editor.addProperty(a), 0u);
    ASSERT_EQ(editor.addProperty(b), 0u);
    const int steps = kyUndoStack->getNumUndoItems();
    choose(*editor.getImageMenu(), pickerId(QStringLiteral("None")));
    EXPECT_EQ(a->getValue(), nullptr);
    EXPECT_EQ(b->getValue(), nullptr);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Set Image Property"));
    EXPECT_EQ(editor.getImageMenu()->text(), QStringLiteral("None"));
    choose(*editor.getImageMenu(), pickerId(QStringLiteral("None")));
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);

    // Emptied for reuse, the editor shows no image.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(editor.getImageMenu()->text(), red->objectName());
    editor.removeAllProperties();
    EXPECT_EQ(editor.getNumProperties(), 0);
    EXPECT_EQ(editor.getImageMenu()->currentImage(), nullptr);
}

TEST_F(KyImagePropertyWgtTest, NullAndWrongPropertiesAreRefusedWithAWarning)
{
    KyImagePropertyWgt editor;
    KyTestFloatProperty other(QStringLiteral("Scale"), QString());
    KyMessageCatcher catcher;
    EXPECT_EQ(editor.addProperty(nullptr), 0x60u);
    EXPECT_EQ(editor.addProperty(&other), 0x60u);
    // The whole list is compared, so an extra warning or another order fails too.
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyImagePropertyWgt::addProperty()"),
                                               QStringLiteral("Illegal property type passed to KyImagePropertyWgt::addProperty()")}));
    EXPECT_EQ(editor.getNumProperties(), 0);
}

TEST_F(KyImagePropertyWgtTest, TheFactoryMakesTheEditorThePropertyNames)
{
    KyImageProperty property(QStringLiteral("Map"), false);
    const KyClassFactory* factory = KyApp::findClassFactory(property.getWidgetClass());
    ASSERT_NE(factory, nullptr);
    // The new editor has no parent, as checked below, so this pointer has to delete it.
    std::unique_ptr<QObject> made(factory->createInstance());
    auto* editor = qobject_cast<KyImagePropertyWgt*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), nullptr);
    // Pins the identifier, so a change to it cannot pass unnoticed.
    EXPECT_EQ(factory->classID(), KyGUID::fromCString("500F8209-924A-4993-A8A4-0BEEF34276C1"));
}

} // namespace
