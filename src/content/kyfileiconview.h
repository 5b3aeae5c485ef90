#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QListWidget>

#include <memory>

class KyFileIconToolTip;
class QDrag;
class QTimer;

// The file area of the library pane: one icon per content file, with a delayed description of
// the file under the mouse when file tips are on. A drag carries the selected files as content
// locations.
class KYCORE_EXPORT KyFileIconView : public QListWidget
{
    Q_OBJECT

public:
    KyFileIconView(QWidget* parent, const char* name);
    ~KyFileIconView() override;

    void toggleFileTooltips();
    bool fileTooltipsShown() const;
    KyFileIconToolTip* tooltip() const;
    QTimer* tooltipTimer() const;
    // A drag of the selected library files in entry order; one without locations when none is.
    virtual QDrag* dragObject();
    // The words the view shows while it holds no file (none: it stays blank).
    void setEmptyText(const QString& text);
    QString getEmptyText() const;

public slots:
    void stopTooltipTimer();

protected:
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
