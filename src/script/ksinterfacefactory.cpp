/*
 * Gives scripts the constructors of the user interface classes. The factory installs a global
 * function for each name in one table, and calling it leads back to create, which drops a leading
 * "Ky", finds the maker in a second table and lets it check the arguments. A maker answers null
 * when the parent or the numbers do not fit, and create then answers undefined. The static dialog
 * and geometry objects are installed along the way, and create settles who owns each new object
 * before wrapping it.
 */
#include "script/ksinterfacefactory.h"

#include "base/kyscriptownership.h"
#include "general/ksgeometry.h"
#include "general/kyscriptobjectfactory.h"
#include "script/kscolordialog.h"
#include "script/kscolorwgt.h"
#include "script/ksenumslider.h"
#include "script/ksfiledialog.h"
#include "script/ksfloatslider.h"
#include "script/kshbuttongroup.h"
#include "script/ksintslider.h"
#include "script/ksmessagebox.h"
#include "script/ksvbuttongroup.h"
#include "script/kybutton.h"
#include "script/kybuttongroup.h"
#include "script/kycheckbox.h"
#include "script/kychecklistitem.h"
#include "script/kycombobox.h"
#include "script/kydateedit.h"
#include "script/kydatetimeedit.h"
#include "script/kydial.h"
#include "script/kydialog.h"
#include "script/kygridlayout.h"
#include "script/kygroupbox.h"
#include "script/kyhboxlayout.h"
#include "script/kyhgroupbox.h"
#include "script/kylabel.h"
#include "script/kylcdnumber.h"
#include "script/kylineedit.h"
#include "script/kylistbox.h"
#include "script/kylistview.h"
#include "script/kylistviewitem.h"
#include "script/kypushbutton.h"
#include "script/kyradiobutton.h"
#include "script/kyscrollview.h"
#include "script/kysplitter.h"
#include "script/kytabwidget.h"
#include "script/kytextbrowser.h"
#include "script/kytextedit.h"
#include "script/kytimeedit.h"
#include "script/kyvboxlayout.h"
#include "script/kyvgroupbox.h"
#include "script/kywidget.h"

#include <QtQml/QJSEngine>

#include <iterator>

namespace {

using KyInterfaceArguments = QJSValueList;

// The widget wrapper a widget is made in: the first argument, whose widget still stands.
KyWidget* kyInterfaceParent(const KyInterfaceArguments& args)
{
    // toQObject gives null for a value that wraps no QObject, and the cast gives null for one of
    // another class, so a wrong first argument ends as no parent.
    auto* parent = args.isEmpty() ? nullptr : qobject_cast<KyWidget*>(args.first().toQObject());
    // A wrapper can outlive its widget; such a parent is refused, since there is nothing to make
    // the new widget in.
    return parent && parent->getWidget() ? parent : nullptr;
}

// One instance for each widget class in the table; T needs a constructor that takes the parent
// wrapper. Arguments after the first are ignored.
template <class T>
QObject* kyInterfaceWidget(const KyInterfaceArguments& args)
{
    KyWidget* parent = kyInterfaceParent(args);
    return parent ? new T(parent) : nullptr;
}

// The one maker that needs no parent; whatever arguments are given are ignored.
QObject* kyInterfaceDialog(const KyInterfaceArguments&)
{
    return new KyDialog();
}

// A layout on a widget that has none yet, or inside a layout that still stands.
template <class T>
QObject* kyInterfaceLayout(const KyInterfaceArguments& args)
{
    QObject* first = args.isEmpty() ? nullptr : args.first().toQObject();
    // A widget is decided here for good: if it can't be laid out, the answer is null and the
    // layout branch is not tried.
    if (auto* widget = qobject_cast<KyWidget*>(first))
        return KyLayout::canLayOut(widget) ? new T(widget) : nullptr;
    auto* layout = qobject_cast<KyLayout*>(first);
    return layout && layout->getLayout() ? new T(layout) : nullptr;
}

// The numbers after the parent, each a number; false when there are too many or one is not.
bool kyInterfaceNumbers(const KyInterfaceArguments& args, int most, QList<int>& numbers)
{
    // The parent counts in the size, hence the one added: with most at 2, a parent and two numbers
    // pass, and a fourth argument fails.
    if (args.size() > most + 1)
        return false;
    // Starts at 1, as the parent at 0 is the caller's to check. Called with no arguments at all,
    // the loop does nothing and the result is true.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (!args.at(i).isNumber())
            return false;
        // Fractions are cut off: 2.9 is taken as 2.
        numbers.append(args.at(i).toInt());
    }
    return true;
}

