#pragma once

#include "base/kytime.h"
#include "fileio/kyexporter.h"

#include <QtCore/QByteArray>

#include <memory>

class KyNode;

// Writes one figure's motion as a BVH file: the hierarchy of the bones the export dialog keeps,
// with offsets from the joint origins, and one line per frame of the animation range holding the
// top bone's position and every bone's rotation.
class CBvhOut : public KyExporter
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CBvhOut(QObject* parent = nullptr);
    ~CBvhOut() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;
    QString getDescription() const override;
    bool isFileExporter() const override;

    // The steps of an export, on the shared bone records, for the exporter and its tests.
    void computeFrameCount();
    void writeHierarchy(QByteArray& out);
    void writeMotion(QByteArray& out);
    void writeReferenceFrame(QByteArray& out);
    static QByteArray indent(int n);
    static QByteArray offsetLine(const KyNode* node, bool useEndPoints);

    int frameCount() const;
    float frameTime() const;

protected:
    unsigned int write(const QString& filename, const KyFileIOSettings& options) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
