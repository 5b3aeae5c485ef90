// The surfaces pane and its parts, in a core with an interface: the Basic form, the pop-up list,
// the list's rows for props and figures, selection both ways, the parameters, copy and paste,
// settings, layout, the refresh cycle, and a real click and divider drag.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kyteststyle.h"
#include "kyxdotool.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscriptengine.h"
#include "interface/kybasicmaterialarea.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kydividerbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kydropbutton.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kymaterialarea.h"
#include "interface/kymateriallistitem.h"
#include "interface/kymateriallistobjectitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "interface/kypopupmaterialview.h"
#include "interface/kypropertylistview.h"
#include "interface/kyshaderpane.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kypolyshape.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QTranslator>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtQml/QJSEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// A material with just the properties a case gives it, and a shader name of its own. It has no
// class factory, and its class is not the default material's.
class KySurfTestMaterial : public KyMaterial
{
public:
    KySurfTestMaterial(const QString& label, const QStringList& colors, const QStringList& floats = {},
                  const QString& shader = QStringLiteral("Test Shader"))
        : m_shader(shader)
    {
        setName(label.toUtf8().constData());
        setLabel(label);
        for (const QString& name : colors)
            addPropertyToList(new KyColorProperty(name, true, false));
        for (const QString& name : floats)
            addPropertyToList(new KyFloatProperty(name, true, false, 0.5f));
    }
    QString getMaterialName() const override { return m_shader; }

private:
    QString m_shader;
};

KyDefaultMaterial* kySurfMaterial(const QString& name, const QString& label = QString())
{
    auto* material = new KyDefaultMaterial;
    material->setName(name.toUtf8().constData());
    material->setLabel(label.isEmpty() ? name : label);
    return material;
}

// A node with an object whose shapes hold the materials, the first shape current; added to the
// scene unless it is a bone (the caller adds bones once they hang below their figure).
template <class Node = KyNode>
Node* kySurfNode(const QString& label, const QList<QList<KyMaterial*>>& shapes, bool add = true)
{
    auto* node = new Node;
    node->setName(label.toUtf8().constData());
    node->setLabel(label);
    auto* object = new KyObject;
    node->setObject(object);
    for (const QList<KyMaterial*>& materials : shapes) {
        auto* shape = new KyPolyShape;
        for (KyMaterial* material : materials)
            shape->addMaterial(material);
        object->addShape(shape);
    }
    if (add)
        kyScene->addNode(node);
    return node;
}

// A figure and its bones, each bone with one shape of the given materials; bones without
// materials get no object.
KySkeleton* kySurfFigure(const QString& label, const QList<KyMaterial*>& own,
                     const QList<std::pair<QString, QList<KyMaterial*>>>& bones)
{
    KySkeleton* fig = own.isEmpty() ? [&] {
        auto* node = new KySkeleton;
        node->setName(label.toUtf8().constData());
        node->setLabel(label);
        return node;
    }()
                                     : kySurfNode<KySkeleton>(label, {own}, false);
    QList<KyBone*> made;
    for (const auto& [name, materials] : bones) {
        KyBone* bone = nullptr;
        if (materials.isEmpty()) {
            bone = new KyBone;
            bone->setName(name.toUtf8().constData());
            bone->setLabel(name);
        } else {
            bone = kySurfNode<KyBone>(name, {materials}, false);
        }
        bone->setParent(fig);
        fig->addNodeChild(bone);
        made << bone;
    }
    kyScene->addNode(fig);
    for (KyBone* bone : std::as_const(made))
        kyScene->addNode(bone);
    return fig;
}

// A pane of the test's own, shown at 300 x 400, on an empty scene.
void kyRunSurfaces(const std::function<void(KyShaderPane&)>& body)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyShaderPane pane;
        pane.resize(300, 400);
        pane.show();
        QCoreApplication::processEvents();
        body(pane);
    }));
    EXPECT_TRUE(ran);
}

// The pane's parts by their roles.
KyPopupMaterialView* kySurfList(const KyShaderPane& pane)
{
    return pane.findChild<KyPopupMaterialView*>();
}
KyDropButton* kySurfMaterialButton(const KyShaderPane& pane)
{
    return pane.findChild<KyDropButton*>();
}
QPushButton* kySurfButton(const KyShaderPane& pane, const char* name)
{
    return pane.findChild<QPushButton*>(QLatin1String(name));
}
QLabel* kySurfShaderLabel(const KyShaderPane& pane)
{
    return pane.findChild<QLabel*>(QStringLiteral("MaterialLabel"));
}

void kySurfSettle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The list as text: each top row's label and type, its children in brackets.
QString kySurfRows(const QTreeWidget* list)
{
    QStringList tops;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = list->topLevelItem(i);
        QString text = top->text(0) + QStringLiteral("/%1").arg(top->type());
        QStringList children;
        for (int c = 0; c < top->childCount(); ++c)
            children << top->child(c)->text(0) + QStringLiteral("/%1").arg(top->child(c)->type());
        if (!children.isEmpty())
            text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
        tops << text;
    }
    return tops.join(QLatin1Char(' '));
}

KyMaterialListItem* kySurfItemOf(const QTreeWidget* list, const KyMaterial* material)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it) {
        if ((*it)->type() == KyMaterialListItem::Type && static_cast<KyMaterialListItem*>(*it)->getMaterial() == material)
            return static_cast<KyMaterialListItem*>(*it);
    }
    return nullptr;
}

