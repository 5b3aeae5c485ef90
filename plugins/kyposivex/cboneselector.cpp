/*
 * Shows a picture of a figure with points on it and turns pointer and key input on those points
 * into signals. A template supplies the picture and the points; setFigure then ties the points to
 * the nodes and morphs of a skeleton by name, so it has to run after the points are loaded. A
 * press selects a bone or a morph, moves with a button held report distances from that press, and
 * the release reports the final ones. Selection, mode and axis labels are shared state that must
 * change together, because dragging reads all three.
 */
#include "cboneselector.h"

#include "ctemplatesetlist.h"
#include "kyeasyposedata.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "style/kystyle.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolTip>
#include <QtXml/QDomDocument>

namespace {

// The values index both the id table below and the pixmap array in Private, so the three must keep
// the same order.
enum PointPixmap { ButtonPixmap, PinPixmap, FreePinPixmap, MorphPixmap, PixmapCount };

const unsigned int kyPointPixmapIds[PixmapCount] = {KyStyle::PoseButtonPixmap, KyStyle::PosePinPixmap,
                                                    KyStyle::PoseFreePinPixmap, KyStyle::PoseMorphButtonPixmap};

// The whole trimmed text has to be an integer: "12" gives 12, but "12px" gives 0, not 12. The
// fallback is for an element that is absent or has no text.
int kyNumber(const QDomElement& parent, const char* name, int fallback)
{
    const QDomElement element = parent.firstChildElement(QLatin1String(name));
    if (element.isNull())
        return fallback;
    // Text that is no number counts as 0.
    return CTemplateSetList::elementText(element, QString::number(fallback)).trimmed().toInt();
}

QString kyText(const QDomElement& parent, const char* name, const QString& fallback)
{
    return CTemplateSetList::elementText(parent.firstChildElement(QLatin1String(name)), fallback);
}

// The comparison is exact, so "pos" is positive while "neg", "Pos" or " pos" count as negative.
bool kyPositive(const QDomElement& parent, const char* name)
{
    const QDomElement element = parent.firstChildElement(QLatin1String(name));
    if (element.isNull())
        return true;
    // An element without text keeps the positive default.
    const QDomNode child = element.firstChild();
    return !child.isText() || child.nodeValue() == QLatin1String("pos");
}

// The wildcard patterns of the built-in names: the name without its side letter, its first letter
// as a set of both cases, the side as "[lL]*" or "[rR]*" ahead, and "*" before a final digit.
QHash<QString, QList<QRegularExpression>> kyBuildPatterns(QHash<QString, QStringList>* texts)
{
    QStringList names = {QStringLiteral("Hip"), QStringLiteral("lButt"), QStringLiteral("lThigh"), QStringLiteral("lShin"),
                         QStringLiteral("lFoot"), QStringLiteral("lToe"), QStringLiteral("rButt"), QStringLiteral("rThigh"),
                         QStringLiteral("rShin"), QStringLiteral("rFoot"), QStringLiteral("rToe"), QStringLiteral("Abdomen"),
                         QStringLiteral("Chest"), QStringLiteral("Figure")};
    const QStringList arm = {QStringLiteral("Collar"), QStringLiteral("Shldr"), QStringLiteral("ForeArm"), QStringLiteral("Hand")};
    const QStringList fingers = {QStringLiteral("Pinky"), QStringLiteral("Ring"), QStringLiteral("Mid"),
                                 QStringLiteral("Index"), QStringLiteral("Thumb")};
    for (const char* side : {"l", "r"}) {
        for (const QString& part : arm)
            names << QLatin1String(side) + part;
        for (const QString& finger : fingers) {
            for (int joint = 1; joint <= 3; ++joint)
                names << QLatin1String(side) + finger + QString::number(joint);
        }
    }
    names << QStringLiteral("Neck") << QStringLiteral("Head") << QStringLiteral("lEye") << QStringLiteral("rEye");

    QHash<QString, QList<QRegularExpression>> patterns;
    for (const QString& name : std::as_const(names)) {
        QStringList forms;
        if (name == QLatin1String("Neck")) {
            forms = {QStringLiteral("[nN]eck"), QStringLiteral("[nN]eck*1")};
        } else if (name != QLatin1String("Figure")) {
            // The capital after the first letter marks a side letter: "lThigh" is sided, "Hip" is
            // not. "Figure" reaches neither branch and keeps an empty list of forms, as setFigure
            // ties it to the skeleton itself.
            const bool sided = name.size() > 1 && (name[0] == QLatin1Char('l') || name[0] == QLatin1Char('r'))
                               && name[1].isUpper();
            QString body = sided ? name.mid(1) : name;
            QString digit;
            // "lPinky2" splits into the body "Pinky" and the digit part "*2", which gives
            // "[lL]*[pP]inky*2". The star lets other text stand between the finger's name and its
            // joint number.
            if (body.back().isDigit()) {
                digit = QStringLiteral("*") + body.back();
                body.chop(1);
            }
            QString rest;
            if (body == QLatin1String("Butt"))
                rest = QStringLiteral("[bB]uttock");
            else if (body == QLatin1String("Shldr"))
                rest = QStringLiteral("[sS]h*ld*r");
            else if (body == QLatin1String("ForeArm"))
                rest = QStringLiteral("[fF]ore[aA]rm");
            else
                rest = QStringLiteral("[%1%2]").arg(body[0].toLower()).arg(body[0].toUpper()) + body.mid(1);
            // "lShldr" becomes "[lL]*[sS]h*ld*r", which fits "Left Shoulder" as well as "lShldr".
            const QString prefix = !sided ? QString() : name[0] == QLatin1Char('l') ? QStringLiteral("[lL]*") : QStringLiteral("[rR]*");
            forms = {prefix + rest + digit};
        }
        QList<QRegularExpression> expressions;
        // Unanchored conversion lets a form match inside a longer label; anchored, "[hH]ip" would
        // miss a label such as "Hip 1".
        for (const QString& form : std::as_const(forms))
            expressions << QRegularExpression::fromWildcard(form, Qt::CaseInsensitive,
                                                            QRegularExpression::UnanchoredWildcardConversion);
        patterns.insert(name, expressions);
        // The plain forms are kept beside the compiled ones because builtInPatterns hands them out
        // as text.
        texts->insert(name, forms);
    }
    return patterns;
}

// The order of the two members matters. The initializer of the second fills the first through a
// pointer, so the first must already be constructed; swapped, its own construction would come
// after the fill.
struct KyBuiltInNames
{
    QHash<QString, QStringList> texts;
    QHash<QString, QList<QRegularExpression>> patterns = kyBuildPatterns(&texts);
};

// The expressions are compiled once, at the first call, and then shared by all selectors;
// nameMatches runs for many pairs of point and label, so building them there would be costly.
const KyBuiltInNames& kyBuiltInNames()
{
    static const KyBuiltInNames names;
    return names;
}

// Strips a "scl" or "ctrl" prefix in any case: "ctrlSmile" gives "Smile". A label without a
// prefix, or with nothing after it, gives an empty name, which setFigure passes over.
QString kyMorphPointName(const QString& label)
{
    if (label.left(3).compare(QLatin1String("scl"), Qt::CaseInsensitive) == 0)
        return label.mid(3);
    if (label.left(4).compare(QLatin1String("ctrl"), Qt::CaseInsensitive) == 0)
        return label.mid(4);
    return QString();
}

} // namespace

