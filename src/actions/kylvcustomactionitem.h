#pragma once

#include "actions/kylvbaseitem.h"

// A custom action in the action list, with the texts and the script the user edits there; the
// action manager takes them when the list applies. Made for a name the manager does not know,
// the row has the manager make a new custom action and takes that action's name.
class KYCORE_EXPORT KyLVCustomActionItem : public KyLVBaseItem
{
public:
    KyLVCustomActionItem(const QString& name, QTreeWidgetItem* parent);
    ~KyLVCustomActionItem() override;

    QString getName() const;
    QString getMenuText() const;
    // Shown in column 0.
    void setMenuText(const QString& text);
    QString getDescription() const;
    void setDescription(const QString& description);
    QString getScript() const;
    void setScript(const QString& script);
    // Whether the script is the path of a script file rather than script code.
    bool isFile() const;
    void setIsFile(bool isFile);

    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