QJSValue kySurfEval(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

// The editor below the page that holds the property, or null.
KyPropertyWgt* kySurfEditorOf(QWidget* page, const KyProperty* prop)
{
    for (KyPropertyWgt* editor : page->findChildren<KyPropertyWgt*>()) {
        for (QListIterator<KyProperty*> it = editor->getProperties(); it.hasNext();) {
            if (it.next() == prop)
                return editor;
        }
    }
    return nullptr;
}

QLabel* kySurfRowLabel(KyBasicMaterialArea* basic, const QString& text)
{
    for (QLabel* label : basic->findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

// Each of the four names lands in its own row under its fixed label; other names are left out,
// and a row stays hidden until a property of its name comes.
TEST(KySurfaces, BasicFormShowsTheFourRowsOfItsProperties)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyBasicMaterialArea* basic = pane.getMaterialArea()->getBasic();
        basic->resize(260, 300);
        basic->show();
        struct Row
        {
            const char* name;
            const char* label;
            int mapDisplay;
        };
        const Row rows[] = {{"Diffuse Color", "Color | Diffuse", 1},
                            {"Specular Color", "Highlight | Specular", 2},
                            {"Ambient Color", "Shadow | Ambient", 2},
                            {"Opacity Strength", "Opacity", 1}};
        struct Case
        {
            QStringList colors;
            QStringList floats;
        };
        const Case cases[] = {
            {{"Diffuse Color", "Specular Color", "Ambient Color"}, {"Opacity Strength"}},
            {{"Diffuse Color", "Ambient Color"}, {"Opacity Strength"}},
            {{"Reflection Color"}, {"Bump Strength"}},
            {{}, {}},
        };
        for (const Case& c : cases) {
            KySurfTestMaterial surface(QStringLiteral("S"), c.colors, c.floats);
            basic->clear();
            for (int i = 0; i < surface.getNumProperties(); ++i)
                basic->addProperty(surface.getProperty(i));
            for (const Row& row : rows) {
                const QString name = QLatin1String(row.name);
                const bool present = c.colors.contains(name) || c.floats.contains(name);
                QLabel* label = kySurfRowLabel(basic, QLatin1String(row.label));
                ASSERT_NE(label, nullptr) << row.label;
                EXPECT_EQ(label->isVisibleTo(basic), present) << row.label << " " << c.colors.join(',').toStdString();
                KyPropertyWgt* editor = present ? kySurfEditorOf(basic, surface.findProperty(name)) : nullptr;
                EXPECT_EQ(editor != nullptr, present) << row.name;
                if (editor) {
                    EXPECT_TRUE(editor->isVisibleTo(basic));
                    EXPECT_TRUE(editor->isShowingControlOnly());
                    EXPECT_EQ(int(static_cast<KyNumericPropertyWgt*>(editor)->getMapDisplay()), row.mapDisplay);
                }
            }
            // No editor holds a property of another name.
            for (const QString& other : {QStringLiteral("Reflection Color"), QStringLiteral("Bump Strength")}) {
                if (const KyProperty* prop = surface.findProperty(other))
                    EXPECT_EQ(kySurfEditorOf(basic, prop), nullptr);
            }
            basic->clear();
        }
        EXPECT_EQ(basic->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The form is as wide as the viewport, however narrow.
        basic->resize(120, 300);
        kySurfSettle();
        EXPECT_EQ(basic->widget()->width(), basic->viewport()->width());
        EXPECT_EQ(pane.getMaterialArea()->tabText(0), QStringLiteral("Basic"));
        EXPECT_EQ(pane.getMaterialArea()->widget(0), basic);
        EXPECT_EQ(pane.getMaterialArea()->tabText(1), QStringLiteral("Advanced"));
        EXPECT_EQ(pane.getMaterialArea()->widget(1), pane.getMaterialArea()->getAdvanced());
    });
}

namespace {

// Turns every text it is asked for into one that no source text equals.
class KySurfEveryTextTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
};

} // namespace

// The four row labels read the same in every language, while the page tabs follow it.
TEST(KySurfaces, BasicFormRowLabelsAreNotTranslated)
{
    kyRunSurfaces([](KyShaderPane&) {
        KySurfEveryTextTranslator translator;
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
        ASSERT_EQ(QCoreApplication::translate("KyMaterialArea", "Basic"), QStringLiteral("[Basic]"));
        KyMaterialArea area(nullptr, "TranslatedArea");
        QCoreApplication::removeTranslator(&translator);
        QStringList labels;
        for (const QLabel* label : area.getBasic()->findChildren<QLabel*>())
            labels << label->text();
        labels.sort();
        EXPECT_EQ(labels, QStringList({QStringLiteral("Color | Diffuse"), QStringLiteral("Highlight | Specular"),
                                       QStringLiteral("Opacity"), QStringLiteral("Shadow | Ambient")}));
        EXPECT_EQ(area.tabText(0), QStringLiteral("[Basic]"));
        EXPECT_EQ(area.tabText(1), QStringLiteral("[Advanced]"));
    });
}

// Two materials' diffuse colours are edited together in the one editor; clear empties it and
// hides every row again.
TEST(KySurfaces, BasicFormEditsLikeNamedPropertiesTogether)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyBasicMaterialArea* basic = pane.getMaterialArea()->getBasic();
        KySurfTestMaterial a(QStringLiteral("A"), {QStringLiteral("Diffuse Color")});
        KySurfTestMaterial b(QStringLiteral("B"), {QStringLiteral("Diffuse Color")});
        basic->clear();
        const QString diffuse = QStringLiteral("Diffuse Color");
        basic->addProperty(a.findProperty(diffuse));
        basic->addProperty(b.findProperty(diffuse));
        KyPropertyWgt* editor = kySurfEditorOf(basic, a.findProperty(diffuse));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(kySurfEditorOf(basic, b.findProperty(diffuse)), editor);
        EXPECT_EQ(editor->getNumProperties(), 2);
        basic->clear();
        EXPECT_EQ(editor->getNumProperties(), 0);
        for (QLabel* label : basic->findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisibleTo(basic)) << label->text().toStdString();
        for (KyPropertyWgt* e : basic->findChildren<KyPropertyWgt*>())
            EXPECT_FALSE(e->isVisibleTo(basic));
    });
}

namespace {

// Counts the left-button releases an owner receives.
class KySurfReleaseCounter : public QObject
{
public:
    int releases = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            ++releases;
        return false;
    }
};

// A left-button event at a point of the target, which may lie outside it, as a grabbed pointer
// delivers it.
void kySurfSendMouse(QWidget* target, QEvent::Type type, QPoint local)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Every gesture that ends a choice closes the pop-up and lets the owner button up; a press on
// the view's own frame does not; outside menu mode a click only selects.
TEST(KySurfaces, PopupListClosesOnEveryChoiceInMenuMode)
{
    kyRunSurfaces([](KyShaderPane&) {
        QWidget host;
        host.resize(400, 400);
        auto* owner = new QPushButton(QStringLiteral("Owner"), &host);
        owner->setGeometry(50, 20, 200, 20);
        host.show();
        struct Case
        {
            const char* gesture;
            bool closes;
        };
        const Case cases[] = {{"select", true},         {"click item", true},  {"click empty", true},
                              {"release inside", true}, {"press outside", true}, {"focus loss", true},
                              {"press frame", false}};
        for (const bool menu : {true, false}) {
            for (const Case& c : cases) {
                const QString gesture = QLatin1String(c.gesture);
                KyPopupMaterialView view(&host, "MaterialList");
                view.setSelectionMode(QAbstractItemView::ExtendedSelection);
                auto* top = new KyMaterialListObjectItem(&view, QStringLiteral("Prop"));
                new KyMaterialListItem(top, nullptr, QStringLiteral("M1"));
                new KyMaterialListItem(top, nullptr, QStringLiteral("M2"));
                top->setExpanded(true);
                view.setMenu(menu);
                view.popup(owner, 180, 150);
                KySurfReleaseCounter counter;
                owner->installEventFilter(&counter);
                ASSERT_TRUE(view.isVisible());
                QWidget* vp = view.viewport();
                const QPoint itemAt = view.visualItemRect(top->child(0)).center();
                if (gesture == QLatin1String("select")) {
                    top->child(1)->setSelected(true);
                } else if (gesture == QLatin1String("click item")) {
                    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, itemAt);
                } else if (gesture == QLatin1String("click empty")) {
                    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(20, vp->height() - 5));
                } else if (gesture == QLatin1String("release inside")) {
                    kySurfSendMouse(vp, QEvent::MouseButtonRelease, QPoint(1, 1));
                } else if (gesture == QLatin1String("press outside")) {
                    kySurfSendMouse(vp, QEvent::MouseButtonPress, QPoint(view.width() + 20, 10));
                } else if (gesture == QLatin1String("focus loss")) {
                    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                    QApplication::sendEvent(&view, &out);
                } else {
                    // One pixel up and left of the viewport: on the view's frame.
                    kySurfSendMouse(vp, QEvent::MouseButtonPress, QPoint(-1, -1));
                }
                const bool closes = menu && c.closes;
                EXPECT_EQ(view.isVisible(), !closes) << c.gesture << " menu " << menu;
                EXPECT_EQ(counter.releases, closes ? 1 : 0) << c.gesture << " menu " << menu;
                if (!menu && gesture == QLatin1String("click item"))
                    EXPECT_TRUE(top->child(0)->isSelected());
                owner->removeEventFilter(&counter);
            }
        }
    });
}