struct CBoneSelector::Private
{
    QList<CSSelPointData> bonePoints;
    QList<CMSelPointData> morphPoints;
    // The skeleton, node and morph are borrowed pointers that this class does not delete. Clearing
    // or changing the figure through setFigure resets all three kinds of link.
    KySkeleton* figure = nullptr;
    KyNode* selectedNode = nullptr;
    KyMorph* selectedMorph = nullptr;
    // 0 means nothing is selected, 1 a bone point and 2 a morph point. It decides how a drag is
    // reported and which cursor it shows.
    int mode = 0;
    // Indexed by drag direction, not by axis: 0 is the horizontal distance with the left button, 1
    // the vertical distance, 2 the horizontal distance with the right button. axisPositive uses
    // the same index.
    QString axisLabels[3];
    bool axisPositive[3] = {true, true, true};
    QString templateFile;
    QString backgroundFile;
    QPixmap background;
    // The place of the last press in widget coordinates, the origin of the distances a drag
    // reports.
    QPoint press;
    bool pressed = false;
    bool leftButton = false;
    bool rightButton = false;
    bool dragging = false;
    bool crossCursor = false;
    // True while this widget has one cursor on the application's override stack; it keeps pushes
    // and pops in balance.
    bool cursorOverridden = false;
    bool isPicture = false;
    // The second index is 0 for the normal look and 1 for the selected or hovered one.
    QPixmap pixmaps[PixmapCount][2];
};

