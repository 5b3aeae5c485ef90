#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfilter.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

// The named filters that the managers build for the main window's file dialogs; scripts build
// them for the script file dialogs through the slots. Extensions go to the last filter made.
class KYCORE_EXPORT KyFileFilter : public QObject
{
    Q_OBJECT
public:
    KyFileFilter();
    KyFileFilter(const QString& description, const QString& extension);
    KyFileFilter(const QString& description, const QStringList& extensions);
    ~KyFileFilter() override;

public slots:
    void newFilter(const QString& description);
    void addExtension(const QString& extension);
    void addExtensions(const QStringList& extensions);
    void setDefaultFilter(int index);
    // One filter of one extension for each of count writers, whose extension and description
    // info gives; the one described as defaultDescription becomes the default.
    void addWriterFilters(int count, const std::function<void(int, QString&, QString&)>& info,
                          const QString& defaultDescription);
    int getNumFilters() const;
    // -1 until a default is set.
    int getDefaultFilter() const;
    QString getFilterDescription(int index) const;
    // Throws "Index out of range in KyFileFilter::getExtensions()" for a bad index.
    const QStringList& getExtensions(int index) const;

private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
