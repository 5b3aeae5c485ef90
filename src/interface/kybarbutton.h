#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QAbstractButton>

#include <memory>

class QIcon;
class QPixmap;

// An icon button of a button bar: the style paints its body, and it is as high as the style's bar
// and as wide as its icon plus a margin (square without an icon).
class KYCORE_EXPORT KyBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    KyBarButton(QWidget* parent = nullptr, const char* name = nullptr);
    KyBarButton(const QPixmap& icon, QWidget* parent, const char* name = nullptr);
    KyBarButton(const QIcon& icon, QWidget* parent, const char* name = nullptr);
    ~KyBarButton() override;

    void setIcon(const QPixmap& icon);
    virtual void setIcon(const QIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateMinSize();

    struct Private;
    std::unique_ptr<Private> d;
};