// The pixmaps are fetched before the template, and once for the life of the widget. The button's
// size also gives the hit area of the points, so without it no point can be clicked.
CBoneSelector::CBoneSelector(QWidget* parent, const QString& name, Qt::WindowFlags flags, const QString& templateFile)
    : QFrame(parent, flags)
    , d(std::make_unique<Private>())
{
    setObjectName(name);
    for (int i = 0; i < PixmapCount; ++i) {
        d->pixmaps[i][0] = stylePixmap(kyPointPixmapIds[i], false);
        d->pixmaps[i][1] = stylePixmap(kyPointPixmapIds[i], true);
    }
    if (loadTemplate(templateFile))
        setFigure(nullptr);
}

void CBoneSelector::becomePicture()
{
    // A first template that failed left a bare frame: the first picture that loads, whenever it
    // comes, makes the frame one that takes the pointer and the keys.
    if (d->isPicture)
        return;
    d->isPicture = true;
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setLineWidth(1);
    setMidLineWidth(1);
    // Space toggles a pin, which needs keyboard focus; strong focus lets both a click and the Tab
    // key give it.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive just while a button is held, and neither hovering nor the
    // Ctrl cursor would work.
    setMouseTracking(true);
}

CBoneSelector::~CBoneSelector()
{
    // The override cursor belongs to the application and would outlive this widget if it were not
    // popped here.
    restoreCursor();
}

bool CBoneSelector::loadTemplate(const QString& file)
{
    if (file.isEmpty())
        return false;
    const QString folder = CTemplateSetList::getPosivexFolder();
    QFile source(folder + file);
    QDomDocument document;
    // An unreadable or malformed file returns here, before the current points and picture are
    // touched.
    if (!source.open(QIODevice::ReadOnly) || !document.setContent(&source))
        return false;
    source.close();
    d->templateFile = file;
    d->bonePoints.clear();
    d->morphPoints.clear();
    // The selection refers to the points just dropped, so it goes with them; mode follows, or a
    // drag could act on a stale choice.
    d->selectedNode = nullptr;
    d->selectedMorph = nullptr;
    d->mode = 0;
    const QDomElement root = document.documentElement();
    const QString background = kyText(root, "bg_file", QString());
    for (QDomElement e = root.firstChildElement(QStringLiteral("bone_data")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("bone_data"))) {
        CSSelPointData point;
        point.x = kyNumber(e, "xpos", 0);
        point.y = kyNumber(e, "ypos", 0);
        // The struct's own default is passed as the fallback, so a missing element leaves the
        // field as it was constructed. The other texts below work alike.
        point.name = kyText(e, "bone_name", point.name);
        point.jumpTab = kyText(e, "jump_tab", point.jumpTab);
        point.primaryMap = kyText(e, "prim_map", point.primaryMap);
        point.primaryPositive = kyPositive(e, "prim_map_dir");
        point.secondaryMap = kyText(e, "scnd_map", point.secondaryMap);
        point.secondaryPositive = kyPositive(e, "scnd_map_dir");
        point.tertiaryMap = kyText(e, "tert_map", point.tertiaryMap);
        point.tertiaryPositive = kyPositive(e, "tert_map_dir");
        d->bonePoints << point;
    }
    for (QDomElement e = root.firstChildElement(QStringLiteral("morph_data")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("morph_data"))) {
        CMSelPointData point;
        point.x = kyNumber(e, "xpos", 0);
        point.y = kyNumber(e, "ypos", 0);
        point.name = kyText(e, "morph_name", QString());
        d->morphPoints << point;
    }
    update();
    if (background.isEmpty() || !QFileInfo::exists(folder + background))
        return false;
    QPixmap picture;
    if (!picture.load(folder + background))
        return false;
    d->backgroundFile = background;
    d->background = picture;
    // The widget takes the exact size of the picture, which is drawn at its top left corner. That
    // lets xpos and ypos of the template serve directly as widget coordinates.
    setFixedSize(picture.size());
    becomePicture();
    update();
    return true;
}

