#pragma once

#include "script/kywidget.h"

class KyColorWgt;

// The scripts' colour swatch, the styled swatch of the application's panes, white when made.
class KYCORE_EXPORT KsColorWgt : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor value READ getValue WRITE setValue)
    Q_PROPERTY(bool indeterminate READ isIndeterminate WRITE setIndeterminate)

public:
    explicit KsColorWgt(KyWidget* parent);
    ~KsColorWgt() override;

    QColor getValue() const;
    void setValue(const QColor& color);
    bool isIndeterminate() const;
    void setIndeterminate(bool indeterminate);

signals:
    void colorChanged(const QColor& color);
    void editStart();
    void editEnd();

private:
    KyColorWgt* swatch() const;
};
