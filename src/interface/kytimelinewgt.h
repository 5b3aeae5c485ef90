#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// The time line: the animation strip above the play strip, the upper one optional.
class KYCORE_EXPORT KyTimeLineWgt : public QWidget
{
    Q_OBJECT
public:
    KyTimeLineWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyTimeLineWgt() override;

    void showAnimRange(bool onOff);
    bool isAnimRangeShown() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateMinSize();

    struct Private;
    std::unique_ptr<Private> d;
};
