#pragma once

#include "actions/kylvcustomitem.h"

// The main menu in the menu list: applying clears the menu bar's menu and rebuilds it from the
// rows below.
class KYCORE_EXPORT KyLVMainMenuItem : public KyLVCustomItem
{
public:
    explicit KyLVMainMenuItem(QTreeWidget* view);
    ~KyLVMainMenuItem() override;

    void apply() override;
};
