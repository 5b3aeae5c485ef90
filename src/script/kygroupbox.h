#pragma once

#include "script/kywidget.h"

class KyGroupBoxFrame;

// The scripts' group box: a titled frame, optionally with a check box in its title, whose own
// grid lays out the widgets made in it once it has columns. Orientation 0 is horizontal (the
// columns run across), 1 vertical.
class KYCORE_EXPORT KyGroupBox : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ getTitle WRITE setTitle)
    Q_PROPERTY(int alignment READ getAlignment WRITE setAlignment)
    Q_PROPERTY(int columns READ getColumns WRITE setColumns)
    Q_PROPERTY(int orientation READ getOrientation WRITE setOrientation)
    Q_PROPERTY(int insideMargin READ getInsideMargin WRITE setInsideMargin)
    Q_PROPERTY(int insideSpacing READ getInsideSpacing WRITE setInsideSpacing)
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)

public:
    explicit KyGroupBox(KyWidget* parent);
    ~KyGroupBox() override;

    QString getTitle() const;
    void setTitle(const QString& title);
    int getAlignment() const;
    void setAlignment(int alignment);
    int getColumns() const;
    void setColumns(int columns);
    int getOrientation() const;
    void setOrientation(int orientation);
    int getInsideMargin() const;
    void setInsideMargin(int margin);
    int getInsideSpacing() const;
    void setInsideSpacing(int spacing);
    bool isFlat() const;
    void setFlat(bool flat);
    bool isCheckable() const;
    void setCheckable(bool checkable);
    bool isChecked() const;
    void setChecked(bool checked);

public slots:
    void addSpace(int space);

signals:
    void toggled(bool onOff);

protected:
    explicit KyGroupBox(KyGroupBoxFrame* frame);
    // The frame, with the children made so far taken in; null once it is gone.
    KyGroupBoxFrame* frame() const;
};
