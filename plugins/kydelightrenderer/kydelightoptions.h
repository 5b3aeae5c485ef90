#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class KyAppSettingsMgr;

// The renderer's own options, kept in the settings group "3Delight". Each setter that changes a
// value writes its one key at once and announces the change.
class KyDelightOptions : public QObject
{
    Q_OBJECT
public:
    KyDelightOptions();
    ~KyDelightOptions() override;

    // Reads the stored values again (missing ones take their defaults).
    void load();

    int getBucketOrder() const { return m_bucketOrder; }
    int getBucketSize() const { return m_bucketSize; }
    bool getRenderToRIB() const { return m_renderToRIB; }
    bool getRIBCollectAll() const { return m_ribCollectAll; }
    bool getRIBKeepShadows() const { return m_ribKeepShadows; }
    QString getRIBFilename() const { return m_ribFilename; }
    // The kit's name of the order; "horizontal" for any unknown one.
    QString getBucketOrderName() const;
    static QString bucketOrderName(int order);
    static int bucketOrderFromName(const QString& name);

    void setBucketOrder(int order);
    void setBucketSize(int size);
    void setRenderToRIB(bool onOff);
    void setRIBCollectAll(bool onOff);
    void setRIBKeepShadows(bool onOff);
    void setRIBFilename(const QString& name);

signals:
    void settingsChanged();

private:
    // Runs store on the settings with the group pushed.
    void write(const std::function<void(KyAppSettingsMgr&)>& store);

    int m_bucketOrder = 0;
    int m_bucketSize = 16;
    bool m_renderToRIB = false;
    bool m_ribCollectAll = false;
    bool m_ribKeepShadows = true;
    QString m_ribFilename;
};

// The one options object of the process, made when the library loads.
extern KyDelightOptions* kyDelightOptions;
