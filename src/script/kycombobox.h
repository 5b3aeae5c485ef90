#pragma once

#include "script/kywidget.h"

class QComboBox;

// The scripts' drop-down list of choices; the choices cannot be typed.
class KYCORE_EXPORT KyComboBox : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(int count READ getCount)
    Q_PROPERTY(int currentItem READ getCurrentItem WRITE setCurrentItem)
    Q_PROPERTY(QString currentText READ getCurrentText WRITE setCurrentText)

public:
    explicit KyComboBox(KyWidget* parent);
    ~KyComboBox() override;

    int getCount() const;
    int getCurrentItem() const;
    void setCurrentItem(int index);
    QString getCurrentText() const;
    // Makes current the choice of that text, if there is one.
    void setCurrentText(const QString& text);

public slots:
    // Appends a choice.
    void insertItem(const QString& text);
    void removeItem(int index);
    // A null string for an index that names no choice.
    QString text(int index) const;
    void clear();

signals:
    // A script that connects to a name without a signature hears the form declared last, here the
    // one with the index.
    void activated(const QString& text);
    void highlighted(const QString& text);
    void activated(int index);
    void highlighted(int index);
    void textChanged(const QString& text);

private:
    QComboBox* comboBox() const;
};
