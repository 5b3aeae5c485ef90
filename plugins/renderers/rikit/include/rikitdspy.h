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
