#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

class KyPaintedWgt;
class KyRenderData;
class KyRenderHandler;
class QScrollArea;

// A separate, non-modal window that shows a render arriving in a scrollable picture of the
// render's size. It outlives its handler and deletes itself when the user closes it.
class KYCORE_EXPORT KyRenderWindow : public QDialog
{
    Q_OBJECT
public:
    KyRenderWindow(QWidget* parent, KyRenderHandler* handler);
    ~KyRenderWindow() override;

    // Shown, raised and made the active window, as a new top-level window comes up: also when the
    // window manager stacked it under a window that had the focus meanwhile.
    void showInFront();
    void passData(const KyRenderData& data);
    KyPaintedWgt* picture() const;
    QScrollArea* scrollView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
