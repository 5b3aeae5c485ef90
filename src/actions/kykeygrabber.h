#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QWidget>

#include <memory>

// Takes the whole keyboard and waits, without spinning, for one shortcut: the key pressed last
// together with every modifier pressed before the first key release. Never shown.
class KYCORE_EXPORT KyKeyGrabber : public QWidget
{
public:
    explicit KyKeyGrabber(QWidget* parent);
    ~KyKeyGrabber() override;

    // One capture. Empty when the keyboard could not be taken, when the application lost the
    // focus meanwhile, or when the grabber went away during the wait.
    QKeySequence grab();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
