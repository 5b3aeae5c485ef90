#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"

#include <QtWidgets/QWidget>

class KyContentFile;
class KyLibrarySearchField;
class QPushButton;
class QTimer;

// The library pane's navigation through the folders visited, with the content search of the
// categories view. A content drag resting on a button presses it once a second.
class KYCORE_EXPORT KyLibrarySearchBar : public QWidget
{
    Q_OBJECT
public:
    // More hits than this say too little to be worth listing.
    static constexpr int maxResults = 1000;

    KyLibrarySearchBar(QWidget* parent, const char* name, bool showSearchField);
    ~KyLibrarySearchBar() override;

    void showSearchField(bool onOff);
    // The first file of the last search that was shown; the rest follow it.
    KyContentFile* getSearchResults() const;
    KyLibrarySearchField* searchField() const;
    QTimer* dragTimer() const;

signals:
    void goBack();
    void goForward();
    void goUp();
    void searchResultsReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private slots:
    void doSearch(const QString& text);
    void clickDragButton();

private:
    void setIcons();
    void doLayout();

    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_up = nullptr;
    KyLibrarySearchField* m_field = nullptr;
    QPushButton* m_dragButton = nullptr;
    QTimer* m_dragTimer = nullptr;
    bool m_showField = false;
    // Held, so that the chain lives while the pane shows it; the pane holds its own copy until its
    // next refresh when a later search replaces this one.
    KyTSharedPointer<KyContentFile> m_results;
};
