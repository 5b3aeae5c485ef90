#pragma once
// The display-driver interface: a driver is a shared library that exports DspyImageOpen,
// DspyImageQuery, DspyImageData and DspyImageClose by their plain names. rikit loads it by path
// and calls it from its render threads.

#ifdef __cplusplus
extern "C" {
#endif

typedef void* PtDspyImageHandle;

typedef enum {
    PkDspyErrorNone = 0,
    PkDspyErrorNoMemory = 1,
    PkDspyErrorUnsupported = 2,
    PkDspyErrorBadParams = 3,
    PkDspyErrorNoResource = 4,
    PkDspyErrorUndefined = 5,
    PkDspyErrorStop = 6
} PtDspyError;

/* Channel value types of a format record. */
#define PkDspyNone 0
#define PkDspyFloat32 1
#define PkDspyUnsigned32 2
#define PkDspySigned32 3
#define PkDspyUnsigned16 4
#define PkDspySigned16 5
#define PkDspyUnsigned8 6
#define PkDspySigned8 7

typedef struct {
    char* name;
    unsigned type;
} PtDspyDevFormat;

typedef struct {
    const char* name;
    char vtype; /* 'f' float, 'i' integer, 's' string, 'p' pointer */
    char vcount;
    const void* value;
    int nbytes;
} UserParameter;

#define PkDspyFlagsWantsScanLineOrder 1
#define PkDspyFlagsWantsEmptyBuckets 2
#define PkDspyFlagsWantsNullEmptyBuckets 4

typedef struct {
    int flags;
} PtFlagStuff;

typedef enum {
    PkSizeQuery = 0,
    PkOverwriteQuery = 1
} PtDspyQueryType;

typedef struct {
    unsigned width;
    unsigned height;
    float aspectRatio;
} PtDspySizeInfo;

/* rikit's deep data, for deep-shadow drivers such as "dsm". After opening an image rikit asks
 * DspyImageQuery(image, PkRikitDeepQuery, sizeof(int), &answer) with answer 0; a driver that
 * sets it to 1 (and answers PkDspyErrorNone) receives every bucket as deep data instead of
 * quantized pixels: DspyImageData with entrysize 0 and data pointing to a RikitDeepBucket. Other
 * drivers never see deep data.
 * Every driver, deep or not, is given the display parameters "Nl" (world to camera) and "NP"
 * (world to the screen window's unit square: x right and y down from 0 to 1, after the divide by
 * the fourth coordinate), 16 floats each, rows first, points as row vectors (p' = p M). */
#define PkRikitDeepQuery 0x524b

/* One step of a pixel's transmittance function: from depth on (camera-space z of the light's
 * camera), the light passes with these fractions until the next step. Steps are in increasing
 * depth; the transmittance before the first step is 1; an opaque surface ends with 0. */
typedef struct {
    float depth;
    float transmittance[3];
} RikitDeepNode;

/* A bucket's deep data: pixel p (rows first within the bucket) has the nodes from
 * nodes[offsets[p]] to nodes[offsets[p + 1] - 1]. */
typedef struct {
    int width, height;
    const int* offsets; /* width * height + 1 entries */
    const RikitDeepNode* nodes;
} RikitDeepBucket;

typedef PtDspyError (*PtDspyOpenFuncPtr)(PtDspyImageHandle* image, const char* drivername, const char* filename,
                                         int width, int height, int paramCount, const UserParameter* parameters,
                                         int formatCount, PtDspyDevFormat* format, PtFlagStuff* flagstuff);
typedef PtDspyError (*PtDspyQueryFuncPtr)(PtDspyImageHandle image, PtDspyQueryType type, int datalen, void* data);
typedef PtDspyError (*PtDspyDataFuncPtr)(PtDspyImageHandle image, int xmin, int xmax_plusone, int ymin,
                                         int ymax_plusone, int entrysize, const unsigned char* data);
typedef PtDspyError (*PtDspyCloseFuncPtr)(PtDspyImageHandle image);

#ifdef __cplusplus
}
#endif
