#pragma once

#include "interface/kyintslider.h"

#include <memory>

// An integer slider over a list of items whose value is the index of the chosen item and whose
// text is that item's text. It is clamped to its items; with fewer than two items the range stays
// 0 to 1, so an index without an item shows an empty text.
class KYCORE_EXPORT KyEnumSlider : public KyIntSlider
{
    Q_OBJECT
public:
    explicit KyEnumSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyEnumSlider() override;

public slots:
    // The new item's index.
    int addItem(const QString& text);
    // Indexes out of range change nothing.
    void removeItem(int index);
    void renameItem(int index, const QString& text);
    // The item goes before position to (a negative one counts as 0), or to the end when to is past
    // the other items; it becomes the chosen one.
    void moveItem(int from, int to);
    // The value stays; the text becomes empty and the range 0 to 1.
    void clear();
    int getNumValues() const;
    QString getItem(int index) const;

protected:
    void updateText() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
