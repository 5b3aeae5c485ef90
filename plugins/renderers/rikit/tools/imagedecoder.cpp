/*
 * Turns the bytes of a TIFF, JPEG, PNG or BMP image into a TexturePicture with its first row at
 * the top. decodeFile reads the whole file into memory and passes it to decode, which picks a
 * decoder by the leading bytes rather than the file's name. Each decoder reads the header, lets
 * shape() hold the claimed size against the input's and set the dimensions, and only then makes
 * room for the pixels. Library errors are caught here and come back as a false result with the
 * reason in error.
 */
#include "imagedecoder.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace rikit {

namespace {

/* ---- TIFF from memory ---- */

struct MemFile
{
    const unsigned char* bytes;
    size_t size;
    // May lie beyond size after a seek; memRead then returns 0 bytes.
    size_t pos;
};

// The error handler gets no pointer to the image being read, so its text travels through this
// variable, one for each thread so that parallel decodes do not mix.
thread_local std::string tiffMessage;

void tiffError(const char*, const char* fmt, va_list ap)
{
    char buf[512];
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    // Keeps the first error only. decodeTiff also takes a non-empty message as a sign of damage.
    if (tiffMessage.empty())
        tiffMessage = buf;
}

tmsize_t memRead(thandle_t h, void* buf, tmsize_t n)
{
    MemFile* m = static_cast<MemFile*>(h);
    // At the end of the data the read comes up short, and libtiff sees that from the count
    // returned.
    const size_t left = m->pos < m->size ? m->size - m->pos : 0;
    const size_t k = std::min(left, size_t(n));
    std::memcpy(buf, m->bytes + m->pos, k);
    m->pos += k;
    return tmsize_t(k);
}

tmsize_t memWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    MemFile* m = static_cast<MemFile*>(h);
    // A backward seek arrives as a huge unsigned offset and works by wrapping round: position 100
    // plus 2^64 - 4 gives 96.
    uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    m->pos = size_t(base + off);
    return m->pos;
}

int memClose(thandle_t)
{
    return 0;
}

toff_t memSize(thandle_t h)
{
    return static_cast<MemFile*>(h)->size;
}

int memMap(thandle_t h, void** base, toff_t* size)
{
    MemFile* m = static_cast<MemFile*>(h);
    *base = const_cast<unsigned char*>(m->bytes);
    *size = m->size;
    return 1;
}

void memUnmap(thandle_t, void*, toff_t) {}

/* ---- JPEG ---- */

