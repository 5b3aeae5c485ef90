#pragma once

class KyAction;

// The tool tip of a save-filter action: its help text, then its key in parentheses when it has one.
class KySaveFilterToolTip
{
public:
    static void refresh(KyAction* action);
};
