#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QMainWindow>

#include <memory>

class KyAppSettingsMgr;
class KyScript;
class KyViewportMgr;

// The application's main window (the scripts' MainWindow): the viewports in the middle and the
// status bar below. Only the application object makes it, once, and it lives until the process
// ends.
class KYCORE_EXPORT KyMainWindow : public QMainWindow
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyMainWindow() override;

    // Builds the interface and restores it from the settings.
    int startup(KyAppSettingsMgr* settings);

public slots:
    // Shows text in the status bar for that long (0 or less: until replaced).
    void displayPrompt(const QString& text, int milliseconds);
    KyViewportMgr* getViewportMgr() const;
    void setGeometry(int x, int y, int width, int height);
    void updateCaption(const QString& filename = QString());

signals:
    void started();

private slots:
    void saveState(KyScript& script);

private:
    KyMainWindow(QWidget* parent, bool askChecksOnClose);

    struct Private;
    std::unique_ptr<Private> d;
};
