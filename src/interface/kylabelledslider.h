#pragma once

#include "interface/kyintslider.h"

#include <QtCore/QStringList>

#include <memory>

// An integer slider over the indexes of a list of labels: 0 to the last label's index (−1 to 0
// for an empty list). It shows the number of the chosen label.
class KYCORE_EXPORT KyLabelledSlider : public KyIntSlider
{
    Q_OBJECT
public:
    // The orientation is not used: every slider of the interface lies horizontally.
    KyLabelledSlider(const QStringList& labels, Qt::Orientation orientation, QWidget* parent = nullptr,
                     const char* name = nullptr);
    ~KyLabelledSlider() override;

private slots:
    void updateLabel(int value);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
