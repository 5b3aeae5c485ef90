#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyCollapsibleToolBar;

// The thin strip at the far end of a collapsible bar that folds and unfolds it: any mouse button
// pressed on it switches the bar, animated. It is as thick as the style's toggle thickness across
// the bar it was made for.
class KYCORE_EXPORT KyCollapsibleToggle : public QWidget
{
    Q_OBJECT
public:
    explicit KyCollapsibleToggle(KyCollapsibleToolBar* bar);
    ~KyCollapsibleToggle() override;

    KyCollapsibleToolBar* getBar() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateThickness();

    struct Private;
    std::unique_ptr<Private> d;
};