// Old links are cleared first, so a point for which the new figure has no counterpart ends up
// without a node, unpinned and not drawn. A null figure just clears. No signal tells of the lost
// selection.
void CBoneSelector::setFigure(KySkeleton* figure)
{
    d->figure = figure;
    d->selectedNode = nullptr;
    d->selectedMorph = nullptr;
    for (CSSelPointData& point : d->bonePoints) {
        point.node = nullptr;
        point.pinned = false;
    }
    if (figure) {
        // Depth first from the skeleton node; a node of another figure is passed over with all
        // below it, and anything that is neither bone nor skeleton ends its branch.
        QList<KyNode*> todo = {figure};
        while (!todo.isEmpty()) {
            KyNode* node = todo.takeFirst();
            const QString label = node->getLabel();
            // A node is given to the first point it fits and to no other by this loop. When
            // several nodes fit one point, the node visited last stays, together with its pin
            // state.
            for (CSSelPointData& point : d->bonePoints) {
                if (nameMatches(point.name, label)) {
                    point.node = node;
                    // The pin the posing tool keeps for the bone, so that the picture shows it.
                    const KyEasyPoseData* data = qobject_cast<KyBone*>(node) ? KyEasyPoseData::find(node) : nullptr;
                    point.pinned = data && data->isPinned();
                    break;
                }
            }
            QList<KyNode*> children;
            for (int i = 0; i < node->getNumNodeChildren(); ++i) {
                KyNode* child = node->getNodeChild(i);
                if (!child)
                    continue;
                const bool boneOrSkeleton = qobject_cast<KyBone*>(child) || qobject_cast<KySkeleton*>(child);
                // A skeleton counts as its own owner. One nested below the figure therefore
                // differs from it and is left out with its branch.
                const KySkeleton* owner = qobject_cast<KySkeleton*>(child) ? qobject_cast<KySkeleton*>(child) : child->getSkeleton();
                if (!boneOrSkeleton || owner != figure)
                    continue;
                children << child;
            }
            // Putting the children in front of the waiting nodes makes the walk depth first. For A
            // with children B and C, and D below B, the order is A, B, D, C.
            todo = children + todo;
        }
    }
    for (CMSelPointData& point : d->morphPoints)
        point.morph = nullptr;
    if (figure) {
        QList<KyBone*> bones;
        figure->getAllBones(bones);
        for (KyBone* bone : std::as_const(bones)) {
            KyObject* object = bone->getObject();
            // A bone without an object skips the loop through its condition. Modifiers that are
            // not morphs yield an empty name and are passed over.
            for (int i = 0; object && i < object->getNumModifiers(); ++i) {
                auto* morph = qobject_cast<KyMorph*>(object->getModifier(i));
                const QString name = morph ? kyMorphPointName(morph->getLabel()) : QString();
                if (name.isEmpty())
                    continue;
                for (CMSelPointData& point : d->morphPoints) {
                    // Unlike bone names, morph names must agree exactly, including case, once the
                    // label's prefix is gone. If several bones carry a morph of the same name, the
                    // last one found stays.
                    if (point.name == name) {
                        point.morph = morph;
                        break;
                    }
                }
            }
        }
    }
    // Runs after the walk so that the skeleton replaces any node whose label happened to be
    // "Figure". With a null figure it sets null again.
    for (CSSelPointData& point : d->bonePoints) {
        if (point.name == QLatin1String("Figure")) {
            point.node = figure;
            break;
        }
    }
    update();
}

KySkeleton* CBoneSelector::getFigure() const
{
    return d->figure;
}

// An equal label wins at once. A name outside the built-in table has no patterns, so a template's
// own name such as "Tail1" fits a label spelled the same and nothing else.
bool CBoneSelector::nameMatches(const QString& name, const QString& label)
{
    if (label == name)
        return true;
    const auto patterns = kyBuiltInNames().patterns.constFind(name);
    if (patterns == kyBuiltInNames().patterns.constEnd())
        return false;
    for (const QRegularExpression& pattern : *patterns) {
        if (pattern.match(label).hasMatch())
            return true;
    }
    return false;
}

QPixmap CBoneSelector::stylePixmap(unsigned int number, bool on)
{
    // Asking for the widget style needs a QApplication; under a plain core or GUI application the
    // result is a null pixmap, which the drawing and hit tests can take.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    QStyleOption option;
    option.state = on ? QStyle::State_On : QStyle::State_None;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option, nullptr);
}

QStringList CBoneSelector::builtInPatterns(const QString& name)
{
    return kyBuiltInNames().texts.value(name);
}

const QList<CSSelPointData>& CBoneSelector::getBonePoints() const
{
    return d->bonePoints;
}

