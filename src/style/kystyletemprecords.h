#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

// The records a style source is read into before it is written as a compiled file. They hold
// names resolved to numbers and colours still as expressions; the compiled file's reader
// evaluates those. Kept together because they are plain data of one reader and its writer, read
// through accessors that warn about an index out of range and answer a neutral value.

// One draw operation of a draw list. Styles and cap, join and position hold the toolkit's values
// (brush and pen styles, 0x10 for a square cap, 0x40 for a bevel join); the writer turns them into
// the file's byte codes.
struct KyStyleDrawTemp
{
    enum Type { Fill = 0, Border = 1, VLine = 2, HLine = 3, Pixmap = 4, TiledPixmap = 5, ExtendedPixmap = 6 };

    int type = Fill;
    int leftMargin = 0;
    int topMargin = 0;
    int rightMargin = 0;
    int bottomMargin = 0;
    int width = 1;
    QString color;
    int style = 1;
    int capStyle = 0x10;
    int joinStyle = 0x00;
    int position = 0;
    int pixmapIndex = -1;
};

// A list of operations chosen by a style-flag word.
class KYCORE_EXPORT KyStylePrimitiveDrawListTemp
{
public:
    explicit KyStylePrimitiveDrawListTemp(unsigned int flags = 0) : m_flags(flags) {}
    unsigned int getFlags() const { return m_flags; }
    int getNumOperations() const { return int(m_operations.size()); }
    KyStyleDrawTemp getOperation(int index) const;
    void addOperation(const KyStyleDrawTemp& operation) { m_operations.append(operation); }

private:
    unsigned int m_flags;
    QList<KyStyleDrawTemp> m_operations;
};

class KYCORE_EXPORT KyStylePrimitiveTemp
{
public:
    int getNumDrawLists() const { return int(m_lists.size()); }
    KyStylePrimitiveDrawListTemp getDrawList(int index) const;
    void addDrawList(const KyStylePrimitiveDrawListTemp& list) { m_lists.append(list); }
    // The list appended last, which the reader fills operation by operation.
    KyStylePrimitiveDrawListTemp* lastDrawList() { return m_lists.isEmpty() ? nullptr : &m_lists.last(); }

private:
    QList<KyStylePrimitiveDrawListTemp> m_lists;
};

// A colour blend of a layer: method 0 RGBMult, 1 RGBMid.
struct KyPixelOpTemp
{
    enum Type { Blend = 1 };
    int type = Blend;
    int method = 0;
    QString color;
};

// A layer of a pixmap resource: its image as loaded, the crop the writer applies (each value -1
// when the source gave none) and its pixel operations.
struct KYCORE_EXPORT KyPixmapLayerTemp
{
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
    QImage image;
    QList<KyPixelOpTemp> pixelOps;

    // The image as cut by the crop; null when the crop leaves nothing.
    QImage croppedImage() const;
};

// A pixmap resource: shared data, so copies handed to the writer cost nothing.
class KYCORE_EXPORT KyPixmapTemp
{
public:
    explicit KyPixmapTemp(const QString& id = QString());
    QString getId() const;
    int getNumLayers() const;
    KyPixmapLayerTemp getLayer(int index) const;
    void addLayer(const KyPixmapLayerTemp& layer);
    int getNumPixelOps(int layer) const;
    KyPixelOpTemp getPixelOp(int layer, int index) const;

private:
    struct KyPixmapTempData;
    std::shared_ptr<KyPixmapTempData> d;
};

class KYCORE_EXPORT KyStylePixmapTemp
{
public:
    int getNumPixmaps() const { return int(m_indexes.size()); }
    int getPixmapIdx(int index) const;
    unsigned int getFlags(int index) const;
    void addPixmap(int pixmapIndex, unsigned int flags);

private:
    QList<int> m_indexes;
    QList<unsigned int> m_flags;
};

// The entries of a text style; sizes and weight are bytes as the compiled file holds them.
class KYCORE_EXPORT KyTextStyleTemp
{
public:
    int getNumStyles() const { return int(m_flags.size()); }
    unsigned int getFlags(int index) const;
    QString getColor(int index) const;
    QString getFont(int index) const;
    unsigned char getPointSize(int index) const;
    unsigned char getPixelSize(int index) const;
    unsigned char getWeight(int index) const;
    bool isItalic(int index) const;
    void addStyle(unsigned int flags, const QString& color, const QString& font, unsigned char pointSize,
                  unsigned char pixelSize, unsigned char weight, bool italic);

private:
    QList<unsigned int> m_flags;
    QList<QString> m_colors;
    QList<QString> m_fonts;
    QList<unsigned char> m_pointSizes;
    QList<unsigned char> m_pixelSizes;
    QList<unsigned char> m_weights;
    QList<bool> m_italics;
};

struct KyUserColor
{
    QString name;
    QString description;
    QString defaultValue;
};

struct KyStyleColor
{
    QString name;
    QString value;
};

struct KyActionIconTemp
{
    QString action;
    QList<int> pixmapIndexes;
    QList<unsigned int> states;
};
