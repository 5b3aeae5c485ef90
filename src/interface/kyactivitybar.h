#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyPaneMgr;
struct KyActivityTab;

// The strip across the top of the main window with which the user switches interface layouts:
// one tab per layout of the pane manager, under them the tool buttons of the active layout, right
// of those a status area with the tip of whatever the pointer rests on and the window's prompts,
// the logo that opens the maker's web site and the background image flush with the right edge.
// It changes the interface only through the pane manager and its buttons' actions.
class KYCORE_EXPORT KyActivityBar : public QWidget
{
    Q_OBJECT
public:
    KyActivityBar(KyPaneMgr* mgr, const char* name);
    ~KyActivityBar() override;

    // A null pixmap shows none.
    void setImage(const QPixmap& image);

    int getNumTabs() const;
    // Null, with a warning, outside 0 to count - 1.
    const KyActivityTab* getTab(int which) const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void updateLayoutList();
    void setActiveLayout(int which);
    void showTip(const QString& tip);
    void removeTip();

private:
    void rebuildTabs();
    void placeRegions();
    void registerTips(const QString& toolTip, const QString& statusTip);

    struct Private;
    std::unique_ptr<Private> d;
};
