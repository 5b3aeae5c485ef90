#pragma once

#include "kytestrenderer.h"

#include "render/kyrenderdataevent.h"
#include "render/kyrenderhandler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

// Renders as a renderer whose buckets come from threads of its own: for each frame a worker thread
// runs postFrame, which posts render data events to the handler, while the GUI thread turns its
// events (a render may be asked for again from them); the rest of the frame's events are sent
// before it is finished.
class KyThreadedTestRenderer : public KyTestRenderer
{
public:
    bool render(KyRenderHandler* handler, KyCamera*, const KyRenderOptions&) override
    {
        handler->getStartingTime();
        handler->beginRender();
        const int frames = handler->getNumFrames();
        m_rendering = true;
        emit aboutToRender(this);
        for (int frame = 0; frame < frames; ++frame) {
            handler->beginFrame(frame);
            QThread* worker = QThread::create([this, handler, frame]() { postFrame(handler, frame); });
            worker->start();
            // Events turn at least once a frame, however fast the worker is, and once more after
            // its last bucket is posted: a worker that posts everything between two turns would
            // otherwise have its buckets delivered only by the send below, and what they make on
            // the GUI thread (a render window or view) would never meet a turning event loop.
            do
                QCoreApplication::processEvents();
            while (!worker->wait(1));
            delete worker;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(handler, KyRenderDataEvent::Type);
            handler->finishFrame();
        }
        handler->finishRender();
        m_rendering = false;
        emit renderFinished(this);
        return true;
    }
    bool isRendering() override { return m_rendering; }

protected:
    // On the worker thread; each bucket's only handle goes with its event.
    virtual void postFrame(KyRenderHandler* handler, int frame) const = 0;

private:
    bool m_rendering = false;
};
