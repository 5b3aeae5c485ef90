/* The bitmap display driver: hands every pixel rectangle the renderer kit delivers to a callback
 * of the host program. The host names the callback and a pointer of its own as the display
 * parameters "function" and "userdata"; the driver keeps one record per opened image and no
 * other state, so several images may be open at once. It uses the standard C library only. */
#include <rikitdspy.h>

#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define KY_BITMAP_EXPORT __attribute__((visibility("default")))

typedef bool (*KyBucketCallback)(int xmin, int ymin, int width, int height, const unsigned char* data,
                                 void* userdata);

typedef struct
{
    int width;
    int height;
    float aspectRatio;
    KyBucketCallback callback;
    void* userdata;
} KyBitmapImage;

/* The pointer stored where the first parameter of that name points; null when there is none. */
static void* kyFindPointer(const char* name, int count, const UserParameter* params)
{
    if (!params)
        return NULL;
    for (int i = 0; i < count; ++i) {
        if (params[i].name && strcmp(params[i].name, name) == 0) {
            void* pointer = NULL;
            if (params[i].value)
                memcpy(&pointer, params[i].value, sizeof(pointer));
            return pointer;
        }
    }
    return NULL;
}

KY_BITMAP_EXPORT PtDspyError DspyImageOpen(PtDspyImageHandle* out, const char* driverName, const char* fileName,
                                           int width, int height, int paramCount, const UserParameter* params,
                                           int formatCount, PtDspyDevFormat* formats, PtFlagStuff* flagStuff)
{
    (void)driverName;
    (void)fileName;
    (void)formatCount;
    (void)formats;
    (void)flagStuff;
    if (!out)
        return PkDspyErrorBadParams;
    KyBitmapImage* image = (KyBitmapImage*)malloc(sizeof(KyBitmapImage));
    if (!image)
        return PkDspyErrorNoMemory;
    image->width = width > 0 ? width : 512;
    image->height = height > 0 ? height : 384;
    image->aspectRatio = 1.0f;
    void* function = kyFindPointer("function", paramCount, params);
    /* A data pointer carries the function's address: the host hands it over as a pointer parameter. */
    memcpy(&image->callback, &function, sizeof(image->callback));
    image->userdata = kyFindPointer("userdata", paramCount, params);
    *out = image;
    return PkDspyErrorNone;
}

KY_BITMAP_EXPORT PtDspyError DspyImageQuery(PtDspyImageHandle handle, PtDspyQueryType queryType, int dataLength,
                                            void* data)
{
    (void)dataLength;
    if (!data)
        return PkDspyErrorBadParams;
    const KyBitmapImage* image = (const KyBitmapImage*)handle;
    switch ((int)queryType) {
    case 0: {
        const uint32_t width = image ? (uint32_t)image->width : 512u;
        const uint32_t height = image ? (uint32_t)image->height : 384u;
        const float aspect = image ? image->aspectRatio : 1.0f;
        unsigned char* bytes = (unsigned char*)data;
        memcpy(bytes, &width, 4);
        memcpy(bytes + 4, &height, 4);
        memcpy(bytes + 8, &aspect, 4);
        return PkDspyErrorNone;
    }
    case 4:
        *(unsigned char*)data = 1;
        return PkDspyErrorNone;
    default:
        return PkDspyErrorUnsupported;
    }
}

KY_BITMAP_EXPORT PtDspyError DspyImageData(PtDspyImageHandle handle, int xmin, int xmaxPlusOne, int ymin,
                                           int ymaxPlusOne, int entrySize, const unsigned char* data)
{
    (void)entrySize;
    const KyBitmapImage* image = (const KyBitmapImage*)handle;
    if (!image || !data)
        return PkDspyErrorBadParams;
    if (!image->callback)
        return PkDspyErrorNoResource;
    if (image->callback(xmin, ymin, xmaxPlusOne - xmin, ymaxPlusOne - ymin, data, image->userdata))
        return PkDspyErrorNone;
    return PkDspyErrorUndefined;
}

KY_BITMAP_EXPORT PtDspyError DspyImageClose(PtDspyImageHandle handle)
{
    if (!handle)
        return PkDspyErrorBadParams;
    free(handle);
    return PkDspyErrorNone;
}
