#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyMainWindow;

// A still picture of the main window laid over it while a layout is applied underneath, so that
// the user sees one change instead of every pane moving.
class KYCORE_EXPORT KyCurtainWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyCurtainWgt(KyMainWindow* mainWindow);
    ~KyCurtainWgt() override;

    // Takes the window's current pixels and geometry, then shows them on top.
    void show();
    // Hides and has the four 3D views draw again, since the picture covered them.
    void hide();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
