#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

class QPixmap;

// An icon button that stands for one of several modes, each with a name and three images. A
// quick click clicks it in its current mode; holding the left button for half a second, or
// pressing the right one, pops a menu of the modes, where choosing one makes it current. With two
// modes or more a small arrow marks the button. In drag mode a held left button reports the
// pointer's total offset, the pointer hidden and held at the press point.
class KYCORE_EXPORT KyPopIconButton : public QPushButton
{
    Q_OBJECT
public:
    KyPopIconButton(QWidget* parent, const char* name, bool drag = false);
    ~KyPopIconButton() override;

    void addMode(const QString& name, const QPixmap& normal, const QPixmap& disabled, const QPixmap& highlight);
    void addMode(const QString& name, const QPixmap& image);
    // A mode that is not one of the button's is warned about and changes nothing.
    void setIcons(int mode, const QPixmap& normal, const QPixmap& disabled, const QPixmap& highlight);
    void setIcons(int mode, const QPixmap& image);
    int getActiveMode() const;
    int getNumModes() const;
    bool isDragMode() const;

signals:
    // While the left button is held: the pointer's total offset since the press.
    void dragged(const QPoint& offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void setButton(int id);
    void timerDone();

private:
    void doPopup();

    struct Private;
    std::unique_ptr<Private> d;
};
