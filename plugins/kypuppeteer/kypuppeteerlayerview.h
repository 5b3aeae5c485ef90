#pragma once

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QFrame>

class KyPuppeteerLayer;
class KyPuppeteerPose;

// The canvas of one layer: its pose dots on a grid and, while the pane previews or records, the
// drag point. Canvas units are the poses' positions; y points down as on the widget.
class KyPuppeteerLayerView : public QFrame
{
    Q_OBJECT
public:
    KyPuppeteerLayerView(KyPuppeteerLayer* layer, QWidget* parent, const char* name);
    ~KyPuppeteerLayerView() override;

    KyPuppeteerLayer* getLayer() const { return m_layer; }
    bool isDragging() const { return m_dragging; }
    float getZoom() const { return m_zoom; }
    QPointF getOrigin() const { return QPointF(m_originX, m_originY); }

    QPoint worldToView(float x, float y) const;
    QPointF viewToWorld(float px, float py) const;
    // The first pose within 8 canvas units on both axes.
    KyPuppeteerPose* poseAt(float x, float y) const;

public slots:
    void setOrigin(float x, float y);
    // Keeps the canvas point under the pixel where it is.
    void setZoom(float z, int px, int py);
    void reset();
    void fitToPoses(bool zoom, bool centre);
    // The chosen entry's index, -1 when nothing was chosen or there is no action manager.
    int doContextMenu(int globalX, int globalY, int kind);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool isEditMode() const;
    // Each gives whether it had to draw its pixmap again.
    bool updateBackground();
    void updateFramed(bool backgroundChanged);

    KyPuppeteerLayer* m_layer;
    bool m_pressBusy = false;
    bool m_dragging = false;
    bool m_zooming = false;
    bool m_panning = false;
    // Whether the press opened a manipulation that the release has to close.
    bool m_manipulating = false;
    float m_zoom = 1.0f;
    float m_pressZoom = 1.0f;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    float m_pressOriginX = 0.0f;
    float m_pressOriginY = 0.0f;
    QPoint m_pressPosition;
    // The background and grid as the last paint drew them, redrawn only when the size, zoom,
    // origin or window colour has changed: a tick repaints the dots far more often than that.
    QPixmap m_background;
    QColor m_backgroundColour;
    float m_backgroundZoom = 0.0f;
    float m_backgroundOriginX = 0.0f;
    float m_backgroundOriginY = 0.0f;
    // The same with the frame drawn on it, for paints whose dots all stay clear of the frame;
    // stroking the frame costs more than everything else of a paint.
    QPixmap m_framed;
    QStyleOptionFrame m_frameOption;
    const QStyle* m_frameStyle = nullptr;
};
