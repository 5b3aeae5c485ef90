#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtWidgets/QWidget>

#include <memory>

class KyProperty;

// The abstract base of every property editor: the properties it edits (one editor may edit the
// like-named properties of several items at once; the first stands for all of them), its
// control-only and selected states, and the reset gesture (Alt + left click), one undo step for
// all its properties. A click of another button goes on to the parent, where panes offer their
// menus; a double click opens the editor's settings.
class KYCORE_EXPORT KyPropertyWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyPropertyWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPropertyWgt() override;

    // 0x60 for a null property, 0x50 for one already held, else 0.
    virtual unsigned int addProperty(KyProperty* prop);
    virtual void removeAllProperties();
    // Every property drops its keys, in list order.
    virtual void resetProperties();
    virtual void showControlOnly(bool onOff);
    virtual void setSelected(bool onOff);
    virtual bool doOptionsDialog() = 0;
    virtual void setLevel(int level) = 0;
    virtual bool isShowingControlOnly() const;
    virtual bool isSelected() const;

    int getNumProperties() const;
    int getNumTotalProperties() const;
    KyProperty* getFirstProperty() const;
    QListIterator<KyProperty*> getProperties() const;

signals:
    void selectionStateChanged(bool onOff);

protected:
    // The style's property panel over the editor, with the pointer-over and selected looks;
    // nothing while only the control shows.
    void paintPanel();
    // Hidden on purpose, not merely not shown yet: such an editor catches up when it is shown.
    bool isExplicitlyHidden() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void removeDeletedProperty(QObject* object);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
