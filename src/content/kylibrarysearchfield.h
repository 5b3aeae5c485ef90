/*
 * Declares a search entry that remembers recent texts and reports each search through a signal.
 */
#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLineEdit;
class QMenu;
class QPushButton;

// The text of a content search with the searches made before it, most recent first.
class KYCORE_EXPORT KyLibrarySearchField : public QWidget
{
    Q_OBJECT
public:
    // An eleventh different text pushes out the oldest.
    static constexpr int historyLength = 10;

    explicit KyLibrarySearchField(QWidget* parent);
    ~KyLibrarySearchField() override;

    QString text() const;
    QStringList history() const;
    QLineEdit* lineEdit() const;

signals:
    // Emitted with a text that is never empty, after the history has taken it in; shares its name
    // with the private slot, so connections need qOverload.
    void doSearch(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void popup();
    void itemSelected(int id);
    void doSearch();

private:
    void setIcons();
    void doLayout();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_dropDown = nullptr;
    QPushButton* m_search = nullptr;
    QMenu* m_menu = nullptr;
    // Newest first and without duplicates; menu entries refer to it by index.
    QStringList m_history;
};
