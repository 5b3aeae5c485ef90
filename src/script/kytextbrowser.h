#pragma once

#include "script/kytextedit.h"

class QTextBrowser;

// The scripts' read-only rich-text browser, with links and a history of the documents shown.
class KYCORE_EXPORT KyTextBrowser : public KyTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString source READ getSource WRITE setSource)

public:
    explicit KyTextBrowser(KyWidget* parent);
    ~KyTextBrowser() override;

    QString getSource() const;
    // Loads the document.
    void setSource(const QString& source);

public slots:
    void backward();
    void forward();
    void home();
    void reload();

signals:
    void backwardAvailable(bool available);
    void forwardAvailable(bool available);
    void sourceChanged(const QString& src);
    void highlighted(const QString& link);
    void linkClicked(const QString& link);
    void anchorClicked(const QString& name, const QString& link);

private:
    QTextBrowser* browser() const;
};