const QList<CMSelPointData>& CBoneSelector::getMorphPoints() const
{
    return d->morphPoints;
}

// Centres the button on the point. A button of 15 by 15 at (100, 50) covers x from 93 to 107 and y
// from 43 to 57. A null pixmap gives an empty rectangle that contains no position. Pins and morph
// marks use the same rectangle, whatever their own size.
QRect CBoneSelector::pointRect(int x, int y) const
{
    const QSize size = d->pixmaps[ButtonPixmap][0].size();
    return QRect(x - size.width() / 2, y - size.height() / 2, size.width(), size.height());
}

// Bones are searched before morphs, the order a press uses, so where two points overlap the tip
// names the one a click would hit. Points without a counterpart in the figure show no tip, except
// jump points.
QString CBoneSelector::toolTipAt(const QPoint& pos) const
{
    for (const CSSelPointData& point : d->bonePoints) {
        if ((point.node || point.isJumpPoint()) && pointRect(point.x, point.y).contains(pos))
            return point.name;
    }
    for (const CMSelPointData& point : d->morphPoints) {
        if (point.morph && pointRect(point.x, point.y).contains(pos))
            return point.name;
    }
    return QString();
}

QString CBoneSelector::getTemplateFile() const
{
    return d->templateFile;
}

QString CBoneSelector::getBackgroundFile() const
{
    return d->backgroundFile;
}

KyNode* CBoneSelector::getSelectedNode() const
{
    return d->selectedNode;
}

KyMorph* CBoneSelector::getSelectedMorph() const
{
    return d->selectedMorph;
}

int CBoneSelector::getMode() const
{
    return d->mode;
}

// Replaces the map texts "xrot", "yrot" and "zrot" by the label of the node's matching control.
// Other texts, and those whose control is missing, stay as the template has them; emitDeltas deals
// with both kinds.
void CBoneSelector::computeAxisLabels(const CSSelPointData& point)
{
    const QString maps[3] = {point.primaryMap, point.secondaryMap, point.tertiaryMap};
    const bool signs[3] = {point.primaryPositive, point.secondaryPositive, point.tertiaryPositive};
    KyNode* node = point.node;
    KyFloatProperty* rotations[3] = {node ? node->getXRotControl() : nullptr, node ? node->getYRotControl() : nullptr,
                                     node ? node->getZRotControl() : nullptr};
    const char* names[3] = {"xrot", "yrot", "zrot"};
    for (int i = 0; i < 3; ++i) {
        d->axisLabels[i] = maps[i];
        for (int axis = 0; axis < 3; ++axis) {
            if (maps[i] == QLatin1String(names[axis]) && rotations[axis])
                d->axisLabels[i] = rotations[axis]->getLabel();
        }
        d->axisPositive[i] = signs[i];
    }
}

void CBoneSelector::emitBoneLabels()
{
    emit horizMouseStr(d->axisLabels[0], d->axisLabels[2]);
    emit vertMouseStr(d->axisLabels[1], d->axisLabels[1]);
}

// Takes over a selection made elsewhere. A null node, the node already selected or one that no
// point shows changes nothing but asks for a repaint.
void CBoneSelector::selectNode(KyNode* node)
{
    if (node && node != d->selectedNode) {
        for (const CSSelPointData& point : std::as_const(d->bonePoints)) {
            if (point.node != node)
                continue;
            d->selectedNode = node;
            d->mode = 1;
            computeAxisLabels(point);
            // For a jump point the selection is stored without a signal.
            if (!point.isJumpPoint()) {
                emit newSSelection(node);
                emitBoneLabels();
            }
            break;
        }
    }
    update();
}

// Changes the mark alone and emits nothing, so code that answers chgPinState can call this without
// starting a loop.
void CBoneSelector::setPinMark(KyNode* node, bool state)
{
    for (CSSelPointData& point : d->bonePoints) {
        if (point.node == node) {
            point.pinned = state;
            break;
        }
    }
    update();
}

// The user's way to change a pin, by Space or a Ctrl click: the mark flips first and the signal
// carries the new state. Jump points have no pin and are skipped. The point is not used after the
// signal, as its receivers may change the list.
void CBoneSelector::flipPinOf(KyNode* node)
{
    if (!node)
        return;
    for (CSSelPointData& point : d->bonePoints) {
        if (point.node == node && !point.isJumpPoint()) {
            point.pinned = !point.pinned;
            emit chgPinState(node, point.pinned);
            update();
            return;
        }
    }
}