// Where the pop-up goes: centred under its owner, one pixel over the owner's last row, in the
// owner's parent's coordinates; a null owner or a zero size leave place or size alone.
TEST(KySurfaces, PopupLiesUnderItsOwner)
{
    kyRunSurfaces([](KyShaderPane&) {
        QWidget host;
        host.resize(500, 400);
        auto* owner = new QWidget(&host);
        owner->setGeometry(100, 30, 200, 20);
        host.show();
        KyPopupMaterialView view(&host, "MaterialList");
        struct Case
        {
            int w, h;
            QRect expected;
        };
        const Case cases[] = {
            {150, 120, QRect(125, 48, 150, 120)},
            // Wider than the owner: half the difference left of its edge.
            {260, 100, QRect(70, 48, 260, 100)},
            // Odd difference: truncated toward zero.
            {201, 100, QRect(100, 48, 201, 100)},
        };
        for (const Case& c : cases) {
            view.popup(owner, c.w, c.h);
            EXPECT_EQ(view.geometry(), c.expected) << c.w;
            EXPECT_EQ(view.getOwner(), owner);
        }
        // A zero size keeps the size; the place still follows the owner.
        view.popup(owner, 0, 0);
        EXPECT_EQ(view.size(), QSize(201, 100));
        view.hide();
        view.move(7, 9);
        view.popup(nullptr, 90, 80);
        EXPECT_EQ(view.geometry(), QRect(7, 9, 90, 80));
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.getOwner(), nullptr);
        view.popup(nullptr, -5, 40);
        EXPECT_EQ(view.geometry(), QRect(7, 9, 90, 80));
    });
}

// The rows of props and figures, one scene per case.
TEST(KySurfaces, ListRowsForPropsAndFigures)
{
    struct Case
    {
        const char* name;
        std::function<void()> build;
        const char* rows;
    };
    const Case cases[] = {
        {"prop slots in order",
         [] {
             kySurfNode(QStringLiteral("Ball"), {{kySurfMaterial("Red"), kySurfMaterial("Blue"), kySurfMaterial("Green")}});
         },
         "Ball/54244[Red/54243,Blue/54243,Green/54243]"},
        {"object without shape, skeleton without materials, shape without slots",
         [] {
             auto* bare = new KyNode;
             bare->setLabel(QStringLiteral("Bare"));
             bare->setObject(new KyObject);
             kyScene->addNode(bare);
             kySurfFigure(QStringLiteral("Empty"), {}, {{QStringLiteral("Hip"), {}}});
             kySurfNode(QStringLiteral("Plain"), {{}});
         },
         "Plain/54244"},
        {"different materials of one label on two bones",
         [] {
             kySurfFigure(QStringLiteral("Fig"), {},
                      {{QStringLiteral("Hand"), {kySurfMaterial("skinA", "Skin")}},
                       {QStringLiteral("Leg"), {kySurfMaterial("skinB", "Skin")}}});
         },
         "Fig/54244[skinA:Hand/54243,skinB:Leg/54243]"},
        {"one material on several bones",
         [] {
             KyMaterial* skin = kySurfMaterial("skin", "Skin");
             kySurfFigure(QStringLiteral("Fig"), {}, {{QStringLiteral("Hand"), {skin}}, {QStringLiteral("Leg"), {skin}}});
         },
         "Fig/54244[Skin/54243]"},
        {"a shared material beside another of its label",
         [] {
             KyMaterial* skin = kySurfMaterial("skin", "Skin");
             kySurfFigure(QStringLiteral("Fig"), {},
                      {{QStringLiteral("Hand"), {skin}},
                       {QStringLiteral("Leg"), {skin}},
                       {QStringLiteral("Foot"), {kySurfMaterial("skin2", "Skin")}}});
         },
         "Fig/54244[Skin/54243,skin2:Foot/54243]"},
        {"equal labels of the figure's own slots, and a bone's joining the first",
         [] {
             kySurfFigure(QStringLiteral("Fig"), {kySurfMaterial("c1", "Cloth"), kySurfMaterial("c2", "Cloth")},
                      {{QStringLiteral("Hip"), {kySurfMaterial("c3", "Cloth")}}});
         },
         "Fig/54244[c1:Fig/54243,c3:Hip/54243,Cloth/54243]"},
    };
    for (const Case& c : cases) {
        kyRunSurfaces([&](KyShaderPane& pane) {
            c.build();
            pane.refresh();
            EXPECT_EQ(kySurfRows(kySurfList(pane)), QLatin1String(c.rows)) << c.name;
            EXPECT_FALSE(kySurfList(pane)->isSortingEnabled()) << c.name;
            EXPECT_EQ(pane.sortType(), KyShaderPane::SortNone);
            // Bones never have rows of their own.
            for (int i = 0; i < kySurfList(pane)->topLevelItemCount(); ++i)
                EXPECT_NE(kySurfList(pane)->topLevelItem(i)->text(0), QStringLiteral("Hand"));
        });
    }
}

// A click on an object row picks all its materials, and a second click on it, with all of them
// picked, lets them all go; the materials follow.
TEST(KySurfaces, ObjectRowClickPicksAllItsMaterials)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyMaterial* a = kySurfMaterial("A");
        KyMaterial* b = kySurfMaterial("B");
        kySurfNode(QStringLiteral("Ball"), {{a, b}});
        pane.showSurfaceList(true);
        pane.refresh();
        KyPopupMaterialView* list = kySurfList(pane);
        QTreeWidgetItem* top = list->topLevelItem(0);
        ASSERT_NE(top, nullptr);
        const QPoint at = list->visualItemRect(top).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        kySurfSettle();
        EXPECT_TRUE(top->child(0)->isSelected());
        EXPECT_TRUE(top->child(1)->isSelected());
        EXPECT_TRUE(a->isSelected());
        EXPECT_TRUE(b->isSelected());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at, QApplication::doubleClickInterval() + 50);
        kySurfSettle();
        EXPECT_FALSE(top->child(0)->isSelected());
        EXPECT_FALSE(top->child(1)->isSelected());
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
        // The item's own rule, as the Part gives it, with every child picked: all go.
        top->child(0)->setSelected(true);
        top->child(1)->setSelected(true);
        static_cast<KyMaterialListObjectItem*>(top)->setSelected(true);
        EXPECT_FALSE(top->child(0)->isSelected());
        EXPECT_TRUE(top->isSelected());
        static_cast<KyMaterialListObjectItem*>(top)->setSelected(false);
        EXPECT_TRUE(top->child(0)->isSelected());
        EXPECT_TRUE(top->child(1)->isSelected());
    });
}

