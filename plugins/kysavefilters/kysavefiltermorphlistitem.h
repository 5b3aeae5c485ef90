#pragma once

#include "kysavefilterlistitem.h"

#include <memory>

class KyMorph;

// A check-list row for a morph, by the label of its value channel. It points at the scene object and does not own it.
class KySaveFilterMorphListItem : public KySaveFilterListItem
{
public:
    KySaveFilterMorphListItem(QTreeWidget* parent, KyMorph* morph);
    KySaveFilterMorphListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyMorph* morph);
    ~KySaveFilterMorphListItem() override;

    KyMorph* getMorph() const;

private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
