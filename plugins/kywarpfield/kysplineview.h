#pragma once

#include "base/kynaturalspline.h"

#include <QtOpenGLWidgets/QOpenGLWidget>

// The falloff curve of a zone on the unit band, drawn with its points, a grid and the band's
// edges; the mouse moves points vertically, inserts points and deletes inner points, acting on the
// zone's own spline. A copy of the spline before the latest press backs "Undo Last".
class KySplineView : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit KySplineView(QWidget* parent = nullptr);
    ~KySplineView() override;

    void setSpline(KyNaturalSpline* spline);
    KyNaturalSpline* getSpline() const;
    const KyNaturalSpline& getLastCopy() const;

    // What the grid and the frame span, and how many grid steps they draw.
    float getTop() const;
    float getBottom() const;
    int getGridSteps() const;
    static int gridSteps(float bottom, float top);
    int getMode() const;
    int getSelectedPoint() const;
    bool isGridShown() const;

public slots:
    void onGrid();
    void deleteSelectedPoint();
    void setMode(int mode);

signals:
    void splineChanged();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void computeRange();
    void drawPoints();
    int pick(int x, int y);
    // The band coordinates under a widget position, through the matrices of the last paint.
    bool unproject(int x, int y, double& bandX, double& bandY) const;

    KyNaturalSpline* m_spline = nullptr;
    KyNaturalSpline m_lastCopy;
    int m_mode = 0;
    int m_selected = -1;
    bool m_showGrid = true;
    bool m_picking = false;
    float m_top = 1.0F;
    float m_bottom = 0.0F;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_viewport[4] = {0, 0, 0, 0};
    double m_projection[16] = {};
    double m_modelView[16] = {};
};