namespace {

// A node that counts the scene's updates.
class KySurfCountingNode : public KyNode
{
public:
    int updates = 0;
    void update(bool isRender) override
    {
        ++updates;
        KyNode::update(isRender);
    }
};

} // namespace

// Picking rows picks exactly their materials with one scene update; a script's pick of a
// material picks and uncovers its row without echo; a rebuild keeps the picked rows.
TEST(KySurfaces, SelectionGoesBothWays)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyMaterial* a = kySurfMaterial("A");
        KyMaterial* b = kySurfMaterial("B");
        KyMaterial* c = kySurfMaterial("C");
        KySurfCountingNode* ball = kySurfNode<KySurfCountingNode>(QStringLiteral("Ball"), {{a, b, c}});
        ball->setObjectName(QStringLiteral("Ball"));
        pane.showSurfaceList(true);
        pane.refresh();
        KyPopupMaterialView* list = kySurfList(pane);
        ball->updates = 0;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(kySurfItemOf(list, a)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(kySurfItemOf(list, c)).center(), QApplication::doubleClickInterval() + 50);
        EXPECT_TRUE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
        EXPECT_TRUE(c->isSelected());
        EXPECT_EQ(ball->updates, 2);
        kySurfSettle();
        EXPECT_EQ(kySurfMaterialButton(pane)->text(), QStringLiteral("<Multiple>"));

        // A script picks b alone; its row follows, opened, and no pick comes back.
        a->select(false);
        c->select(false);
        kySurfSettle();
        pane.closeAll();
        int selects = 0;
        // Gone with the count, before the materials are deselected at shutdown.
        QObject listener;
        for (KyMaterial* m : {a, b, c})
            QObject::connect(m, &KyMaterial::selectionStateChanged, &listener, [&]() { ++selects; });
        kySurfEval(QStringLiteral("Scene.findNodeByLabel('Ball').getObject().getCurrentShape().getMaterial(1).select(true)"));
        EXPECT_EQ(selects, 1);
        kySurfSettle();
        EXPECT_EQ(selects, 1);
        EXPECT_TRUE(kySurfItemOf(list, b)->isSelected());
        EXPECT_FALSE(kySurfItemOf(list, a)->isSelected());
        EXPECT_TRUE(kySurfItemOf(list, b)->parent()->isExpanded());

        // A new label rebuilds the list, and the picked material's row is picked again.
        ball->setLabel(QStringLiteral("Globe"));
        kySurfSettle();
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Globe"));
        EXPECT_TRUE(kySurfItemOf(list, b)->isSelected());
        EXPECT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(selects, 1);
    });
}

// The shader label, the material button and the two buttons, by what is picked.
TEST(KySurfaces, ParametersFollowThePickedMaterials)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        pane.refresh();
        EXPECT_EQ(kySurfShaderLabel(pane)->text(), QStringLiteral("Shader: <None>"));
        EXPECT_EQ(kySurfMaterialButton(pane)->text(), QStringLiteral("<No Selection>"));
        EXPECT_FALSE(kySurfButton(pane, "MaterialCopy")->isEnabled());
        EXPECT_FALSE(kySurfButton(pane, "MaterialPaste")->isEnabled());

        auto* x = new KySurfTestMaterial(QStringLiteral("X"), {QStringLiteral("Diffuse Color")}, {}, QStringLiteral("One"));
        auto* y = new KySurfTestMaterial(QStringLiteral("Y"), {QStringLiteral("Diffuse Color")}, {}, QStringLiteral("Two"));
        KyDefaultMaterial* z = kySurfMaterial("Z", "Zed");
        kySurfNode(QStringLiteral("Ball"), {{x, y, z}});
        // A hidden property is offered on neither page.
        z->findProperty(QStringLiteral("Ambient Color"))->setHidden(true);
        kySurfSettle();
        struct Case
        {
            QList<KyMaterial*> picked;
            const char* shader;
            const char* button;
            bool copy;
        };
        const Case cases[] = {
            {{x, y}, "Shader: <Multiple>", "<Multiple>", false},
            {{x}, "Shader: One", "X", true},
            {{z}, "Shader: KAV Studio Default", "Zed", true},
            {{}, "Shader: <None>", "<No Selection>", false},
        };
        for (const Case& c : cases) {
            for (KyMaterial* m : {static_cast<KyMaterial*>(x), static_cast<KyMaterial*>(y), static_cast<KyMaterial*>(z)})
                m->select(c.picked.contains(m));
            kySurfSettle();
            EXPECT_EQ(kySurfShaderLabel(pane)->text(), QLatin1String(c.shader));
            EXPECT_EQ(kySurfMaterialButton(pane)->text(), QLatin1String(c.button));
            EXPECT_EQ(kySurfButton(pane, "MaterialCopy")->isEnabled(), c.copy) << c.button;
            EXPECT_FALSE(kySurfButton(pane, "MaterialPaste")->isEnabled()) << c.button;
        }
        z->select(true);
        kySurfSettle();
        KyBasicMaterialArea* basic = pane.getMaterialArea()->getBasic();
        EXPECT_NE(kySurfEditorOf(basic, z->findProperty(QStringLiteral("Diffuse Color"))), nullptr);
        EXPECT_EQ(kySurfEditorOf(basic, z->findProperty(QStringLiteral("Ambient Color"))), nullptr);
        KyPropertyListView* advanced = pane.getMaterialArea()->getAdvanced();
        EXPECT_NE(kySurfEditorOf(advanced, z->findProperty(QStringLiteral("Glossiness"))), nullptr);
        EXPECT_EQ(kySurfEditorOf(advanced, z->findProperty(QStringLiteral("Ambient Color"))), nullptr);
        EXPECT_FALSE(kySurfRowLabel(basic, QStringLiteral("Shadow | Ambient"))->isVisibleTo(basic));
        // Copy enables Paste at the next refresh, without another change of the pick.
        QTest::mouseClick(kySurfButton(pane, "MaterialCopy"), Qt::LeftButton);
        kySurfSettle();
        EXPECT_TRUE(kySurfButton(pane, "MaterialPaste")->isEnabled());
        z->select(false);
        kySurfSettle();
        EXPECT_FALSE(kySurfButton(pane, "MaterialPaste")->isEnabled());
    });
}

