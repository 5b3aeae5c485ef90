#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyContentFile;
class KyFileIconView;
class QDateTime;
class QListWidgetItem;
class QTextBrowser;

// The delayed description of the file under the mouse in the file view: its name, the author
// record of a native file, its type and version, its dates and its size. Everything taken from
// the file is shown as plain text; only web and mail addresses become links, and the window
// follows none itself.
class KYCORE_EXPORT KyFileIconToolTip : public QWidget
{
    Q_OBJECT

public:
    explicit KyFileIconToolTip(KyFileIconView* view);
    ~KyFileIconToolTip() override;

    // Builds the text for the file of a library file entry; shows nothing.
    void setItem(QListWidgetItem* item);
    QString text() const;
    QTextBrowser* browser() const;

    static QString tooltipText(KyContentFile* file);
    // The size row's value: bytes, Kb, Mb or Gb.
    static QString sizeText(qint64 size);
    // A version word as its four bytes from the most significant down: "1.2.3.4".
    static QString versionText(unsigned int version);
    // A date as the descriptions of files show it: "Monday, January 5 2026 3:04 pm".
    static QString dateText(const QDateTime& time);
    // An author's mail address as a mail link whose text is the address shown as plain text.
    static QString emailLink(const QString& email);
    // An author's web address as a link when it is an http or https address, else as plain text:
    // no other kind of address is followed from a file's description.
    static QString webLink(const QString& address);
    // Where a window of the size goes for the cursor: 10 pixels below and right of it, moved back
    // inside the available area so that it ends one pixel inside its edges.
    static QPoint placement(const QPoint& cursor, const QSize& size, const QRect& available);

public slots:
    void displayTooltip();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