void CBoneSelector::togglePin()
{
    flipPinOf(d->selectedNode);
}

// Pushes onto the application's cursor stack once and afterwards replaces the top, so however many
// shapes follow, the single pop in restoreCursor undoes them.
void CBoneSelector::setCursorShape(Qt::CursorShape shape)
{
    if (d->cursorOverridden) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        d->cursorOverridden = true;
    }
}

void CBoneSelector::restoreCursor()
{
    if (d->cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        d->cursorOverridden = false;
    }
    // Cleared even when no override was active, so the next move with Ctrl held sets the cross
    // again.
    d->crossCursor = false;
}

// The button flags describe this press alone: pressing the right button while the left is held
// leaves just rightButton set and moves the origin of the distances to the new place.
void CBoneSelector::recordPress(const QPoint& pos, Qt::MouseButton button)
{
    d->press = pos;
    d->pressed = true;
    d->leftButton = button == Qt::LeftButton;
    d->rightButton = button == Qt::RightButton;
    emit mouseBtnState(button);
    update();
}

// Looks for a bone point, then a morph point, and takes the first that contains the position; a
// press beside them all clears the selection. On a bone point Ctrl goes before Alt, and both go
// before jumping or selecting.
void CBoneSelector::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (!ctrl)
        restoreCursor();
    d->press = pos;
    for (CSSelPointData& point : d->bonePoints) {
        point.hover = false;
        if (!pointRect(point.x, point.y).contains(pos))
            continue;
        if (ctrl) {
            flipPinOf(point.node);
        } else if (alt) {
            // Alt asks for a reset and leaves the selection alone, so the receivers act on what is
            // already selected, not on the point under the pointer.
            emit resetRotValues();
        } else if (point.isJumpPoint()) {
            emit selNewTab(point.jumpTab);
        } else if (point.node != d->selectedNode) {
            // The point may go when the tab changes, so nothing of it is used after the signals.
            const CSSelPointData chosen = point;
            // The morph is given up before the bone is announced, so receivers do not see both
            // selected at once. Labels come last, after computeAxisLabels has filled them for the
            // new node.
            d->selectedMorph = nullptr;
            emit newMSelection(nullptr);
            d->selectedNode = chosen.node;
            d->mode = 1;
            computeAxisLabels(chosen);
            emit newSSelection(chosen.node);
            emitBoneLabels();
        }
        // Also reached after a Ctrl or Alt click and after a click on the selected point, so
        // moving on with the button held drags the current selection.
        recordPress(pos, event->button());
        return;
    }
    for (CMSelPointData& point : d->morphPoints) {
        point.hover = false;
        if (!pointRect(point.x, point.y).contains(pos))
            continue;
        if (alt) {
            emit resetMorfValues();
        } else if (point.morph != d->selectedMorph) {
            KyMorph* morph = point.morph;
            // Mirrors the bone case: the bone is dropped and announced as null before the morph is
            // set. Pressing the selected morph again sends no selection signal.
            d->selectedNode = nullptr;
            emit newSSelection(nullptr);
            d->mode = 2;
            d->selectedMorph = morph;
            emit newMSelection(morph);
            emit horizMouseStr(tr("Value"), QString());
            emit vertMouseStr(QString(), QString());
        }
        recordPress(pos, event->button());
        return;
    }
    emit horizMouseStr(QString(), QString());
    emit vertMouseStr(QString(), QString());
    d->selectedNode = nullptr;
    d->selectedMorph = nullptr;
    // Mode 0 makes mouseMoveEvent ignore a drag that starts on empty ground.
    d->mode = 0;
    emit newSSelection(nullptr);
    emit newMSelection(nullptr);
    recordPress(pos, event->button());
}