// Makes a row in a list view or under another row, from the parent and an optional id.
QObject* kyInterfaceListViewItem(const KyInterfaceArguments& args)
{
    QList<int> numbers;
    QObject* first = args.isEmpty() ? nullptr : args.first().toQObject();
    if (!first || !kyInterfaceNumbers(args, 1, numbers))
        return nullptr;
    // value() falls back when the list is short: a parent alone gives id -1, a parent and 5 give
    // id 5.
    const int id = numbers.value(0, -1);
    // Both kinds of parent are tested for what they wrap, as a wrapper may have lost its tree or
    // its row.
    if (auto* view = qobject_cast<KyListView*>(first))
        return view->treeWidget() ? new KyListViewItem(view, id) : nullptr;
    auto* item = qobject_cast<KyListViewItem*>(first);
    return item && item->getItem() ? new KyListViewItem(item, id) : nullptr;
}

// As for a plain item, with a type before the id. The id can't be given alone: a single number
// after the parent is read as the type.
QObject* kyInterfaceCheckListItem(const KyInterfaceArguments& args)
{
    QList<int> numbers;
    QObject* first = args.isEmpty() ? nullptr : args.first().toQObject();
    if (!first || !kyInterfaceNumbers(args, 2, numbers))
        return nullptr;
    // A parent alone gives a radio button controller with id -1.
    const int type = numbers.value(0, KyCheckListItem::RadioButtonController);
    const int id = numbers.value(1, -1);
    if (auto* view = qobject_cast<KyListView*>(first))
        return view->treeWidget() ? new KyCheckListItem(view, type, id) : nullptr;
    // A check item is an item too: either is a parent.
    auto* item = qobject_cast<KyListViewItem*>(first);
    return item && item->getItem() ? new KyCheckListItem(item, type, id) : nullptr;
}

struct KyInterfaceClass
{
    // Without "Ky", because create drops the prefix before it compares.
    const char* name;
    // Answers null when the arguments don't fit; create turns that into undefined.
    QObject* (*make)(const KyInterfaceArguments&);
};

// What each name makes, in the order names are matched ("Ky" dropped).
const KyInterfaceClass kyInterfaceClasses[] = {
    {"Dialog", &kyInterfaceDialog},
    {"Widget", &kyInterfaceWidget<KyWidget>},
    {"Label", &kyInterfaceWidget<KyLabel>},
    {"LineEdit", &kyInterfaceWidget<KyLineEdit>},
    {"ComboBox", &kyInterfaceWidget<KyComboBox>},
    {"Button", &kyInterfaceWidget<KyButton>},
    {"ScrollView", &kyInterfaceWidget<KyScrollView>},
    {"ListBox", &kyInterfaceWidget<KyListBox>},
    {"ListView", &kyInterfaceWidget<KyListView>},
    {"TextEdit", &kyInterfaceWidget<KyTextEdit>},
    {"TextBrowser", &kyInterfaceWidget<KyTextBrowser>},
    {"ListViewItem", &kyInterfaceListViewItem},
    {"CheckListItem", &kyInterfaceCheckListItem},
    {"GroupBox", &kyInterfaceWidget<KyGroupBox>},
    {"HGroupBox", &kyInterfaceWidget<KyHGroupBox>},
    {"VGroupBox", &kyInterfaceWidget<KyVGroupBox>},
    {"DateEdit", &kyInterfaceWidget<KyDateEdit>},
    {"TimeEdit", &kyInterfaceWidget<KyTimeEdit>},
    {"DateTimeEdit", &kyInterfaceWidget<KyDateTimeEdit>},
    {"Dial", &kyInterfaceWidget<KyDial>},
    {"LCDNumber", &kyInterfaceWidget<KyLCDNumber>},
    {"TabWidget", &kyInterfaceWidget<KyTabWidget>},
    {"Splitter", &kyInterfaceWidget<KySplitter>},
    {"IntSlider", &kyInterfaceWidget<KsIntSlider>},
    {"EnumSlider", &kyInterfaceWidget<KsEnumSlider>},
    {"FloatSlider", &kyInterfaceWidget<KsFloatSlider>},
    {"ColorWgt", &kyInterfaceWidget<KsColorWgt>},
    {"PushButton", &kyInterfaceWidget<KyPushButton>},
    {"CheckBox", &kyInterfaceWidget<KyCheckBox>},
    {"RadioButton", &kyInterfaceWidget<KyRadioButton>},
    {"ButtonGroup", &kyInterfaceWidget<KyButtonGroup>},
    {"HButtonGroup", &kyInterfaceWidget<KSHButtonGroup>},
    {"VButtonGroup", &kyInterfaceWidget<KSVButtonGroup>},
    {"HBoxLayout", &kyInterfaceLayout<KyHBoxLayout>},
    {"VBoxLayout", &kyInterfaceLayout<KyVBoxLayout>},
    {"GridLayout", &kyInterfaceLayout<KyGridLayout>},
};

