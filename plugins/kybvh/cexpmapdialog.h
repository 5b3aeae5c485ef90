#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// The export's options: the figure's bones with the joint name each gets in the file and whether
// its motion is written, named maps, and Second Life compatibility, stored the moment it is ticked.
class CExpMapDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CExpMapDialog(QWidget* parent = nullptr);
    ~CExpMapDialog() override;

    QTreeWidget* exportList() const;
    QCheckBox* secondLifeBox() const;

public slots:
    void loadMapFile();
    void saveMapFile();
    void setNewMap();
    void saveOpts();

private slots:
    void renameTname(QTreeWidgetItem* item, int col);
    void colClickedList1(QTreeWidgetItem* item, int c);

private:
    void fillList();

    QTreeWidget* m_list = nullptr;
    QCheckBox* m_secondLife = nullptr;
    bool m_filling = false;
};