// Copy takes the last node's first picked material through its class's factory; Paste reaches
// every shape's picked materials as one undo step, and a material of another class is replaced
// by one of the copy's class that carries the copy.
TEST(KySurfaces, CopyAndPasteReachEveryPickedMaterial)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        const QColor red(255, 0, 0);
        KyDefaultMaterial* source = kySurfMaterial("Source");
        KyDefaultMaterial* earlier = kySurfMaterial("Earlier");
        KyDefaultMaterial* onHidden = kySurfMaterial("OnHidden");
        KyDefaultMaterial* after = kySurfMaterial("After");
        auto* other = new KySurfTestMaterial(QStringLiteral("Other"), {QStringLiteral("Diffuse Color")});
        other->ref();
        // The first node's second shape is not current.
        KyNode* first = kySurfNode(QStringLiteral("First"), {{earlier}, {onHidden}});
        KyNode* second = kySurfNode(QStringLiteral("Second"), {{other, after}});
        KyNode* last = kySurfNode(QStringLiteral("Last"), {{source}});
        source->setDiffuseColor(red);
        kySurfSettle();

        // Nothing picked: no copy, and Paste does nothing.
        QMetaObject::invokeMethod(&pane, "copyFromSelection");
        EXPECT_EQ(pane.getMaterialCopy(), nullptr);
        kyUndoStack->clearAll();
        QMetaObject::invokeMethod(&pane, "pasteToSelection");
        EXPECT_FALSE(kyUndoStack->canUndo());

        earlier->select(true);
        source->select(true);
        kySurfSettle();
        // Two picked: the button is off, but the slot takes the last node's material.
        EXPECT_FALSE(kySurfButton(pane, "MaterialCopy")->isEnabled());
        QMetaObject::invokeMethod(&pane, "copyFromSelection");
        KyMaterial* copy = pane.getMaterialCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->metaObject(), source->metaObject());
        EXPECT_EQ(copy->getDiffuseColor(), red);

        source->select(false);
        for (KyMaterial* m : {static_cast<KyMaterial*>(onHidden), static_cast<KyMaterial*>(after),
                              static_cast<KyMaterial*>(other)})
            m->select(true);
        kySurfSettle();
        kyUndoStack->clearAll();
        QTest::mouseClick(kySurfButton(pane, "MaterialPaste"), Qt::LeftButton);
        EXPECT_EQ(earlier->getDiffuseColor(), red);
        EXPECT_EQ(onHidden->getDiffuseColor(), red);
        EXPECT_EQ(after->getDiffuseColor(), red);
        // The other class's slot now holds a default material named after it, with the copy.
        KyShape* secondShape = second->getObject()->getCurrentShape();
        KyMaterial* fresh = secondShape->getMaterial(0);
        ASSERT_NE(fresh, other);
        EXPECT_EQ(fresh->metaObject(), copy->metaObject());
        EXPECT_EQ(fresh->objectName(), QStringLiteral("Other"));
        EXPECT_EQ(fresh->getLabel(), QStringLiteral("Other"));
        EXPECT_EQ(fresh->getDiffuseColor(), red);
        EXPECT_TRUE(fresh->isSelected());
        ASSERT_TRUE(kyUndoStack->canUndo());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Paste Material"));
        kyUndoStack->undo();
        EXPECT_FALSE(kyUndoStack->canUndo());
        EXPECT_EQ(secondShape->getMaterial(0), other);
        for (KyDefaultMaterial* m : {earlier, onHidden, after})
            EXPECT_NE(m->getDiffuseColor(), red) << m->objectName().toStdString();

        // A picked material of a class without a factory gives no copy.
        for (KyMaterial* m : {static_cast<KyMaterial*>(earlier), static_cast<KyMaterial*>(onHidden),
                              static_cast<KyMaterial*>(after)})
            m->select(false);
        other->select(true);
        kySurfSettle();
        QMetaObject::invokeMethod(&pane, "copyFromSelection");
        EXPECT_EQ(pane.getMaterialCopy(), nullptr);
        (void)first;
        (void)last;
        other->unref();
    });
}

// Among several nodes with picked materials the copy comes from the last one in scene order,
// whatever the order of the picks, and from the first material picked in that node's current
// shape; a pick on a shape that is not current does not count.
TEST(KySurfaces, CopyComesFromTheLastNodeWithAPick)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        QHash<QString, KyDefaultMaterial*> materials;
        const auto made = [&](const char* name) {
            KyDefaultMaterial* material = kySurfMaterial(name);
            // Each material's own colour tells which one the copy came from.
            material->setDiffuseColor(QColor::fromHsv(int(materials.size()) * 40, 200, 200));
            materials.insert(QLatin1String(name), material);
            return material;
        };
        kySurfNode(QStringLiteral("First"), {{made("f1"), made("f2")}});
        // The middle node's second shape is not current.
        kySurfNode(QStringLiteral("Middle"), {{made("m1"), made("m2")}, {made("mh")}});
        kySurfNode(QStringLiteral("Last"), {{made("l1"), made("l2")}});
        // A node without an object closes the scene; the walk from the end passes over it.
        auto* bare = new KyNode;
        bare->setLabel(QStringLiteral("Bare"));
        kyScene->addNode(bare);
        kySurfSettle();

        struct Case
        {
            QStringList picks;
            const char* source;
        };
        const Case cases[] = {
            {{"f1", "m1", "l1"}, "l1"},
            // Picked first, the last node's material still wins.
            {{"l1", "m2", "f1"}, "l1"},
            // Within the shape the first pick counts, not the first slot.
            {{"f1", "l2", "l1"}, "l2"},
            {{"f2", "m2"}, "m2"},
            {{"mh", "f2"}, "f2"},
            {{"mh"}, nullptr},
        };
        for (const Case& c : cases) {
            const QString trace = c.picks.join(QLatin1Char(','));
            for (KyDefaultMaterial* material : std::as_const(materials))
                material->select(false);
            for (const QString& pick : c.picks)
                materials.value(pick)->select(true);
            kySurfSettle();
            QMetaObject::invokeMethod(&pane, "copyFromSelection");
            KyMaterial* copy = pane.getMaterialCopy();
            if (!c.source) {
                EXPECT_EQ(copy, nullptr) << trace.toStdString();
                continue;
            }
            ASSERT_NE(copy, nullptr) << trace.toStdString();
            const KyDefaultMaterial* source = materials.value(QLatin1String(c.source));
            EXPECT_NE(copy, source) << trace.toStdString();
            EXPECT_EQ(copy->getDiffuseColor(), source->getDiffuseColor())
                << trace.toStdString() << " gave " << copy->getDiffuseColor().name().toStdString();
        }
    });
}

