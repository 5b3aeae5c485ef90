#pragma once

// A paint device for the label tests: it keeps the texts painted on it with their x positions
// and draws nothing.
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QTextItem>

// Keeps the texts painted on it with their x positions; draws nothing.
class KyTextRecorder : public QPaintDevice
{
public:
    explicit KyTextRecorder(const QSize& size) : m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    // The texts as "text@x".
    QStringList texts() const { return m_engine.texts; }
    // Where each text's baseline began, in painting order.
    QList<QPointF> points() const { return m_engine.points; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            texts << item.text() + QLatin1Char('@') + QString::number(qRound(p.x()));
            points << p;
        }
        Type type() const override { return User; }

        QStringList texts;
        QList<QPointF> points;
    };

    QSize m_size;
    mutable Engine m_engine;
};
