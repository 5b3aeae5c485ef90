#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

// The label row of a property editor: the label text, drawn not enabled while a property is
// hidden, with the lock picture while every property is locked. Its height is the style's nudge
// cap width.
class KYCORE_EXPORT KyPropertyWgtLbl : public QWidget
{
    Q_OBJECT
public:
    explicit KyPropertyWgtLbl(QWidget* parent = nullptr);
    ~KyPropertyWgtLbl() override;

    // Each repaints only when the value changes.
    void setText(const QString& text);
    void setHidden(bool hidden);
    void setLocked(bool locked);
    QString getText() const;
    bool getHidden() const;
    bool getLocked() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