// Sorts the three pointer distances into x, y and z order by the axis labels. With the Y control's
// label first and positive, the X control's label second and negative, a left drag of 10 right and
// 4 up gives h = 10 and v = -4, and so valueDelta(4, 10, 0).
void CBoneSelector::emitDeltas(int h, int v, int t)
{
    if (d->mode == 2) {
        // A morph has no axes, so its distances skip the mapping; a right drag of 10 arrives as
        // -10 in the third value.
        emit valueDelta(h, v, -t);
        return;
    }
    KyNode* node = d->selectedNode;
    KyFloatProperty* rotations[3] = {node ? node->getXRotControl() : nullptr, node ? node->getYRotControl() : nullptr,
                                     node ? node->getZRotControl() : nullptr};
    const int values[3] = {h, v, t};
    int out[3] = {0, 0, 0};
    bool taken[3] = {false, false, false};
    bool matched[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        const QString& label = d->axisLabels[i];
        if (label.isEmpty())
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            // The label may be just a part of the control's label, in any case. The first axis
            // that fits is taken, in the order x, y, z.
            if (rotations[axis] && rotations[axis]->getLabel().contains(label, Qt::CaseInsensitive)) {
                out[axis] = d->axisPositive[i] ? values[i] : -values[i];
                taken[axis] = true;
                matched[i] = true;
                break;
            }
        }
    }
    // A label that names no property's label falls back on the axis its own text names.
    const char* names[3] = {"xrot", "yrot", "zrot"};
    for (int i = 0; i < 3; ++i) {
        const QString& label = d->axisLabels[i];
        if (label.isEmpty() || matched[i])
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            // An axis filled by the first pass is not overwritten. This pass serves, for example,
            // "zrot" on a node without a Z control, whose distance still lands in the third value.
            if (label.contains(QLatin1String(names[axis])) && !taken[axis]) {
                out[axis] = d->axisPositive[i] ? values[i] : -values[i];
                break;
            }
        }
    }
    emit valueDelta(out[0], out[1], out[2]);
}

void CBoneSelector::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->buttons() != Qt::NoButton) {
        const bool selected = (d->mode == 1 && d->selectedNode) || (d->mode == 2 && d->selectedMorph);
        // A drag needs both a selection and a press seen by this widget; otherwise the event is
        // left to the parent.
        if (!selected || !d->pressed) {
            event->ignore();
            return;
        }
        // Runs at the first move of a drag, so valueWillChange goes out once and ahead of the
        // first delta, giving receivers the moment to note the starting values. The cross cursor
        // stays if Ctrl had set it.
        if (!d->dragging) {
            if (!d->crossCursor)
                setCursorShape(d->mode == 1 ? Qt::SizeAllCursor : Qt::SizeHorCursor);
            d->dragging = true;
            emit valueWillChange();
            update();
        }
        // Distances count from the press, not from the last move: going 5 right and then 3 more
        // sends 5 and then 8. A receiver that added them up would move too far.
        const int dx = pos.x() - d->press.x();
        const int dy = pos.y() - d->press.y();
        int h = 0;
        int t = 0;
        // The right button wins when both are held. With just the middle one, h and t stay 0 and
        // the vertical distance alone is sent.
        if (event->buttons() & Qt::RightButton)
            t = dx;
        else if (event->buttons() & Qt::LeftButton)
            h = dx;
        emitDeltas(h, dy, t);
        event->accept();
        return;
    }
    // Acts when the state of Ctrl differs from the cursor shown, so steady moves do not touch the
    // cursor stack.
    if (ctrl && !d->crossCursor) {
        setCursorShape(Qt::CrossCursor);
        d->crossCursor = true;
    } else if (!ctrl && d->crossCursor) {
        restoreCursor();
    }
    // No button is down although a drag is still marked, so the release did not come through
    // mouseReleaseEvent; the mark is taken back before hovering resumes.
    if (d->dragging) {
        d->dragging = false;
        if (!ctrl)
            restoreCursor();
    }
    updateHover(pos, ctrl);
}

// Reacts to a change of the hover flag alone and repaints just that point's rectangle. While Ctrl
// is held the flags still change, but the cross cursor is left in place.
void CBoneSelector::updateHover(const QPoint& pos, bool ctrl)
{
    const auto enter = [&](bool& hover, const QRect& rect) {
        hover = true;
        if (!ctrl)
            setCursorShape(Qt::PointingHandCursor);
        update(rect);
    };
    const auto leave = [&](bool& hover, const QRect& rect) {
        hover = false;
        if (!ctrl)
            restoreCursor();
        update(rect);
    };
    for (CSSelPointData& point : d->bonePoints) {
        const QRect rect = pointRect(point.x, point.y);
        const bool under = rect.contains(pos);
        // The selected point is already highlighted and gets no hover. With nothing selected, null
        // equals null, so points without a node count as selected too and stay quiet; the second
        // test exempts jump points, which can be clicked without a node.
        const bool selectedOne = point.node == d->selectedNode && (point.node || !point.isJumpPoint());
        if (under && !point.hover && !selectedOne)
            enter(point.hover, rect);
        else if (!under && point.hover)
            leave(point.hover, rect);
    }
    for (CMSelPointData& point : d->morphPoints) {
        const QRect rect = pointRect(point.x, point.y);
        const bool under = rect.contains(pos);
        // The same comparison of null with null keeps morph points without a morph from hovering
        // while no morph is selected.
        if (under && !point.hover && point.morph != d->selectedMorph)
            enter(point.hover, rect);
        else if (!under && point.hover)
            leave(point.hover, rect);
    }
}

