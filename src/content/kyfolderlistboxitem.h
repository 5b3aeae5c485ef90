#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QListWidgetItem>

#include <memory>

class KyContentFolder;
class QListWidget;
class QPainter;

// One folder in a column of the folder list. It reads the folder's sub-folders at once, so that
// it can show whether the folder opens, and lets them go again when it goes.
class KYCORE_EXPORT KyFolderListBoxItem : public QListWidgetItem
{
public:
    explicit KyFolderListBoxItem(KyContentFolder* folder);
    ~KyFolderListBoxItem() override;

    KyContentFolder* getFolder() const;
    QString getLabel() const;
    // The text shown in place of the folder's own label (a root among others of that label).
    void setLabel(const QString& label);
    bool hasSubFolders() const;
    // Reads the folder's picture again, after a change of style.
    void refreshIcon();
    int itemHeight() const;
    void paint(QPainter* painter, const QRect& rect, const QListWidget* box, bool selected);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
