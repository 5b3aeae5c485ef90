#pragma once

// Frames of OpenGL widgets timed one by one: each drawn on request into its widget's frame buffer
// and timed to its glFinish, so that the driver's queued work counts where it was made. The
// widgets are shown in hosts of their own first, since a widget draws only into a window the X
// server shows.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QWidget>

#include <initializer_list>
#include <utility>

// One frame, to its glFinish; Widget makes its paintGL public.
template <class Widget>
double kyBenchTimedFrame(Widget* widget)
{
    widget->makeCurrent();
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(widget->context());
    gl->glFinish();
    QElapsedTimer timer;
    timer.start();
    widget->paintGL();
    gl->glFinish();
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    widget->doneCurrent();
    return seconds;
}

// The benchmark's iterations as frames, for a case measured with UseManualTime.
template <class Widget>
void kyBenchFrames(benchmark::State& state, Widget* widget)
{
    kyBenchTimedFrame(widget);
    for (auto _ : state)
        state.SetIterationTime(kyBenchTimedFrame(widget));
    // A frame an item: the rate then follows the frames' own clock time, which holds the
    // renderer's threads too, and the ratio line compares that.
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Shows each widget over the whole of its host, width by height, and waits until every one can
// draw; false when the display offers no OpenGL widgets.
inline bool kyBenchShowWidgets(std::initializer_list<std::pair<QWidget*, QOpenGLWidget*>> widgets, int width, int height)
{
    for (auto [host, widget] : widgets) {
        host->resize(width, height);
        widget->setParent(host);
        widget->setGeometry(0, 0, width, height);
        host->show();
    }
    const auto ready = [&widgets]() {
        for (const auto& entry : widgets) {
            QOpenGLWidget* w = entry.second;
            if (!w->isValid() || !w->window()->windowHandle() || !w->window()->windowHandle()->isExposed())
                return false;
        }
        return true;
    };
    for (int i = 0; i < 250 && !ready(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready();
}
