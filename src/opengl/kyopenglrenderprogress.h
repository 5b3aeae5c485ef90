#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

// The status-bar progress of an OpenGL render through a view: a label and a cancel button at the
// main window's status bar while the render runs, a busy cursor, and an application-wide filter
// that swallows the user's input meanwhile, so that only the button or Escape does anything
// while painting and timers go on.
class KYCORE_EXPORT KyOpenGLRenderProgress : public QObject
{
    Q_OBJECT
public:
    KyOpenGLRenderProgress();
    ~KyOpenGLRenderProgress() override;

    // Shows the label and the button and sets the busy cursor; the render may be cancelled from
    // now on.
    void start();
    // Removes them and restores the cursor.
    void finish();
    // The label shows text; writeToLog writes it to the log too. Pending events are processed.
    virtual void setMessage(const QString& text, bool writeToLog);
    virtual bool wasCancelled() const;

public slots:
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