struct JpegError
{
    // Has to stay the first member: libjpeg only knows this part, and jpegFail casts its address
    // back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo)
{
    JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    // libjpeg does not expect error_exit to return, so control goes back to the setjmp in
    // decodeJpeg, with the message already formatted.
    std::longjmp(e->jump, 1);
}

// A warning means damaged data (a truncated file is one): the picture is refused.
void jpegMessage(j_common_ptr cinfo, int level)
{
    // Levels of 0 and above are trace messages and are dropped.
    if (level < 0)
        jpegFail(cinfo);
}

/* ---- PNG ---- */

struct PngSource
{
    // One object serves as both libpng's read pointer and its error pointer.
    const unsigned char* bytes;
    size_t size;
    size_t pos;
    char message[256];
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    PngSource* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap.
    if (s->size - s->pos < n)
        png_error(png, "the file ends early");
    std::memcpy(out, s->bytes + s->pos, n);
    s->pos += n;
}

void pngFail(png_structp png, png_const_charp msg)
{
    PngSource* s = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof(s->message), "%s", msg);
    // libpng requires its error handler not to return; this lands at the setjmp in decodePng. A
    // long message is cut to fit first.
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// A chunk announces its own length, and libpng sets aside and clears that much before the bytes
// arrive: a few hundred bytes claiming gigabytes would cost seconds and the memory. The whole file
// is at hand, so a chunk longer than what follows it is refused before libpng sees it.
bool pngChunksFit(const unsigned char* bytes, size_t size)
{
    // Starts after the 8-byte signature. The caller must have checked that size is at least 8, or
    // size - pos would wrap.
    size_t pos = 8;
    while (size - pos >= 8) {
        const uint64_t length = (uint64_t(bytes[pos]) << 24) | (uint64_t(bytes[pos + 1]) << 16) |
                                (uint64_t(bytes[pos + 2]) << 8) | uint64_t(bytes[pos + 3]);
        // The 12 are the chunk's length, type and checksum fields, 4 bytes each. A 13-byte IHDR at
        // 8 therefore ends at 33. The sum is 64-bit, so a length near 2^32 does not wrap.
        if (length + 12 > size - pos)
            return false;
        if (std::memcmp(bytes + pos + 4, "IEND", 4) == 0)
            return true;
        pos += size_t(length) + 12;
    }
    // Data that runs out without an IEND chunk passes here; pngRead reports it when libpng asks
    // for more.
    return true;
}

uint32_t le32(const unsigned char* p)
{
    // Put together byte by byte, so neither the machine's byte order nor the alignment of p
    // matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The value of a channel under a bit mask, scaled to 8 bits.
inline unsigned char maskValue(uint32_t v, uint32_t mask)
{
    // A missing mask has to leave here, as __builtin_ctz is undefined for 0.
    if (!mask)
        return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t m = mask >> shift;
    const uint32_t x = (v & mask) >> shift;
    // Rounds to the nearest value. For mask 0x7c00 and v = 0x4000 the shift is 10, m is 31 and x
    // is 16, giving (4080 + 15) / 31 = 132.
    return m == 255 ? (unsigned char)x : (unsigned char)((x * 255 + m / 2) / m);
}

} // namespace

// Checks the claimed size before anything is allocated for it, and sets out's dimensions only on
// success. The data itself is left to the caller.
bool ImageDecoder::shape(TexturePicture& out, uint64_t width, uint64_t height, uint64_t channels,
                         uint64_t bytesPerChannel, uint64_t fileSize, bool compressed, std::string& error)
{
    if (width < 1 || height < 1) {
        error = "the image has no pixels";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        error = "the image claims more than 65536 pixels on a side";
        return false;
    }
    const uint64_t bytes = width * height * channels * bytesPerChannel;
    // Uncompressed pixels cannot outnumber the file's bytes: 100 x 100 RGB at 8 bits needs at
    // least 30000. Compressed ones may exceed them by the factor kMaxRatio.
    if (bytes > (compressed ? fileSize * kMaxRatio : fileSize)) {
        error = "the image claims more data than the file holds";
        return false;
    }
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    out.channels = uint32_t(channels);
    out.bytesPerChannel = uint32_t(bytesPerChannel);
    return true;
}

bool ImageDecoder::decodeFile(const std::string& path, TexturePicture& out, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open the image: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    // Only a regular file has a size that tells how much there is to read; directories, pipes and
    // devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a readable file";
        return false;
    }
    std::vector<unsigned char> bytes(size_t(st.st_size));
    size_t got = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated. A file
    // that shrank meanwhile ends the loop early and fails the check below.
    while (got < bytes.size()) {
        const ssize_t k = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            break;
        got += size_t(k);
    }
    ::close(fd);
    if (got != bytes.size()) {
        error = "cannot read the image";
        return false;
    }
    return decode(bytes.data(), bytes.size(), out, error);
}

