#pragma once

#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;

// Picks, names or deletes a stored bone map. It changes nothing but the current map name and,
// through "Delete", the store.
class CPickMapDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CPickMapDialog(bool saveMode, QWidget* parent = nullptr);
    ~CPickMapDialog() override;

    QComboBox* mapList() const;

public slots:
    void makeEditable();
    void newSavedMapName(const QString& string);
    void deleteMap();
    void saveAndExit();
    void showHelp();

private:
    void fillList();

    bool m_saveMode;
    QComboBox* m_maps = nullptr;
};
