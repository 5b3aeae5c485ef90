#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QListWidgetItem>

#include <memory>

class KyContentFile;
class QListWidget;
class QPainter;

// How a category stands for a set of files in the categorize dialog. The partial states remember
// that the category began partly checked, so that a click cycles back to "leave it as it is".
enum CHECK_STATE {
    CHECKED = 0,
    UNCHECKED = 1,
    PARTIAL = 2,
    PARTIAL_CHECKED = 3,
    PARTIAL_UNCHECKED = 4
};

// One category of the content database as an entry of a category column. Its sub-categories are
// read once per index for the whole process and shared by every entry of that index, so a child
// added or renamed through one entry is seen by all.
class KYCORE_EXPORT KyContentCategory : public QListWidgetItem
{
public:
    enum : int { Rtti = int(0xca7e9041) };

    struct SubCategory
    {
        int index = 0;
        int icon = 0;
        QString name;
        QString storeName;
    };
    using SubCategoryList = QList<SubCategory>;

    KyContentCategory(KyContentCategory* parent, int index, bool checkable, const QString& name, bool forceUpdate,
                      int icon, const QString& storeName);
    ~KyContentCategory() override;

    int rtti() const { return Rtti; }
    int getIndex() const;
    KyContentCategory* getParent() const;
    QString getName() const;
    QString getStoreName() const;
    int getIcon() const;
    QPixmap getIconPixmap() const;
    bool isCheckable() const;
    bool isNew() const;
    void setNew(bool isNew);
    CHECK_STATE getCheckState() const;
    void setCheckState(CHECK_STATE state);
    void toggleCheckState();
    bool canRename() const;
    bool checkBoxHit(const QPoint& globalPos) const;
    KyContentFile* getFirstFile() const;

    void loadSubCategories(bool force);
    bool hasSubCategories();
    const SubCategoryList& subCategories() const;
    void fillListBox(QListWidget* box, const QList<int>& newCategories, bool force);
    void addChild(KyContentCategory* item);
    void removeChild(int index);
    void renameChild(KyContentCategory* item);
    void setName(const QString& name);
    void refreshName();
    void refreshIcon();
    bool hasFiles();
    void loadFiles();
    void changeFile(int sourceCategory, int contentId, bool copy, bool prune);

    static int createCategory(const QString& name, int parentIndex);
    static void refreshAncestors(int index);
    // Forgets every list read so far: they belong to the database that was open when they were read.
    static void forgetSubCategories();
    // The style pixmap an icon number names; 0 for a number that names none.
    static unsigned int iconPixmapNumber(int icon);
    // The style flags an entry is drawn with: Selected, and Active (0x10000) for new content.
    unsigned int paintFlags(bool selected) const;
    // The name as drawn: with "*" in front when the category holds new content.
    QString paintedName() const;
    int itemHeight() const;
    // Paints the entry into its rectangle of the box; remembers where the check box went.
    void paint(QPainter* painter, const QRect& rect, const QListWidget* box, bool selected);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
