#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QLineEdit>

// The inline text editor of the sliders. One serves every slider of the process: it is made at
// its first use, lent to one slider at a time and has no parent while no slider holds it.
class KYCORE_EXPORT KySliderEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit KySliderEdit(const char* name = nullptr);
    ~KySliderEdit() override;

signals:
    // Return or a loss of focus, with the text as it stands.
    void accepted(const QString& text);
    // Escape: the slider's value stays as it was.
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void accept();
};