// Saved keys, and what restoring odd values does.
TEST(KySurfaces, SettingsKeepThePageAndTheListSize)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        QJSEngine::setObjectOwnership(&pane, QJSEngine::CppOwnership);
        QJSValue js = kyScriptEngine->getInterpreter()->newQObject(&pane);
        kyScriptEngine->getInterpreter()->globalObject().setProperty(QStringLiteral("surfaces"), js);
        kySurfEval(QStringLiteral("surfaces.showPage(1)"));
        EXPECT_EQ(pane.getMaterialArea()->currentIndex(), 1);
        {
            KyMessageCatcher catcher;
            kySurfEval(QStringLiteral("surfaces.showPage(2)"));
            kySurfEval(QStringLiteral("surfaces.showPage(-1)"));
            EXPECT_EQ(catcher.warnings().count(QStringLiteral("Index out of range in KyShaderPane::showPage()")), 2);
        }
        EXPECT_EQ(pane.getMaterialArea()->currentIndex(), 1);
        KyPaneSettings settings;
        pane.saveSettings(settings);
        EXPECT_EQ(settings.getIntValue(QStringLiteral("CurrentPage"), -1), 1);
        EXPECT_EQ(settings.getIntValue(QStringLiteral("SurfaceListSize"), -1), 100);
        EXPECT_EQ(settings.getStringValue(QStringLiteral("SurfaceListPosition"), QString()), QStringLiteral("Top"));
        EXPECT_EQ(settings.getStringValue(QStringLiteral("Sorting"), QString()), QStringLiteral("None"));

        QSignalSpy sorting(&pane, &KyShaderPane::sortingChanged);
        KyPaneSettings odd;
        odd.setStringValue(QStringLiteral("SurfaceListPosition"), QStringLiteral("top"));
        odd.setIntValue(QStringLiteral("CurrentPage"), 5);
        odd.setStringValue(QStringLiteral("Sorting"), QStringLiteral("None"));
        odd.setIntValue(QStringLiteral("SurfaceListSize"), 150);
        odd.setBoolValue(QStringLiteral("ShowSurfaceList"), true);
        {
            KyMessageCatcher catcher;
            pane.restoreSettings(odd);
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyShaderPane::showPage()")));
        }
        EXPECT_EQ(pane.getListPosition(), KyShaderPane::Left);
        EXPECT_EQ(pane.getMaterialArea()->currentIndex(), 1);
        EXPECT_EQ(sorting.count(), 0);
        // The stored type again changes nothing; another is announced once.
        kySurfEval(QStringLiteral("surfaces.sort(-1); surfaces.sortNone()"));
        EXPECT_EQ(sorting.count(), 0);
        kySurfEval(QStringLiteral("surfaces.sort(1); surfaces.sortAscending()"));
        EXPECT_EQ(sorting.count(), 1);
        EXPECT_EQ(pane.sortType(), KyShaderPane::SortAscending);
        EXPECT_TRUE(kySurfList(pane)->isSortingEnabled());
        // The restored size shows at the next layout, not before.
        const int before = kySurfList(pane)->width();
        pane.resize(400, pane.height());
        kySurfSettle();
        EXPECT_NE(kySurfList(pane)->width(), before);
        EXPECT_EQ(kySurfList(pane)->width(), 150);
        EXPECT_EQ(int(KyShaderPane::SortNone), -1);
        EXPECT_EQ(int(KyShaderPane::SortDescending), 0);
        EXPECT_EQ(int(KyShaderPane::SortAscending), 1);
    });
}

// Each sort type is saved under its name and comes back from it on a fresh pane; a name the
// pane does not know means no sorting.
TEST(KySurfaces, SortingIsSavedByName)
{
    const struct
    {
        KyShaderPane::SortType type;
        const char* name;
        bool sorted;
    } cases[] = {
        {KyShaderPane::SortAscending, "Ascending", true},
        {KyShaderPane::SortDescending, "Descending", true},
        {KyShaderPane::SortNone, "None", false},
    };
    kyRunSurfaces([&](KyShaderPane& pane) {
        for (const auto& c : cases) {
            pane.sort(c.type);
            KyPaneSettings settings;
            pane.saveSettings(settings);
            EXPECT_EQ(settings.getStringValue(QStringLiteral("Sorting"), QString()), QLatin1String(c.name));
            KyShaderPane fresh;
            fresh.restoreSettings(settings);
            EXPECT_EQ(fresh.sortType(), c.type) << c.name;
            EXPECT_EQ(kySurfList(fresh)->isSortingEnabled(), c.sorted) << c.name;
        }
        // Names are matched exactly: a sorted pane given one in lower case stops sorting.
        KyPaneSettings odd;
        odd.setStringValue(QStringLiteral("Sorting"), QStringLiteral("ascending"));
        KyShaderPane sorted;
        sorted.sort(KyShaderPane::SortAscending);
        sorted.restoreSettings(odd);
        EXPECT_EQ(sorted.sortType(), KyShaderPane::SortNone);
        EXPECT_FALSE(kySurfList(sorted)->isSortingEnabled());
    });
}

// The rectangles of the three arrangements in a pane of 300 x 400, the minimum sizes, the
// divider's floor and the pop-up's size.
TEST(KySurfaces, LayoutPlacesEveryPart)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        // The style lives as long as the pane it is set on.
        auto* style = new KyTestStyle;
        style->setParent(&pane);
        style->setPixelMetric(KyStyle::GeneralMargin, 4);
        style->setPixelMetric(KyStyle::ButtonHeight, 20);
        style->setPixelMetric(KyStyle::DividerThicknessThin, 2);
        KyTestStyle::setTreeStyle(&pane, style);
        pane.resize(301, 400);
        pane.resize(300, 400);
        ASSERT_EQ(KyStyle::metric(KyStyle::GeneralMargin, &pane), 4);
        ASSERT_EQ(KyStyle::metric(KyStyle::ButtonHeight, &pane), 20);
        ASSERT_EQ(KyStyle::metric(KyStyle::DividerThicknessThin, &pane), 2);
        EXPECT_EQ(pane.minimumSize(), QSize(180, 150));
        auto* divider = pane.findChild<KyDividerBar*>(QStringLiteral("SurfacesDivider"));
        ASSERT_NE(divider, nullptr);
        KyMaterialArea* area = pane.getMaterialArea();
        QJSEngine::setObjectOwnership(&pane, QJSEngine::CppOwnership);
        QJSValue js = kyScriptEngine->getInterpreter()->newQObject(&pane);
        kyScriptEngine->getInterpreter()->globalObject().setProperty(QStringLiteral("surfaces"), js);

        kySurfEval(QStringLiteral("surfaces.showSurfaceList(true)"));
        EXPECT_EQ(pane.minimumSize(), QSize(180, 220));
        EXPECT_EQ(kySurfList(pane)->geometry(), QRect(4, 28, 292, 100));
        EXPECT_EQ(divider->geometry(), QRect(0, 132, 300, 2));
        EXPECT_EQ(area->geometry(), QRect(4, 138, 292, 234));
        EXPECT_EQ(kySurfButton(pane, "MaterialCopy")->geometry(), QRect(4, 376, 144, 20));
        EXPECT_EQ(kySurfButton(pane, "MaterialPaste")->geometry(), QRect(152, 376, 144, 20));
        EXPECT_EQ(kySurfShaderLabel(pane)->geometry(), QRect(4, 4, 292, 20));
        EXPECT_FALSE(kySurfList(pane)->isMenu());
        EXPECT_EQ(kySurfList(pane)->frameShadow(), QFrame::Sunken);

        // The divider: down by 50, then far up, stops at 100; and not past the cap either.
        QMetaObject::invokeMethod(&pane, "moveDivider", Q_ARG(int, 50));
        EXPECT_EQ(kySurfList(pane)->height(), 150);
        QMetaObject::invokeMethod(&pane, "moveDivider", Q_ARG(int, -300));
        EXPECT_EQ(kySurfList(pane)->height(), 100);
        QMetaObject::invokeMethod(&pane, "moveDivider", Q_ARG(int, 1000));
        // 400 - 12 - 20 - 2 - 120 caps the size; the layout then keeps 400 - 24 - 40 - 2 - 120.
        EXPECT_EQ(kySurfList(pane)->height(), 214);
        QMetaObject::invokeMethod(&pane, "moveDivider", Q_ARG(int, -1000));

        kySurfEval(QStringLiteral("surfaces.setListPosition(0)"));
        pane.showSurfaceList(false);
        pane.showSurfaceList(true);
        EXPECT_EQ(pane.minimumSize(), QSize(280, 120));
        EXPECT_EQ(kySurfList(pane)->geometry(), QRect(4, 28, 100, 344));
        EXPECT_EQ(divider->geometry(), QRect(108, 28, 2, 344));
        EXPECT_EQ(area->geometry(), QRect(114, 28, 178, 344));

        kySurfEval(QStringLiteral("surfaces.showSurfaceList(false)"));
        EXPECT_EQ(pane.minimumSize(), QSize(180, 180));
        EXPECT_TRUE(kySurfList(pane)->isMenu());
        EXPECT_FALSE(kySurfList(pane)->isVisible());
        EXPECT_FALSE(divider->isVisible());
        EXPECT_EQ(kySurfMaterialButton(pane)->geometry(), QRect(4, 28, 292, 20));
        EXPECT_EQ(area->geometry(), QRect(4, 52, 292, 320));

        // The material button pops the list up under itself.
        QTest::mousePress(kySurfMaterialButton(pane), Qt::LeftButton);
        EXPECT_TRUE(kySurfList(pane)->isVisible());
        EXPECT_EQ(kySurfList(pane)->size(), QSize(292 - 20, 320));
        EXPECT_EQ(kySurfList(pane)->pos(), QPoint(4 + 10, 28 + 18));
    });
}