bool ImageDecoder::decode(const unsigned char* b, size_t n, TexturePicture& out, std::string& error)
{
    // Whatever out held before is dropped, even when the decoding fails.
    out = TexturePicture();
    // Each test checks the length before it looks at the bytes, so input too short for any
    // signature falls through to the error at the end. TIFF has two signatures, one for each byte
    // order.
    if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return decodeTiff(b, n, out, error);
    if (n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return decodeJpeg(b, n, out, error);
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng(b, n, out, error);
    if (n >= 2 && b[0] == 'B' && b[1] == 'M')
        return decodeBmp(b, n, out, error);
    error = "not a TIFF, JPEG, PNG or BMP image";
    return false;
}

bool ImageDecoder::decodeTiff(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error)
{
    // These handlers are libtiff's global ones, shared by all threads; every decode sets the same
    // two, and only the message is kept per thread.
    TIFFSetErrorHandler(tiffError);
    TIFFSetWarningHandler(nullptr);
    tiffMessage.clear();
    MemFile mf{bytes, size, 0};
    // The "m" in the mode turns off libtiff's memory mapping, so the bytes come through memRead
    // and memSeek.
    TIFF* tif = TIFFClientOpen("image", "rm", &mf, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap);
    if (!tif) {
        error = "unreadable TIFF: " + tiffMessage;
        return false;
    }
    // Closes the TIFF on every return below. It is declared after mf, so the handle is closed
    // while mf still exists.
    struct Closer
    {
        TIFF* t;
        ~Closer() { TIFFClose(t); }
    } closer{tif};
    uint32_t w = 0, h = 0;
    uint16_t spp = 1, bps = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG,
             format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        error = "TIFF without a photometric interpretation";
        return false;
    }
    // True when the samples can be taken as stored: 8- or 16-bit unsigned, interleaved, top left
    // first, grey with at most one extra channel or RGB with at most one. A 16-bit RGB file keeps
    // its depth, while a palette file takes the 8-bit RGBA route.
    const bool native = (bps == 8 || bps == 16) && planar == PLANARCONFIG_CONTIG && format == SAMPLEFORMAT_UINT &&
                        orientation == ORIENTATION_TOPLEFT && spp >= 1 && spp <= 4 &&
                        ((photometric == PHOTOMETRIC_RGB && spp >= 3) ||
                         ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && spp <= 2));
    const uint32_t channels = native ? spp : 4;
    const uint32_t bpc = native ? bps / 8 : 1;
    if (!shape(out, w, h, channels, bpc, size, compression != COMPRESSION_NONE, error))
        return false;
    const size_t row = out.rowBytes();
    if (!native) {
        // libtiff's conversion reads whole strips or tiles at the file's own depth, up to 64 bits
        // a sample: what one of them claims is checked against the file before libtiff sets
        // room aside for it.
        const uint64_t chunk = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
        if (chunk == 0 || chunk > (compression != COMPRESSION_NONE ? uint64_t(size) * kMaxRatio : uint64_t(size))) {
            error = "the image claims more data than the file holds";
            return false;
        }
        // Palettes, other depths and orientations: libtiff's own conversion to 8-bit RGBA.
        std::vector<uint32_t> rgba(size_t(w) * h);
        if (!TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
            error = "unreadable TIFF: " + tiffMessage;
            return false;
        }
        uint16_t extra = 0;
        uint16_t* kinds = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
        // Without extra samples the converted alpha carries no information, so only three channels
        // are kept.
        const bool alpha = extra > 0;
        // shape() was given 4 channels, so the count has to be corrected before rowBytes() sizes
        // the data.
        out.channels = alpha ? 4 : 3;
        out.data.resize(out.rowBytes() * h);
        unsigned char* d = out.data.data();
        for (size_t i = 0; i < rgba.size(); ++i) {
            *d++ = (unsigned char)TIFFGetR(rgba[i]);
            *d++ = (unsigned char)TIFFGetG(rgba[i]);
            *d++ = (unsigned char)TIFFGetB(rgba[i]);
            if (alpha)
                *d++ = (unsigned char)TIFFGetA(rgba[i]);
        }
        return true;
    }
    out.data.resize(row * h);
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        const tmsize_t tileBytes = TIFFTileSize(tif);
        // The tile copy below computes its positions from tw, th and the texel size, so these must
        // multiply out to exactly the size libtiff gives for a tile.
        if (tw < 1 || th < 1 || tileBytes <= 0 || uint64_t(tw) * th * channels * bpc != uint64_t(tileBytes) ||
            uint64_t(tileBytes) > uint64_t(size) * kMaxRatio) {
            error = "TIFF with impossible tiles";
            return false;
        }
        std::vector<unsigned char> tile(static_cast<size_t>(tileBytes));
        const size_t texel = size_t(channels) * bpc;
        for (uint32_t y = 0; y < h; y += th)
            for (uint32_t x = 0; x < w; x += tw) {
                if (TIFFReadTile(tif, tile.data(), x, y, 0, 0) < 0) {
                    error = "unreadable TIFF tile: " + tiffMessage;
                    return false;
                }
                // TIFF stores edge tiles at full size, so only the part inside the image is
                // copied. With w = 100 and tiles 64 wide, the second tile gives 36 columns.
                const uint32_t cw = std::min(tw, w - x), ch = std::min(th, h - y);
                for (uint32_t r = 0; r < ch; ++r)
                    std::memcpy(out.data.data() + size_t(y + r) * row + size_t(x) * texel,
                                tile.data() + size_t(r) * tw * texel, size_t(cw) * texel);
            }
    } else {
        uint32_t rowsPerStrip = h;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // The tag may be absent or far larger than the image, which means a single strip; 0 is
        // raised to 1 so that each strip moves y on.
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, h);
        const uint32_t strips = TIFFNumberOfStrips(tif);
        for (uint32_t s = 0; s < strips; ++s) {
            const uint32_t y = s * rowsPerStrip;
            // A file can list more strips than its rows need; the surplus would land beyond the
            // end of out.data.
            if (y >= h)
                break;
            const uint32_t rows = std::min(rowsPerStrip, h - y);
            // The byte limit keeps libtiff inside the rows that remain, also for a shorter last
            // strip.
            if (TIFFReadEncodedStrip(tif, s, out.data.data() + size_t(y) * row, tmsize_t(size_t(rows) * row)) < 0) {
                error = "unreadable TIFF strip: " + tiffMessage;
                return false;
            }
        }
    }
    // libtiff can report an error and still return success, so any message refuses the picture.
    if (!tiffMessage.empty()) {
        error = "damaged TIFF: " + tiffMessage;
        return false;
    }
    if (photometric == PHOTOMETRIC_MINISWHITE) {
        // Only the grey channel is inverted; an alpha channel keeps its meaning.
        const size_t texels = size_t(w) * h;
        // In these files 0 is white, so each grey value is mirrored: 0 becomes 255, or 65535 at 16
        // bits.
        if (bpc == 1) {
            for (size_t i = 0; i < texels; ++i)
                out.data[i * channels] = (unsigned char)(255 - out.data[i * channels]);
        } else {
            uint16_t* p = reinterpret_cast<uint16_t*>(out.data.data());
            for (size_t i = 0; i < texels; ++i)
                p[i * channels] = uint16_t(65535 - p[i * channels]);
        }
    }
    return true;
}

