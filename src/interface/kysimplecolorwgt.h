#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

// A plain square swatch whose one gesture is the colour dialog: a left press picks. Indeterminate,
// it shows grey in a diagonal cross in place of the colour.
class KYCORE_EXPORT KySimpleColorWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KySimpleColorWgt(const QColor& color, QWidget* parent = nullptr, const char* name = nullptr);
    ~KySimpleColorWgt() override;

public slots:
    QColor getValue() const;
    bool isIndeterminate() const;
    // Emits colorChanged only when the colour differs.
    void setValue(const QColor& color);
    void setInderminate(bool onOff);

signals:
    void colorChanged(const QColor& color);
    void editStart();
    void editEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
