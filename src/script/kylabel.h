#pragma once

#include "script/kywidget.h"

#include <memory>

class QLabel;

// The scripts' label: a text or a picture, and the buddy that its shortcut gives the focus to.
class KYCORE_EXPORT KyLabel : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ getPixmap WRITE setPixmap)
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(int alignment READ getAlignment WRITE setAlignment)
    Q_PROPERTY(int indent READ getIndent WRITE setIndent)
    Q_PROPERTY(bool scaledContents READ hasScaledContents WRITE setScaledContents)

public:
    explicit KyLabel(KyWidget* parent);
    ~KyLabel() override;

    QPixmap getPixmap() const;
    void setPixmap(const QPixmap& pixmap);
    QString getText() const;
    void setText(const QString& text);
    int getAlignment() const;
    void setAlignment(int alignment);
    int getIndent() const;
    void setIndent(int indent);
    bool hasScaledContents() const;
    void setScaledContents(bool scaled);

public slots:
    void clear();
    // The wrapper last made the buddy; none once the script let it go or the buddy was removed.
    KyWidget* buddy() const;
    void setBuddy(KyWidget* buddy);
    // Removes the buddy.
    void setBuddy();

private:
    QLabel* label() const;

    struct Private;
    std::unique_ptr<Private> d;
};