void CBoneSelector::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click without movement changed no value, so no final value is sent.
    if (!d->dragging) {
        d->pressed = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - d->press.x();
    const int dy = pos.y() - d->press.y();
    // Uses the button noted at the press. The signal carries the pointer distances as they are,
    // without the axis mapping of emitDeltas; the right button's horizontal distance goes in the
    // third place.
    if (d->leftButton)
        emit valueFinal(dx, dy, 0);
    else if (d->rightButton)
        emit valueFinal(0, dy, dx);
    else
        emit valueFinal(0, 0, 0);
    // Has to be reset before the repaint, since paintEvent picks the look of pinned points by it.
    d->dragging = false;
    if (!(event->modifiers() & Qt::ControlModifier))
        restoreCursor();
    update();
    if (event->button() == Qt::LeftButton)
        d->leftButton = false;
    else if (event->button() == Qt::RightButton)
        d->rightButton = false;
    // With another button still down the press stays valid, and the next move begins a new drag
    // with its own valueWillChange.
    d->pressed = event->buttons() != Qt::NoButton;
}

void CBoneSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        togglePin();
        event->accept();
        return;
    }
    // Other keys are passed on to the parent widget, which keeps its shortcuts working while the
    // picture has the focus.
    event->ignore();
}

void CBoneSelector::leaveEvent(QEvent* event)
{
    // The hand and cross cursors are the application's while they show: a pointer that leaves
    // the picture takes them back, or they would stay over every other window.
    if (!d->dragging) {
        // No move will come to clear the hover marks once the pointer is outside. During a drag
        // they are left alone, because the held button keeps the moves coming here.
        for (CSSelPointData& point : d->bonePoints)
            point.hover = false;
        for (CMSelPointData& point : d->morphPoints)
            point.hover = false;
        restoreCursor();
        update();
    }
    QFrame::leaveEvent(event);
}

bool CBoneSelector::event(QEvent* event)
{
    // The points are painted, not widgets of their own, so the tip is looked up by position.
    // Returning true in both cases keeps the base class from handling the event as well.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QFrame::event(event);
}

void CBoneSelector::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent runs, which may open its
        // own; a widget must not have two active painters at once.
        QPainter painter(this);
        painter.drawPixmap(0, 0, d->background);
        if (d->figure) {
            // If the style lacks a button or free pin picture, bone points are not drawn at all;
            // morph points do not depend on this.
            const bool complete = !d->pixmaps[ButtonPixmap][0].isNull() && !d->pixmaps[ButtonPixmap][1].isNull()
                                  && !d->pixmaps[FreePinPixmap][0].isNull() && !d->pixmaps[FreePinPixmap][1].isNull();
            for (const CSSelPointData& point : std::as_const(d->bonePoints)) {
                if (!complete || (!point.node && !point.isJumpPoint()))
                    continue;
                const bool active = point.node ? point.node == d->selectedNode || point.hover : point.hover;
                // A pinned point changes to the free pin look for as long as a drag lasts, which
                // is why starting and ending a drag both call update.
                const int kind = !point.pinned ? ButtonPixmap : d->dragging ? FreePinPixmap : PinPixmap;
                const QRect rect = pointRect(point.x, point.y);
                painter.drawPixmap(rect.topLeft(), d->pixmaps[kind][active ? 1 : 0]);
            }
            for (const CMSelPointData& point : std::as_const(d->morphPoints)) {
                // The test for a morph comes first, so that a point without one is not lit by
                // matching an empty selection.
                const bool on = (point.morph && point.morph == d->selectedMorph) || point.hover;
                if (!on && !point.morph)
                    continue;
                painter.drawPixmap(pointRect(point.x, point.y).topLeft(), d->pixmaps[MorphPixmap][on ? 1 : 0]);
            }
        }
    }
    QFrame::paintEvent(event);
}