// A name scripts write, and the class whose enumerations its constructor carries.
struct KyInterfaceName
{
    // Installed as a global as it stands, with or without "Ky". Its form without the prefix needs
    // a row in kyInterfaceClasses, or the constructor would exist and make nothing.
    const char* name;
    const QMetaObject* meta;
};

// The class names, then the short names; CheckListItem, DateTimeEdit, EnumSlider and ColorWgt
// have none.
const KyInterfaceName kyInterfaceNames[] = {
    {"KyWidget", &KyWidget::staticMetaObject},
    {"KyLabel", &KyLabel::staticMetaObject},
    {"KyLineEdit", &KyLineEdit::staticMetaObject},
    {"KyComboBox", &KyComboBox::staticMetaObject},
    {"KyScrollView", &KyScrollView::staticMetaObject},
    {"KyListBox", &KyListBox::staticMetaObject},
    {"KyListView", &KyListView::staticMetaObject},
    {"KyListViewItem", &KyListViewItem::staticMetaObject},
    {"KyCheckListItem", &KyCheckListItem::staticMetaObject},
    {"KyGroupBox", &KyGroupBox::staticMetaObject},
    {"KyHGroupBox", &KyHGroupBox::staticMetaObject},
    {"KyVGroupBox", &KyVGroupBox::staticMetaObject},
    {"KyDateEdit", &KyDateEdit::staticMetaObject},
    {"KyTimeEdit", &KyTimeEdit::staticMetaObject},
    {"KyDateTimeEdit", &KyDateTimeEdit::staticMetaObject},
    {"KyDial", &KyDial::staticMetaObject},
    {"KyLCDNumber", &KyLCDNumber::staticMetaObject},
    {"KyTabWidget", &KyTabWidget::staticMetaObject},
    {"KySplitter", &KySplitter::staticMetaObject},
    {"KyFloatSlider", &KsFloatSlider::staticMetaObject},
    {"KyIntSlider", &KsIntSlider::staticMetaObject},
    {"KyEnumSlider", &KsEnumSlider::staticMetaObject},
    {"KyColorWgt", &KsColorWgt::staticMetaObject},
    {"KyDialog", &KyDialog::staticMetaObject},
    {"KyTextEdit", &KyTextEdit::staticMetaObject},
    {"KyTextBrowser", &KyTextBrowser::staticMetaObject},
    {"KyButton", &KyButton::staticMetaObject},
    {"KyPushButton", &KyPushButton::staticMetaObject},
    {"KyCheckBox", &KyCheckBox::staticMetaObject},
    {"KyRadioButton", &KyRadioButton::staticMetaObject},
    {"KyButtonGroup", &KyButtonGroup::staticMetaObject},
    {"KyHButtonGroup", &KSHButtonGroup::staticMetaObject},
    {"KyVButtonGroup", &KSVButtonGroup::staticMetaObject},
    {"KyHBoxLayout", &KyHBoxLayout::staticMetaObject},
    {"KyVBoxLayout", &KyVBoxLayout::staticMetaObject},
    {"KyGridLayout", &KyGridLayout::staticMetaObject},
    {"Widget", &KyWidget::staticMetaObject},
    {"Label", &KyLabel::staticMetaObject},
    {"LineEdit", &KyLineEdit::staticMetaObject},
    {"ComboBox", &KyComboBox::staticMetaObject},
    {"ScrollView", &KyScrollView::staticMetaObject},
    {"ListBox", &KyListBox::staticMetaObject},
    {"ListView", &KyListView::staticMetaObject},
    {"ListViewItem", &KyListViewItem::staticMetaObject},
    {"GroupBox", &KyGroupBox::staticMetaObject},
    {"HGroupBox", &KyHGroupBox::staticMetaObject},
    {"VGroupBox", &KyVGroupBox::staticMetaObject},
    {"DateEdit", &KyDateEdit::staticMetaObject},
    {"TimeEdit", &KyTimeEdit::staticMetaObject},
    {"Dial", &KyDial::staticMetaObject},
    {"LCDNumber", &KyLCDNumber::staticMetaObject},
    {"TabWidget", &KyTabWidget::staticMetaObject},
    {"Splitter", &KySplitter::staticMetaObject},
    {"FloatSlider", &KsFloatSlider::staticMetaObject},
    {"IntSlider", &KsIntSlider::staticMetaObject},
    {"Dialog", &KyDialog::staticMetaObject},
    {"TextEdit", &KyTextEdit::staticMetaObject},
    {"TextBrowser", &KyTextBrowser::staticMetaObject},
    {"Button", &KyButton::staticMetaObject},
    {"PushButton", &KyPushButton::staticMetaObject},
    {"CheckBox", &KyCheckBox::staticMetaObject},
    {"RadioButton", &KyRadioButton::staticMetaObject},
    {"ButtonGroup", &KyButtonGroup::staticMetaObject},
    {"HButtonGroup", &KSHButtonGroup::staticMetaObject},
    {"VButtonGroup", &KSVButtonGroup::staticMetaObject},
    {"HBoxLayout", &KyHBoxLayout::staticMetaObject},
    {"VBoxLayout", &KyVBoxLayout::staticMetaObject},
    {"GridLayout", &KyGridLayout::staticMetaObject},
};

} // namespace