bool ImageDecoder::decodeJpeg(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
    // A libjpeg call below that fails comes back here through jpegFail, with err.message filled
    // in. Resetting out also frees pixels already decoded.
    if (setjmp(err.jump)) {
        error = std::string("unreadable JPEG: ") + err.message;
        jpeg_destroy_decompress(&cinfo);
        out = TexturePicture();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg turns YCbCr into RGB by itself, but has no conversion from CMYK to RGB, so such
    // files are refused.
    if (cinfo.num_components == 1) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else if (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) {
        cinfo.out_color_space = JCS_RGB;
    } else {
        error = "JPEG in a colour space other than grey or RGB";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!shape(out, cinfo.image_width, cinfo.image_height, cinfo.num_components == 1 ? 1 : 3, 1, size, true, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // Taken again from the output fields, which libjpeg settles on starting, because they
    // determine how many bytes each scanline writes.
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.channels = uint32_t(cinfo.output_components);
    out.bytesPerChannel = 1;
    const size_t row = out.rowBytes();
    out.data.resize(row * out.height);
    // libjpeg advances output_scanline itself with each row read.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = out.data.data() + size_t(cinfo.output_scanline) * row;
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool ImageDecoder::decodePng(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error)
{
    PngSource src{bytes, size, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngFail, pngWarn);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Declared before the setjmp, so that it is still there after a jump back.
    std::vector<png_bytep> rows;
    // Errors raised by libpng, or by the png_error call below, arrive here and share this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        error = std::string("unreadable PNG: ") + src.message;
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        out = TexturePicture();
        return false;
    }
    // The size test comes first because pngChunksFit relies on it.
    if (size < 8 || !pngChunksFit(bytes, size))
        png_error(png, "the file ends early");
    png_set_read_fn(png, &src, pngRead);
    // The decoded size is checked here, not by libpng's own limits.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_set_expand(png); // palettes to RGB, grey below 8 bits to 8, tRNS to alpha
    const int depth = png_get_bit_depth(png, info);
    // PNG stores 16-bit samples high byte first; the swap puts them in a little-endian machine's
    // order.
    if (depth == 16)
        png_set_swap(png);
    // Lets png_read_image run all passes of an interlaced picture.
    png_set_interlace_handling(png);
    // Has to come before the queries below, which must see the expanded layout: a palette image
    // with transparency goes from one channel to four.
    png_read_update_info(png, info);
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const uint32_t channels = png_get_channels(png, info);
    const uint32_t bpc = png_get_bit_depth(png, info) == 16 ? 2 : 1;
    if (channels < 1 || channels > 4 || !shape(out, w, h, channels, bpc, size, true, error)) {
        // An impossible channel count skips shape(), which would otherwise have given the reason.
        if (error.empty())
            error = "PNG with an impossible channel count";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const size_t row = out.rowBytes();
    // libpng writes this many bytes through each row pointer, so a larger row would run into the
    // next one or past the end.
    if (png_get_rowbytes(png, info) != row) {
        error = "PNG rows of an unexpected size";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.data.resize(row * h);
    rows.resize(h);
    // The rows point straight into out.data, which must not be resized until the image has been
    // read.
    for (uint32_t y = 0; y < h; ++y)
        rows[y] = out.data.data() + size_t(y) * row;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels as well, so damage there that libpng treats as an error
    // refuses the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool ImageDecoder::decodeBmp(const unsigned char* b, size_t size, TexturePicture& out, std::string& error)
{
    // 14 bytes of file header and 40 of picture header; the fixed offsets read below all lie
    // within them.
    if (size < 54) {
        error = "BMP shorter than its headers";
        return false;
    }
    const uint32_t dataOffset = le32(b + 10);
    const uint32_t dib = le32(b + 14);
    // Added in 64 bits, so a header size near 2^32 cannot wrap and pass.
    if (dib < 40 || 14 + uint64_t(dib) > size) {
        error = "BMP with an unsupported header";
        return false;
    }
    const int32_t w = int32_t(le32(b + 18));
    const int32_t hs = int32_t(le32(b + 22));
    const uint16_t planes = le16(b + 26), bpp = le16(b + 28);
    const uint32_t compression = le32(b + 30);
    // Compression 3 means that colour masks are given; it is accepted for 32-bit pixels only.
    if (planes != 1 || (bpp != 24 && bpp != 32) || !(compression == 0 || (compression == 3 && bpp == 32))) {
        error = "BMP other than uncompressed 24- or 32-bit";
        return false;
    }
    // A negative height marks rows stored from the top. INT32_MIN is refused because its negation
    // does not fit in 32 bits.
    if (w <= 0 || hs == 0 || hs == INT32_MIN) {
        error = "the image has no pixels";
        return false;
    }
    const bool topDown = hs < 0;
    const uint32_t h = uint32_t(topDown ? -hs : hs);
    // The masks for plain 32-bit pixels, stored as blue, green, red and an unused byte.
    uint32_t rmask = 0x00ff0000, gmask = 0x0000ff00, bmask = 0x000000ff, amask = 0;
    if (compression == 3) {
        if (size < 54 + 12) {
            error = "BMP without its colour masks";
            return false;
        }
        rmask = le32(b + 54);
        gmask = le32(b + 58);
        bmask = le32(b + 62);
        // Only a header of 56 bytes or more includes an alpha mask; the check of dib above then
        // puts bytes 66 to 69 inside the data.
        if (dib >= 56)
            amask = le32(b + 66);
    }
    const uint32_t channels = amask ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored
    // in 16.
    const uint64_t stride = (uint64_t(w) * bpp / 8 + 3) & ~uint64_t(3);
    // The offset is tested first, so that size - dataOffset cannot wrap.
    if (dataOffset > size || stride * h > size - dataOffset) {
        error = "the image claims more data than the file holds";
        return false;
    }
    if (!shape(out, uint64_t(w), h, channels, 1, size, false, error))
        return false;
    const size_t row = out.rowBytes();
    out.data.resize(row * h);
    for (uint32_t y = 0; y < h; ++y) {
        // Unless the file is top-down its last row comes first: with h = 4, output row 0 is read
        // from stored row 3. Starting afresh for each row also skips the padding.
        const unsigned char* src = b + dataOffset + (topDown ? y : h - 1 - y) * stride;
        unsigned char* d = out.data.data() + size_t(y) * row;
        if (bpp == 24) {
            for (int32_t x = 0; x < w; ++x, src += 3) {
                *d++ = src[2];
                *d++ = src[1];
                *d++ = src[0];
            }
        } else {
            for (int32_t x = 0; x < w; ++x, src += 4) {
                // Each 32-bit pixel is split by the masks, so any channel order comes out as red,
                // green, blue and, if there is a mask for it, alpha.
                const uint32_t v = le32(src);
                *d++ = maskValue(v, rmask);
                *d++ = maskValue(v, gmask);
                *d++ = maskValue(v, bmask);
                if (amask)
                    *d++ = maskValue(v, amask);
            }
        }
    }
    return true;
}

} // namespace rikit
