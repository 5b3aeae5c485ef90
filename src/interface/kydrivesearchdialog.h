#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

class QDir;

// Searches the drives the user ticks for content folders in the Poser layout: every folder that
// holds "Runtime/Libraries" is found. Accepted only when the user confirms a search that ran to
// its end.
class KYCORE_EXPORT KyDriveSearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KyDriveSearchDialog(QWidget* parent);
    ~KyDriveSearchDialog() override;

    // The folders found, in the order found.
    QStringList getFoundPaths() const;

    // The roots offered for a search: the home folder, then the mounted volumes under /media,
    // /run/media and /mnt. Never "/": that walk would cover /proc, /sys and every network mount.
    static QStringList searchRoots();
    // Tests offer fixture trees in place of the machine's roots; an empty list restores them.
    static void setTestRoots(const QStringList& roots);

public slots:
    // During a search this stops the walk as Cancel does, so that Escape cannot leave the walk and
    // the busy cursor running behind a closed dialog.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

protected slots:
    void doSearch();
    void later();
    void never();
    void cancelSearch();

private:
    void collectCheckedDrives();
    void searchDirectory(QDir& dir);
    void directoryChecked();
    void showProgress();

    struct Private;
    std::unique_ptr<Private> d;
};