// Fills the engine's global object once, at construction. The constructors reach the factory
// through a wrapper of it, so it has to live as long as scripts may call them.
KSInterfaceFactory::KSInterfaceFactory(QJSEngine* engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    QJSValue global = engine->globalObject();
    const QJSValue self = engine->newQObject(this);
    // By default newQObject leaves an object without a parent to the garbage collector, and the
    // parent may be null here, so keep follows before any script is evaluated.
    KyScriptOwnership::keep(this);
    // The outer function binds the factory and one name, so each global gets its own constructor.
    // slice turns the call's arguments into a real array, which create takes as one value. Called
    // with new, a constructor hands back the object it returns; if create answers undefined,
    // JavaScript gives the fresh empty object instead.
    const QJSValue makeConstructor = engine->evaluate(QStringLiteral(
        "(function(factory, name) {"
        "    return function() { return factory.create(name, Array.prototype.slice.call(arguments)); };"
        "})"));
    auto install = [&](const char* name, const QMetaObject* meta) {
        QJSValue constructor = makeConstructor.call({self, QJSValue(QString::fromLatin1(name))});
        // Puts the enumerations on the constructor itself, so scripts can read them from the class
        // name without making an object.
        KyScriptObjectFactory::copyEnumerations(constructor, meta);
        global.setProperty(QString::fromLatin1(name), constructor);
    };
    for (const KyInterfaceName& name : kyInterfaceNames) {
        install(name.name, name.meta);
        // The static objects come after the class names, before the short names.
        if (qstrcmp(name.name, "KyGridLayout") != 0)
            continue;
        // Paired by position with the names below, so both arrays must change together; the loop
        // takes its length from this one.
        QObject* statics[] = {new KSMessageBox, new KSFileDialog, new KSColorDialog, new KSGeometry};
        const char* staticNames[] = {"MessageBox", "FileDialog", "ColorDialog", "Geometry"};
        for (int i = 0; i < int(std::size(statics)); ++i) {
            // As children the static objects are destroyed with the factory; the parent is set
            // before they are wrapped.
            statics[i]->setParent(this);
            KyScriptOwnership::keep(statics[i]);
            global.setProperty(QString::fromLatin1(staticNames[i]), engine->newQObject(statics[i]));
        }
    }
}

KSInterfaceFactory::~KSInterfaceFactory() = default;

// Called by the installed constructors with the name the script wrote and an array of its
// arguments.
QJSValue KSInterfaceFactory::create(const QString& className, const QJSValue& arguments)
{
    // "KyLabel" and "Label" both become "Label", so one row serves both names.
    const QString name = className.startsWith(QLatin1String("Ky")) ? className.mid(2) : className;
    const QJSValueList args = KyScriptObjectFactory::argumentList(arguments);
    QObject* object = KyScriptObjectFactory::make(m_engine, className, [&]() -> QObject* {
        for (const KyInterfaceClass& entry : kyInterfaceClasses) {
            // The whole name must match, so "ListViewItem" is not caught by the earlier "ListView"
            // row.
            if (name == QLatin1String(entry.name))
                return entry.make(args);
        }
        // Reached only when no row has the name.
        return nullptr;
    });
    if (!object)
        return QJSValue();
    // A list item is its row's; everything else the script made is the script's.
    if (!qobject_cast<KyListViewItem*>(object))
        KyScriptOwnership::giveToScript(object);
    QJSValue wrapper = m_engine->newQObject(object);
    // The object's own meta-object is used, so the wrapper carries the enumerations of the class
    // actually made.
    KyScriptObjectFactory::copyEnumerations(wrapper, object->metaObject());
    return wrapper;
}
