#pragma once

#include <QtWidgets/QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The import's options: the file's joints beside the figure's bones, the mapping between them,
// which branches are imported, and how the scene's range and rate and the figure's movement are
// treated. Every option is stored the moment it is clicked.
class CImpMapDialog : public QDialog
{
    Q_OBJECT
public:
    // armsAlongX: the axis the file figure's arms lie along, shown after the file name.
    explicit CImpMapDialog(bool armsAlongX, QWidget* parent = nullptr);
    ~CImpMapDialog() override;

    QTreeWidget* fileList() const;
    QTreeWidget* figureList() const;
    QAbstractButton* optionButton(int id) const;
    QPushButton* detailsButton() const;
    bool detailsShown() const;

public slots:
    void saveAnimOpts(int id);
    void enterWhatsThisMode();
    void toggleOptions();
    void loadMapFile();
    void saveMapFile();

private slots:
    void clickedList1(QTreeWidgetItem* item);
    void newSelList1(QTreeWidgetItem* item);
    void newSelList2(QTreeWidgetItem* item);

private:
    void readOptions();
    void fillLists();
    void showDetails(bool shown);

    struct Private;
    Private* d;
};
