/*
 * Draws the poses of one layer as dots on a grid that can be panned and zoomed, and turns mouse
 * input into calls on that layer. Events arrive in pixels and pass through viewToWorld(); painting
 * goes back through worldToView(), both using the same zoom and origin. The pane's mode decides
 * what a press means: in mode 0 it adds, selects or applies poses, otherwise it drives the drag
 * point between startDrag() and endDrag(). Flags set by the press tell the later moves whether to
 * zoom or pan, until the release clears them. Painting starts from cached pixmaps, so moving a dot
 * does not redraw the grid.
 */
#include "kypuppeteerlayerview.h"

#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"

#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kyhelpmgr.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOption>

#include <cmath>

namespace {

// Null without an application object, so callers test the result before using it.
KyMainWindow* kyPuppeteerWindow()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

KyViewportMgr* kyPuppeteerViewportMgr()
{
    KyMainWindow* window = kyPuppeteerWindow();
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

KyPuppeteerLayerView::KyPuppeteerLayerView(KyPuppeteerLayer* layer, QWidget* parent, const char* name)
    : QFrame(parent)
    , m_layer(layer)
{
    setObjectName(QString::fromLatin1(name));
    // Qt does not clear the widget before painting, so paintEvent() has to cover the exposed area
    // itself. It does so with a pixmap of the widget's full size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(this);
}

KyPuppeteerLayerView::~KyPuppeteerLayerView() = default;

// False without a pane as well, so a caller that needs a pane has to test for it separately, as
// mouseReleaseEvent() does.
bool KyPuppeteerLayerView::isEditMode() const
{
    const KyPuppeteerPane* pane = m_layer ? m_layer->getPane() : nullptr;
    return pane && pane->mode() == 0;
}

// Pixels are measured from the origin, the world point at the view's top left corner: with zoom 2
// and origin 10, world 25 lands on pixel 30. The cast cuts the fraction off, so going there and
// back through viewToWorld() can lose up to a pixel.
QPoint KyPuppeteerLayerView::worldToView(float x, float y) const
{
    return QPoint(int(m_zoom * (x - m_originX)), int(m_zoom * (y - m_originY)));
}

QPointF KyPuppeteerLayerView::viewToWorld(float px, float py) const
{
    return QPointF(px / m_zoom + m_originX, py / m_zoom + m_originY);
}

KyPuppeteerPose* KyPuppeteerLayerView::poseAt(float x, float y) const
{
    if (!m_layer)
        return nullptr;
    for (KyPuppeteerPose* pose : m_layer->getPoses()) {
        // The reach is 8 world units, not pixels, so on screen it grows with the zoom: 16 pixels
        // to each side at zoom 2. Where dots overlap, the first in the layer's order is taken.
        if (std::fabs(pose->getX() - x) <= 8.0f && std::fabs(pose->getY() - y) <= 8.0f)
            return pose;
    }
    return nullptr;
}

// Neither this nor setZoom() asks for a repaint; the caller follows up with update().
void KyPuppeteerLayerView::setOrigin(float x, float y)
{
    m_originX = x;
    m_originY = y;
}

// Zooms about the pixel (px, py): the world point under it is taken with the old zoom, then the
// origin is moved so that it stays there. From zoom 1 and origin 0, zooming to 2 about pixel 100
// gives origin 100 - 100 / 2 = 50, and world 100 is still at pixel 100.
void KyPuppeteerLayerView::setZoom(float z, int px, int py)
{
    // Written as a negation so that a NaN is turned away along with zero and negative values; the
    // zoom is a divisor everywhere else.
    if (!(z > 0.0f))
        return;
    const QPointF w = viewToWorld(float(px), float(py));
    m_zoom = z;
    m_originX = float(w.x()) - float(px) / z;
    m_originY = float(w.y()) - float(py) / z;
}

void KyPuppeteerLayerView::reset()
{
    // With the origin at zero first, zooming about pixel 0 leaves it at zero.
    setOrigin(0.0f, 0.0f);
    setZoom(1.0f, 0, 0);
    update();
}

void KyPuppeteerLayerView::fitToPoses(bool zoom, bool centre)
{
    if ((!zoom && !centre) || !m_layer || m_layer->getNumPoses() == 0)
        return;
    float minX = m_layer->getPose(0)->getX(), maxX = minX;
    float minY = m_layer->getPose(0)->getY(), maxY = minY;
    for (const KyPuppeteerPose* pose : m_layer->getPoses()) {
        minX = std::min(minX, pose->getX());
        maxX = std::max(maxX, pose->getX());
        minY = std::min(minY, pose->getY());
        maxY = std::max(maxY, pose->getY());
    }
    // The margin of 16 world units on each side also keeps the box at least 32 wide and high, so a
    // single pose, or poses in one line, cause no division by zero.
    const float left = minX - 16.0f;
    const float top = minY - 16.0f;
    const float w = (maxX + 16.0f) - left;
    const float h = (maxY + 16.0f) - top;
    // The smaller ratio lets the whole box fit. Poses from x 100 to 300 give left 84 and width
    // 232, so a view 464 wide allows zoom 2.
    if (zoom)
        setZoom(std::min(float(width()) / w, float(height()) / h), 0, 0);
    // Must come after the zoom, because the visible extent is the widget size divided by the new
    // zoom. In the same example the origin becomes 84 + 116 - 116 = 84.
    if (centre)
        setOrigin(left + w * 0.5f - (float(width()) / m_zoom) * 0.5f, top + h * 0.5f - (float(height()) / m_zoom) * 0.5f);
    update();
}

// Shows the menu for empty canvas in edit mode (0), for the other modes (1) or for a pose (2), and
// blocks until it closes. The result is the chosen entry's position in the menu, with separators
// counted, or -1 when nothing was chosen or there is no action manager.
int KyPuppeteerLayerView::doContextMenu(int globalX, int globalY, int kind)
{
    KyMainWindow* window = kyPuppeteerWindow();
    const KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    if (!actions) {
        qWarning("No Action Manager found in KyPuppeteerLayerView::doContextMenu()");
        return -1;
    }
    static const char* const viewActions[] = {"KyPuppeteerZoomToFitAction", "KyPuppeteerCenterViewAction",
                                              "KyPuppeteerResetViewAction"};
    QStringList names;
    switch (kind) {
    case 0:
        for (const char* name : viewActions)
            names << QString::fromLatin1(name);
        names << QString() << QStringLiteral("KyPuppeteerAddLayerAction") << QStringLiteral("KyPuppeteerDeleteLayerAction")
              << QStringLiteral("KyPuppeteerRenameLayerAction") << QStringLiteral("KyPuppeteerClearLayerAction");
        break;
    case 1:
        for (const char* name : viewActions)
            names << QString::fromLatin1(name);
        names << QString() << QStringLiteral("KyPuppeteerClearLayerAnimationAction");
        break;
    case 2:
        names << QStringLiteral("KyPuppeteerDeletePoseAction") << QStringLiteral("KyPuppeteerUpdatePoseAction");
        break;
    default:
        break;
    }
    QMenu menu(this);
    for (const QString& name : std::as_const(names)) {
        if (name.isEmpty())
            menu.addSeparator();
        else
            actions->addActionToMenu(name, &menu);
    }
    const QAction* chosen = menu.exec(QPoint(globalX, globalY));
    return chosen ? int(menu.actions().indexOf(const_cast<QAction*>(chosen))) : -1;
}

// Redraws the grid pixmap only when size, window colour, zoom or origin differ from those it was
// drawn with. The result tells updateFramed() whether the background under its frame has changed.
bool KyPuppeteerLayerView::updateBackground()
{
    const QColor background = palette().color(QPalette::Window);
    if (m_background.size() == size() && m_backgroundColour == background && m_backgroundZoom == m_zoom
        && m_backgroundOriginX == m_originX && m_backgroundOriginY == m_originY)
        return false;
    m_backgroundColour = background;
    m_backgroundZoom = m_zoom;
    m_backgroundOriginX = m_originX;
    m_backgroundOriginY = m_originY;
    if (m_background.size() != size())
        m_background = QPixmap(size());
    m_background.fill(background.lighter(120));
    QPainter painter(&m_background);
    painter.setPen(background.darker(130));
    // Lines are 20 world units apart. The lower limit keeps the step from shrinking towards zero
    // when zoomed far out: zoom 0.02 would give 0.4 pixels and is raised to 1.
    const float spacing = std::max(1.0f, m_zoom * 20.0f);
    const QPoint zero = worldToView(0.0f, 0.0f);
    float startX = float(zero.x());
    float startY = float(zero.y());
    // Each pair of loops walks from world zero to the last grid line at or before the edge, so
    // lines stay fixed to the world while panning. At zoom 1 and origin 30, zero is at -30; the
    // first loop goes to -10 and 10, the second back to -10, and lines are drawn at -10, 10, 30
    // and so on.
    while (startX < 0.0f)
        startX += spacing;
    while (startX > 0.0f)
        startX -= spacing;
    while (startY < 0.0f)
        startY += spacing;
    while (startY > 0.0f)
        startY -= spacing;
    for (float y = startY; y < float(height()); y += spacing)
        painter.drawLine(0, int(y), width(), int(y));
    for (float x = startX; x < float(width()); x += spacing)
        painter.drawLine(int(x), 0, int(x), height());
    return true;
}

void KyPuppeteerLayerView::updateFramed(bool backgroundChanged)
{
    // What the style draws the frame from: the same option draws the same frame.
    QStyleOptionFrame option;
    initStyleOption(&option);
    if (!backgroundChanged && !m_framed.isNull() && m_frameStyle == style() && option.rect == m_frameOption.rect
        && option.state == m_frameOption.state && option.palette == m_frameOption.palette
        && option.lineWidth == m_frameOption.lineWidth && option.midLineWidth == m_frameOption.midLineWidth
        && option.features == m_frameOption.features && option.frameShape == m_frameOption.frameShape
        && option.direction == m_frameOption.direction)
        return;
    m_frameOption = option;
    m_frameStyle = style();
    // The frame is drawn on a copy, since paintEvent() still needs the bare background when the
    // frame has to go on last.
    m_framed = m_background.copy();
    QPainter painter(&m_framed);
    drawFrame(&painter);
}

// A null pixmap fails the test in updateFramed(), which then draws the frame again.
void KyPuppeteerLayerView::changeEvent(QEvent* event)
{
    // A style may draw otherwise after it changed, under the same option.
    if (event->type() == QEvent::StyleChange)
        m_framed = QPixmap();
    QFrame::changeEvent(event);
}

void KyPuppeteerLayerView::paintEvent(QPaintEvent* event)
{
    const int controlExtent = style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseControlPointExtent), nullptr, this);
    const int dotExtent = style()->pixelMetric(QStyle::PixelMetric(KyStyle::PoseDotExtent), nullptr, this);
    const KyPuppeteerPane* pane = m_layer ? m_layer->getPane() : nullptr;
    const bool active = pane && pane->mode() != 0;
    // Shared by the frame test and the drawing below, so that both speak of the same rectangle.
    const auto dotRect = [&](const KyPuppeteerPose* pose) {
        const QPoint at = worldToView(pose->getX(), pose->getY());
        return QRect(at.x() - dotExtent / 2, at.y() - dotExtent / 2, dotExtent, dotExtent);
    };
    QRect control;
    if (m_layer && active) {
        const KyPointControl* point = m_layer->getDragPoint();
        control = QRect(0, 0, controlExtent, controlExtent);
        control.moveCenter(worldToView(point->getX(), point->getY()) - QPoint(1, 1));
    }

