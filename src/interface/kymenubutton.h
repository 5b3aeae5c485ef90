#pragma once

#include "base/kycoreexport.h"
#include "interface/kystyledbutton.h"

#include <memory>

class QMenu;

// A styled button that pops a menu of text items below itself and shows the chosen item as its
// own text; while nothing is chosen it shows its indeterminate text. Items are known by ids: the
// caller's, or ones the button chooses, which are negative from -2 down so that they never meet
// the caller's own (-1 stands for none).
class KYCORE_EXPORT KyMenuButton : public KyStyledButton
{
    Q_OBJECT
public:
    KyMenuButton(QWidget* parent, const char* name, QString indeterminateText);
    ~KyMenuButton() override;

public slots:
    // The item's id; index -1, or one past the entries, puts it at the end.
    int insertItem(const QString& text, int id = -1, int index = -1);
    int insertSeparator(int index = -1);
    // Removing the selected item makes the button indeterminate.
    void removeItem(int menuID);
    void removeItemAt(int index);
    // Shows the item as chosen, as a choice from the menu would (an item without text keeps the
    // shown text and selection), and announces it.
    void selectItem(int menuID);
    void selectItemAt(int index);
    void setItemEnabled(int menuID, bool enable);
    void setItemEnabledAt(int index, bool enable);
    // Shows the text; nothing is selected then.
    void setButtonText(const QString& text);
    void setIndeterminateText(const QString& text, bool setIndeterminateNow = false);
    void setIndeterminate();
    void clear();

    QMenu* getMenu() const;
    QString getButtonText() const;
    QString getIndeterminateText() const;
    // -1 when nothing is selected.
    int getSelectionIndex() const;
    int getSelectionID() const;
    int count() const;

signals:
    void menuIDSelected(int menuID);
    void menuIndexSelected(int menuIndex);

protected:
    // Selects the item and shows its text, unless that text is empty.
    void setButtonText(int id);
    void mousePressEvent(QMouseEvent* event) override;
    void drawButtonLabel(QPainter* painter) override;

private:
    QAction* entryOf(int id) const;
    int indexOf(int id) const;
    int idAt(int index) const;
    int newId();

    struct Private;
    std::unique_ptr<Private> d;
};