namespace {

class KySurfRefreshCounter : public QObject
{
public:
    int events = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Type(KyShaderPane::RefreshEvent))
            ++events;
        return false;
    }
};

} // namespace

// Any number of changes in one turn give one refresh; a load gives none until it ends, then one
// that runs every step.
TEST(KySurfaces, ChangesGatherIntoOneRefresh)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        kySurfSettle();
        KySurfRefreshCounter counter;
        pane.installEventFilter(&counter);
        KyMaterial* a = kySurfMaterial("A");
        KyMaterial* b = kySurfMaterial("B");
        KyNode* ball = kySurfNode(QStringLiteral("Ball"), {{a}});
        ball->setLabel(QStringLiteral("Globe"));
        ball->getObject()->getCurrentShape()->addMaterial(b);
        a->select(true);
        kySurfSettle();
        EXPECT_EQ(counter.events, 1);
        EXPECT_EQ(kySurfRows(kySurfList(pane)), QStringLiteral("Globe/54244[A/54243,B/54243]"));
        EXPECT_TRUE(kySurfItemOf(kySurfList(pane), a)->isSelected());

        counter.events = 0;
        emit kyScene->sceneLoadStarting();
        kySurfNode(QStringLiteral("Cube"), {{kySurfMaterial("C")}});
        b->select(true);
        kySurfSettle();
        EXPECT_EQ(counter.events, 0);
        EXPECT_EQ(kySurfList(pane)->topLevelItemCount(), 1);
        emit kyScene->sceneLoaded();
        kySurfSettle();
        EXPECT_EQ(counter.events, 1);
        EXPECT_EQ(kySurfRows(kySurfList(pane)), QStringLiteral("Globe/54244[A/54243,B/54243] Cube/54244[C/54243]"));
        EXPECT_TRUE(kySurfItemOf(kySurfList(pane), b)->isSelected());
        EXPECT_EQ(kySurfMaterialButton(pane)->text(), QStringLiteral("<Multiple>"));
        pane.removeEventFilter(&counter);
    });
}

// A material taken out of its shape while listed lives on through its row until the next rebuild.
TEST(KySurfaces, ListedMaterialLivesUntilTheRebuild)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyMaterial* a = kySurfMaterial("A");
        KyNode* ball = kySurfNode(QStringLiteral("Ball"), {{a}});
        pane.refresh();
        QPointer<KyMaterial> watch(a);
        ball->getObject()->getCurrentShape()->removeMaterial(a);
        EXPECT_FALSE(watch.isNull());
        EXPECT_EQ(kySurfItemOf(kySurfList(pane), a)->getMaterial(), a);
        kySurfSettle();
        EXPECT_TRUE(watch.isNull());
        EXPECT_EQ(kySurfRows(kySurfList(pane)), QStringLiteral("Ball/54244"));
    });
}

// The real pointer: a click on a material row picks the material, and the divider follows a
// drag down and stops at its floor on a drag far up.
TEST(KySurfaces, RealClickAndDividerDrag)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    kyRunSurfaces([](KyShaderPane& pane) {
        KyMaterial* a = kySurfMaterial("A");
        KyMaterial* b = kySurfMaterial("B");
        kySurfNode(QStringLiteral("Ball"), {{a, b}});
        pane.move(300, 100);
        pane.showSurfaceList(true);
        pane.raise();
        pane.activateWindow();
        kySurfSettle();
        KyAppTest::waitFor([]() { return false; }, 300);
        KyPopupMaterialView* list = kySurfList(pane);
        const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(kySurfItemOf(list, b)).center());
        ASSERT_TRUE(kyMoveTo(at));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("1")}));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return b->isSelected(); }, 5000));
        EXPECT_FALSE(a->isSelected());

        auto* divider = pane.findChild<KyDividerBar*>(QStringLiteral("SurfacesDivider"));
        ASSERT_NE(divider, nullptr);
        const int before = list->height();
        // The bar reports where the pointer let go, from its own top row.
        const QPoint grip = divider->mapToGlobal(QPoint(divider->width() / 2, 0));
        ASSERT_TRUE(kyDragWithPointer(grip, grip + QPoint(0, 50)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return list->height() == before + 50; }, 5000)) << list->height();
        const QPoint grip2 = divider->mapToGlobal(QPoint(divider->width() / 2, 0));
        ASSERT_TRUE(kyDragWithPointer(grip2, grip2 - QPoint(0, 300)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return list->height() == 100; }, 5000)) << list->height();
    });
}

// Showing the list beside the pages needs 280 pixels: a floating group narrower than that grows
// to the pane's width and its frame, and a docked group's column deepens to take it.
TEST(KySurfaces, ShowingTheListBesideWidensItsGroup)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyPaneMgr* mgr = core->getInterface()->getPaneMgr();
        auto* pane = qobject_cast<KyShaderPane*>(mgr->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        pane->showSurfaceList(false);
        pane->setListPosition(KyShaderPane::Left);
        mgr->tearOffPane(QStringLiteral("KyShaderPane"), 100, 100);
        KyPaneGroup* group = pane->getPaneGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_FALSE(group->isDocked());
        group->resize(220, 400);
        kySurfSettle();
        ASSERT_LT(group->width(), 280);
        pane->showSurfaceList(true);
        EXPECT_EQ(group->width(), 294);
        EXPECT_EQ(group->height(), 400);

        // Docked, in a column of its own held narrow.
        pane->showSurfaceList(false);
        KyDockArea* area = core->getInterface()->getLeftDockArea();
        group->dock(area, true);
        kySurfSettle();
        ASSERT_TRUE(group->isDocked());
        KyDockAreaColumn* column = area->getColumn(group->getColumnNum());
        ASSERT_NE(column, nullptr);
        column->setPreferredDepth(150);
        kySurfSettle();
        ASSERT_LT(column->depth(), 280);
        pane->showSurfaceList(true);
        kySurfSettle();
        EXPECT_GE(column->depth(), 280);
        EXPECT_GE(pane->width(), 280);
    }));
    EXPECT_TRUE(ran);
}