    // The frame goes on top of the dots: drawn ahead with the background only when none of them
    // reaches into it.
    const QRect inside = contentsRect();
    const QRect outside = frameRect();
    // True for a rectangle that touches the widget but is not wholly inside the frame; one
    // entirely outside does not count. With a frame 2 pixels wide, a dot 10 wide centred at x 5
    // covers 0 to 9 and reaches it.
    const auto reachesFrame = [&](const QRect& r) { return r.intersects(outside) && !inside.contains(r); };
    bool frameLast = !control.isNull() && reachesFrame(control);
    if (m_layer) {
        for (const KyPuppeteerPose* pose : m_layer->getPoses()) {
            if (frameLast)
                break;
            frameLast = reachesFrame(dotRect(pose));
        }
    }
    // Has to run before updateFramed(), which copies the background pixmap.
    const bool backgroundChanged = updateBackground();
    if (!frameLast)
        updateFramed(backgroundChanged);

    // Straight onto the widget: the toolkit's backing store is the double buffer already.
    QPainter painter(this);
    painter.drawPixmap(event->rect(), frameLast ? m_background : m_framed, event->rect());
    if (m_layer) {
        QStyleOption option;
        option.initFrom(this);
        for (const KyPuppeteerPose* pose : m_layer->getPoses()) {
            option.state = QStyle::State_Enabled;
            if (active)
                option.state |= QStyle::State_Active;
            else if (pose == m_layer->getSelectedPose())
                option.state |= QStyle::State_Selected;
            option.rect = dotRect(pose);
            style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PoseDot), &option, &painter, this);
        }
        if (active) {
            option.state = QStyle::State_None;
            option.rect = control;
            style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PoseControlPoint), &option, &painter, this);
        }
    }
    if (frameLast)
        drawFrame(&painter);
}

