#pragma once

#include "interface/kyintslider.h"

#include <QtCore/QStringList>

// An integer slider over a list of items, indexed from 0; the text shows the current item.
class KYCORE_EXPORT KyEnumSlider : public KyIntSlider
{
    Q_OBJECT
public:
    explicit KyEnumSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyEnumSlider() override;

    void addItem(const QString& text);
    int count() const;
    QString itemText(int index) const;

protected:
    QString formatText(int value) const override;

private:
    QStringList m_items;
};