// expandAll and closeAll reach rows at every depth.
TEST(KySurfaces, ListOpensAndClosesEveryDepth)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        KyPopupMaterialView* list = kySurfList(pane);
        list->clear();
        auto* top = new KyMaterialListObjectItem(list, QStringLiteral("Top"));
        auto* middle = new QTreeWidgetItem(top, QStringList(QStringLiteral("Middle")));
        auto* leaf = new QTreeWidgetItem(middle, QStringList(QStringLiteral("Leaf")));
        new QTreeWidgetItem(leaf, QStringList(QStringLiteral("Deep")));
        auto* other = new KyMaterialListObjectItem(list, QStringLiteral("Other"));
        new KyMaterialListItem(other, nullptr, QStringLiteral("Row"));
        const auto opened = [&]() {
            QString text;
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                text += (*it)->childCount() ? ((*it)->isExpanded() ? QLatin1Char('o') : QLatin1Char('c')) : QLatin1Char('-');
            return text;
        };
        QJSEngine::setObjectOwnership(&pane, QJSEngine::CppOwnership);
        kyScriptEngine->getInterpreter()->globalObject().setProperty(
            QStringLiteral("surfaces"), kyScriptEngine->getInterpreter()->newQObject(&pane));
        kySurfEval(QStringLiteral("surfaces.expandAll()"));
        EXPECT_EQ(opened(), QStringLiteral("ooo-o-"));
        kySurfEval(QStringLiteral("surfaces.closeAll()"));
        EXPECT_EQ(opened(), QStringLiteral("ccc-c-"));
    });
}

namespace {

// An extension's UV-set loader, as far as the options menu needs one.
class KyLoadUVSetAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyLoadUVSetAction() = default;
};

// The options menu as text: the action classes in order, "-" for a separator.
QString kySurfMenuItems(const KyShaderPane& pane)
{
    KyActionMenu menu;
    pane.buildOptionsMenu(&menu);
    QStringList items;
    for (int i = 0; i < menu.getNumItems(); ++i)
        items << (menu.getItem(i)->type() == KyActionMenuItem::Separator ? QStringLiteral("-")
                                                                        : menu.getItem(i)->getAction());
    return items.join(QLatin1Char('|'));
}

// Whether the built menu offers an action of the class.
bool kySurfMenuOffers(const KyShaderPane& pane, const char* className)
{
    KyActionMenu menu;
    pane.buildOptionsMenu(&menu);
    // The popup is filled at the event the insertions posted.
    QCoreApplication::sendPostedEvents();
    QMenu* popup = menu.getMenu();
    if (!popup)
        return false;
    for (QAction* action : popup->actions()) {
        if (action->inherits(className))
            return true;
    }
    return false;
}

} // namespace

// The options menu of version 3 holds its entries in order; the UV-set loader shows only once an
// extension brings an action of its class.
TEST(KySurfaces, OptionsMenuOffersTheUVLoaderOnlyWhenThereIsOne)
{
    const QString entries = QStringLiteral(
        "KySPHideListAction|KySPListOnSideAction|KySPListOnTopAction|-|KySPNoSortAction|KySPSortAscendAction|"
        "KySPSortDescendAction|-|KySPExpandAllAction|KySPCloseAllAction|-|KyRefreshImagesAction|"
        "KyAutoRefreshImagesAction|-|KyLoadUVSetAction");
    kyRunSurfaces([&](KyShaderPane& pane) {
        EXPECT_EQ(pane.getOptionsMenuVersion(), 3);
        EXPECT_EQ(kySurfMenuItems(pane), entries);
        EXPECT_TRUE(kySurfMenuOffers(pane, "KyRefreshImagesAction"));
        EXPECT_FALSE(kySurfMenuOffers(pane, "KyLoadUVSetAction"));
    });
    // Made here rather than at load, so only this case's second core knows the class.
    static const KyTClassFactory<KyLoadUVSetAction> factory(KyGUID::fromLegacyClassID(0x7E583001));
    kyRunSurfaces([&](KyShaderPane& pane) {
        EXPECT_EQ(kySurfMenuItems(pane), entries);
        EXPECT_TRUE(kySurfMenuOffers(pane, "KyLoadUVSetAction"));
    });
}

#include "test_kyshaderpane.moc"

// Hovering a row of the list shows its whole label as a tool tip, object rows and material rows
// alike, so a name clipped by the narrow list can still be read.
TEST(KySurfaces, ListRowsShowTheirWholeLabelAsToolTip)
{
    kyRunSurfaces([](KyShaderPane& pane) {
        const QString longName = QStringLiteral("A very long material label that the list clips");
        kySurfNode(QStringLiteral("Ball with a long name as well"), {{kySurfMaterial("m1", longName)}});
        pane.refresh();
        pane.showSurfaceList(true);
        kySurfSettle();
        KyPopupMaterialView* list = kySurfList(pane);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        list->expandAll();
        kySurfSettle();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* top = list->topLevelItem(0);
        ASSERT_EQ(top->childCount(), 1);
        const struct
        {
            QTreeWidgetItem* item;
            QString tip;
        } rows[] = {{top, QStringLiteral("Ball with a long name as well")}, {top->child(0), longName}};
        // A hidden tip fades out on a timer of its own; wait it out so each case starts with none.
        auto noTip = [] {
            QToolTip::hideText();
            QTest::qWait(500);
            ASSERT_FALSE(QToolTip::isVisible());
        };
        for (const auto& row : rows) {
            noTip();
            const QRect rect = list->visualItemRect(row.item);
            ASSERT_TRUE(rect.isValid()) << row.tip.toStdString();
            const QPoint at = rect.center();
            QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &hover);
            kySurfSettle();
            EXPECT_TRUE(QToolTip::isVisible()) << row.tip.toStdString();
            EXPECT_EQ(QToolTip::text(), row.tip);
        }
        // Below the last row there is nothing to explain.
        noTip();
        const QPoint empty(5, list->viewport()->height() - 2);
        ASSERT_EQ(list->itemAt(empty), nullptr);
        QHelpEvent nothing(QEvent::ToolTip, empty, list->viewport()->mapToGlobal(empty));
        QCoreApplication::sendEvent(list->viewport(), &nothing);
        kySurfSettle();
        EXPECT_FALSE(QToolTip::isVisible());
    });
}