void KyPuppeteerLayerView::mousePressEvent(QMouseEvent* event)
{
    if (!m_layer || !m_layer->getNode())
        return;
    const QPoint position = event->position().toPoint();
    const QPointF p = viewToWorld(float(position.x()), float(position.y()));
    // The modifiers are tested before the mode, so zooming and panning work the same in each mode.
    // The values at the press are kept because the moves compute from them.
    if (event->modifiers() & Qt::ControlModifier) {
        m_zooming = true;
        m_pressPosition = position;
        m_pressZoom = m_zoom;
        return;
    }
    if ((event->modifiers() & Qt::AltModifier) || event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_pressPosition = position;
        m_pressOriginX = m_originX;
        m_pressOriginY = m_originY;
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!isEditMode()) {
        if (event->button() == Qt::RightButton) {
            doContextMenu(global.x(), global.y(), 1);
            return;
        }
        // A drag needs at least two poses to blend between.
        if (m_layer->getNumPoses() >= 2) {
            m_layer->startDrag(float(p.x()), float(p.y()));
            if (KyViewportMgr* viewports = kyPuppeteerViewportMgr()) {
                viewports->startManipulation();
                // Remembered so that the release ends a viewport manipulation only if this press
                // started one.
                m_manipulating = true;
            }
        }
        return;
    }
    // A context menu runs its own event loop inside this handler. While the flag is set,
    // mouseMoveEvent() ignores moves that arrive meanwhile, which would otherwise drag the
    // selected pose along.
    m_pressBusy = true;
    KyPuppeteerPose* hit = poseAt(float(p.x()), float(p.y()));
    if (!hit) {
        if (event->button() == Qt::RightButton)
            doContextMenu(global.x(), global.y(), 0);
        else
            m_layer->addPose(int(p.x()), int(p.y()));
    } else {
        KyPuppeteerPose* previous = m_layer->getSelectedPose();
        m_layer->setSelectedPose(hit);
        update();
        if (event->button() == Qt::RightButton) {
            // The pose is already selected while its menu is open. If the menu is dismissed, the
            // selection from before the right click comes back.
            if (doContextMenu(global.x(), global.y(), 2) == -1) {
                m_layer->setSelectedPose(previous);
                update();
            }
        } else if (event->button() == Qt::LeftButton) {
            if (event->modifiers() & Qt::ShiftModifier)
                m_layer->setPose(hit);
            else
                hit->applyToNode();
        }
    }
    m_pressBusy = false;
    update();
}

void KyPuppeteerLayerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layer || !m_layer->getNode() || m_pressBusy)
        return;
    const QPoint position = event->position().toPoint();
    const QPointF p = viewToWorld(float(position.x()), float(position.y()));
    if (m_zooming) {
        // A hundred pixels down doubles the zoom and a hundred up halves it. Working from the zoom
        // at the press means that returning to the press position restores it.
        const float z = m_pressZoom * std::pow(2.0f, float(position.y() - m_pressPosition.y()) * 0.01f);
        setZoom(z, int(0.5 * width()), int(0.5 * height()));
        update();
        return;
    }
    if (m_panning) {
        // Dividing by the zoom makes the canvas follow the pointer: at zoom 2, a drag of 40 pixels
        // to the right lowers the origin by 20. Starting from the origin at the press keeps
        // rounding from adding up.
        m_originX = m_pressOriginX + float(m_pressPosition.x() - position.x()) / m_zoom;
        m_originY = m_pressOriginY - float(position.y() - m_pressPosition.y()) / m_zoom;
        update();
        return;
    }
    if (isEditMode()) {
        // With the right button held, which is for the menu, the selected pose stays where it is.
        if (!(event->buttons() & Qt::RightButton)) {
            if (KyPuppeteerPose* selected = m_layer->getSelectedPose())
                selected->setPosition(float(p.x()), float(p.y()));
        }
        update();
        return;
    }
    m_dragging = true;
    // Only the position changes here; the ticking that goes with a drag was started by
    // startDrag().
    m_layer->getDragPoint()->setPosition(float(p.x()), float(p.y()));
    update();
}

void KyPuppeteerLayerView::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_layer || !m_layer->getNode())
        return;
    m_zooming = false;
    m_panning = false;
    if (!m_layer->getPane() || isEditMode())
        return;
    m_dragging = false;
    // Reached on a release outside edit mode even when the press only panned, zoomed or found
    // fewer than two poses, so endDrag() has to cope with no startDrag() before it.
    m_layer->endDrag();
    if (m_manipulating) {
        m_manipulating = false;
        if (KyViewportMgr* viewports = kyPuppeteerViewportMgr())
            viewports->endManipulation();
    }
}

void KyPuppeteerLayerView::wheelEvent(QWheelEvent* event)
{
    // The exponent makes equal turns in opposite directions cancel out. A usual notch of 120 away
    // from the user multiplies the zoom by 2^-0.18, about 0.88; a notch towards the user enlarges
    // by the inverse.
    const float factor = std::pow(2.0f, -float(event->angleDelta().y()) * 0.0015f);
    setZoom(m_zoom * factor, int(0.5 * width()), int(0.5 * height()));
    update();
}
