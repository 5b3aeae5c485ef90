#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

// The title bar of a widget group: a click opens or closes the group; a press that moves before
// its release does not. The style draws it with an arrow after the indent and the text.
class KYCORE_EXPORT KyWidgetGroupBar : public QWidget
{
    Q_OBJECT
public:
    KyWidgetGroupBar(const QString& text, QWidget* parent, int indent);
    ~KyWidgetGroupBar() override;

    QString text() const;
    void setText(const QString& text);
    bool isOpen() const;
    int indent() const;
    void toggle();

    static constexpr int barHeight = 20;

signals:
    void changedState(bool opened);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
