#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

// The pane through which the user drives the scene's time: the time line, number fields for the
// frame count, the play range, the frame rate and the current frame, and buttons that skip, step,
// play, loop and add or delete keys on the selected nodes. The simple view keeps the play strip
// and four buttons; the advanced view shows everything. Every field shows frame numbers, and
// every edit that changes the scene's ranges or rate is one undo step.
class KYCORE_EXPORT KyTimePane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTimePane();
    ~KyTimePane() override;

    bool isAdvancedView() const;
    void saveSettings(KyPaneSettings& settings) const override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void restoreSettings(const KyPaneSettings& settings) override;

public slots:
    void setAdvancedView(bool onOff);
    void refresh() override;

signals:
    void advancedViewChanged(bool onOff);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A field that loses the focus takes its entry as if Return was pressed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void setTotalFrames();
    void setPlayStart();
    void setPlayEnd();
    void setCurrentFrame();
    void setTimeCode();
    void setFPS();
    void loop();
    void playPause();
    void fastForward();
    void rewind();
    void stepForward();
    void stepForwardKey();
    void stepBack();
    void stepBackKey();
    void delKeys();
    void addKeys();
    void changeTime();
    void changeTimeStep();
    void changePlayRange();
    void changeAnimRange();
    void updatePlayBtn();
    void updateLoopBtn(bool onOff);

private:
    void updateIcons();
    void updateMinSize();
    void doLayout();

    struct Private;
    std::unique_ptr<Private> d;
};
