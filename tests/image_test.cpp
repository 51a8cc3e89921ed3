/*
 * Writes small PNG and JPEG pictures into a temporary folder, loads them through image_Load and
 * checks the status, the sizes, the pixels and the exact text of the error log. A picture that
 * loads hands over an RGBA buffer which the test frees; one that fails hands over none and puts
 * the game into its quit state. Log path, texture limit, game state and allocator are globals, so
 * the fixture sets them up and restores them, and a test that loads repeatedly resets the log and
 * the state between loads. The last test compares loads decoded ahead with the same loads made
 * alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <jpeglib.h>
#include <jerror.h>
#include <lodepng.h>

#include "graphics/image.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// Fixture pictures: pixel (x, y) gets a colour that differs in every
// coordinate, so a wrong source pixel in a shrink shows.
std::vector<uint8_t> Pattern(int w, int h)
{
    std::vector<uint8_t> p((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t *px = &p[((size_t)y * w + x) * 4];
            // The factors 7 and 13 are odd, so red repeats only after 256 columns and green only
            // after 256 rows. Within that size no two pixels are alike.
            px[0] = (uint8_t)(x * 7 + 1);
            px[1] = (uint8_t)(y * 13 + 2);
            px[2] = (uint8_t)(x + y);
            // Alpha varies too, so a loader that dropped it or multiplied it into the colours
            // would be noticed.
            px[3] = (uint8_t)(255 - x);
        }
    return p;
}

// A failed ASSERT leaves only this helper and the calling test runs on, so the load that follows
// may fail as well.
void WritePng(const std::string &path, int w, int h, const std::vector<uint8_t> &rgba)
{
    ASSERT_EQ(lodepng_encode32_file(path.c_str(), rgba.data(), (unsigned)w, (unsigned)h), 0u);
}

// Left as they are, these values give a baseline, Huffman-coded colour file, the kind the loader
// accepts. Each refused kind changes one field.
struct JpegOptions {
    int components = 3;                    // 1 grey, 3 colour, 4 CMYK
    J_COLOR_SPACE fileSpace = JCS_UNKNOWN; // JCS_UNKNOWN: the library's default for the input
    bool progressive = false;
    bool arithmetic = false;
    int quality = 95;
};

// Encodes w x h pixels of one colour (grey uses the red value) as a JPEG.
std::string EncodeJpeg(int w, int h, const uint8_t colour[4], const JpegOptions &o)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // With out null the library allocates the buffer itself and grows it as needed. It belongs to
    // the caller, who frees it once the bytes are copied; outSize is final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = o.components;
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 4 ? JCS_CMYK : JCS_RGB;
    // Reads the input colour space set above and overwrites the other parameters, so colour space,
    // quality, progression and arithmetic coding must all be chosen after it.
    jpeg_set_defaults(&c);
    if (o.fileSpace != JCS_UNKNOWN) jpeg_set_colorspace(&c, o.fileSpace);
    jpeg_set_quality(&c, o.quality, TRUE);
    // The scan script is built from the components of the file's colour space, so this has to
    // follow jpeg_set_colorspace.
    if (o.progressive) jpeg_simple_progression(&c);
    c.arith_code = o.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row((size_t)w * o.components);
    for (int x = 0; x < w; x++) memcpy(&row[(size_t)x * o.components], colour, (size_t)o.components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes((const char *)out, outSize);
    free(out);
    return bytes;
}

// The fourth value is read only for four-component pictures, and a grey one uses just the 200.
const uint8_t kInk[4] = { 200, 40, 90, 0 };

// What one image_Load call gave back. The pixels belong to the test, which releases them with
// free; after a failure the pointer is null.
struct Loaded {
    int32_t status;
    uint8_t *pixels;
    int32_t width, height, uploadWidth, uploadHeight;
};

Loaded Load(const std::string &path)
{
    Loaded l{};
    l.status = image_Load(path.c_str(), &l.pixels, &l.width, &l.height, &l.uploadWidth, &l.uploadHeight);
    return l;
}

// Sends the error log into a temporary folder and sets the globals the loader reads. logFilePath
// points into logPath, so TearDown aims it at the literal name again before the string is
// destroyed.
class ImageTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        MAX_TEXTURE_SIZE = 4096;
        gameState = GAME_STATE_FRONT_END;
        SDL_ClearError();
    }
    void TearDown() override
    {
        MAX_TEXTURE_SIZE = 4096;
        gameState = GAME_STATE_FRONT_END;
        // The failed-allocation test leaves its own allocator in place, and later tests would fail
        // on it.
        imageAlloc = ::malloc;
        logFilePath = "errorLog.txt";
    }
    std::string Path(const char *name) { return dir.path + "/" + name; }
    std::string Log() { return ReadFileText(logPath); }
    // A picture that cannot be loaded is fatal: no buffer is handed over and the game is told to
    // quit.
    void ExpectFailed(const Loaded &l)
    {
        EXPECT_EQ(l.pixels, nullptr);
        EXPECT_EQ(gameState, quitState);
    }
};

// JPEG is lossy, so the colours may be off by 6. It stores no alpha, so the loader must supply
// exactly 255.
void ExpectNear(const uint8_t *px, int r, int g, int b)
{
    EXPECT_NEAR(px[0], r, 6);
    EXPECT_NEAR(px[1], g, 6);
    EXPECT_NEAR(px[2], b, 6);
    EXPECT_EQ(px[3], 255);
}

TEST_F(ImageTest, PngDecodesToRgbaRowsTopFirst)
{
    std::vector<uint8_t> src = Pattern(5, 3);
    WritePng(Path("a.png"), 5, 3, src);
    Loaded l = Load(Path("a.png"));
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.width, 5);
    EXPECT_EQ(l.height, 3);
    EXPECT_EQ(l.uploadWidth, 5);
    EXPECT_EQ(l.uploadHeight, 3);
    EXPECT_EQ(memcmp(l.pixels, src.data(), src.size()), 0);
    free(l.pixels);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    // A good load writes nothing, so the log file is not even created.
    EXPECT_FALSE(FileExists(logPath));
}

TEST_F(ImageTest, JpegColourGreyAndClippedEdgeBlocks)
{
    struct Case {
        const char *name;
        int w, h, components;
        int r, g, b;
    };
    // 13 x 7 is no multiple of the 16 x 16 blocks of a 4:2:0 colour JPEG.
    const Case cases[] = {
        { "colour 32x16", 32, 16, 3, 200, 40, 90 },
        { "colour 13x7", 13, 7, 3, 200, 40, 90 },
        { "grey 9x11", 9, 11, 1, 200, 200, 200 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JpegOptions o;
        o.components = c.components;
        ASSERT_TRUE(WriteFileText(Path("a.jpg"), EncodeJpeg(c.w, c.h, kInk, o)));
        Loaded l = Load(Path("a.jpg"));
        ASSERT_EQ(l.status, 0);
        EXPECT_EQ(l.width, c.w);
        EXPECT_EQ(l.height, c.h);
        EXPECT_EQ(l.uploadWidth, c.w);
        EXPECT_EQ(l.uploadHeight, c.h);
        // Every pixel is checked, so a wrong row stride or a badly clipped block at the right or
        // bottom edge shows up.
        for (int i = 0; i < c.w * c.h; i++) {
            const uint8_t *px = l.pixels + (size_t)i * 4;
            ExpectNear(px, c.r, c.g, c.b);
            if (c.components == 1) {
                EXPECT_EQ(px[0], px[1]);
                EXPECT_EQ(px[1], px[2]);
            }
        }
        free(l.pixels);
    }
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

// Sets the sample precision in the frame header, as a 12-bit file has it.
std::string WithPrecision12(std::string jpeg)
{
    // FF C0 starts the baseline frame header. Two length bytes follow it and then the sample
    // precision, hence i + 4. Only the header is altered; the data behind it still has 8-bit
    // samples.
    for (size_t i = 0; i + 4 < jpeg.size(); i++)
        if ((uint8_t)jpeg[i] == 0xFF && (uint8_t)jpeg[i + 1] == 0xC0) {
            jpeg[i + 4] = 12;
            return jpeg;
        }
    // Without a baseline header the result is empty, which the caller's check for empty bytes
    // reports.
    return "";
}

// Each kind must be turned away with the header status, before a pixel buffer is handed over.
// 16385 is one more than the largest accepted side, and the 40-byte cut ends before the frame
// header that holds the picture's size.
TEST_F(ImageTest, RefusedJpegKindsFailOnTheirHeader)
{
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions arithmetic;
    arithmetic.arithmetic = true;
    JpegOptions cmyk;
    cmyk.components = 4;
    JpegOptions rgb;
    rgb.fileSpace = JCS_RGB;
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        { "progressive", EncodeJpeg(16, 16, kInk, progressive) },
        { "arithmetic coding", EncodeJpeg(16, 16, kInk, arithmetic) },
        { "four components", EncodeJpeg(16, 16, kInk, cmyk) },
        { "12-bit samples", WithPrecision12(EncodeJpeg(16, 16, kInk, JpegOptions())) },
        { "RGB without colour transform", EncodeJpeg(16, 16, kInk, rgb) },
        { "wider than 16384", EncodeJpeg(16385, 1, kInk, JpegOptions()) },
        { "taller than 16384", EncodeJpeg(1, 16385, kInk, JpegOptions()) },
        { "empty file", "" },
        { "cut inside the header", EncodeJpeg(16, 16, kInk, JpegOptions()).substr(0, 40) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only "empty file" begins with an e, so for the other kinds empty bytes mean that the
        // fixture itself could not be made.
        ASSERT_TRUE(c.name[0] == 'e' || !c.bytes.empty());
        std::string path = Path("kind.jpg");
        ASSERT_TRUE(WriteFileText(path, c.bytes));
        // The log is compared as a whole, so the line of the previous case must go. The game state
        // is reset for the same reason: the previous failure left it at quitState.
        remove(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        Loaded l = Load(path);
        EXPECT_EQ(l.status, IMAGE_JPEG_HEADER_FAILED);
        ExpectFailed(l);
        EXPECT_EQ(Log(), "ERROR init file: " + path + "\n");
    }
}

TEST_F(ImageTest, JpegOfTheLargestSideIsAccepted)
{
    ASSERT_TRUE(WriteFileText(Path("wide.jpg"), EncodeJpeg(16384, 1, kInk, JpegOptions())));
    // Raised to the picture's width, or the shrink would reduce it and hide whether the full side
    // was accepted.
    MAX_TEXTURE_SIZE = 16384;
    Loaded l = Load(Path("wide.jpg"));
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.uploadWidth, 16384);
    free(l.pixels);
}

TEST_F(ImageTest, TruncatedJpegDataIsADecodeFailure)
{
    // Noise compresses badly, so most of the file is scan data.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = 64;
    c.image_height = 64;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    uint8_t row[64 * 3];
    // A fixed seed gives the same file on each run. The byte comes from bits 16 to 23, since the
    // low bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    while (c.next_scanline < c.image_height) {
        for (uint8_t &b : row) { seed = seed * 1103515245u + 12345u; b = (uint8_t)(seed >> 16); }
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string full((const char *)out, outSize);
    free(out);
    // The headers take only several hundred bytes, so in a file of this size the cut at half falls
    // into the scan data and the header still reads well.
    ASSERT_GT(full.size(), 4000u);

    std::string path = Path("cut.jpg");
    ASSERT_TRUE(WriteFileText(path, full.substr(0, full.size() / 2)));
    Loaded l = Load(path);
    EXPECT_EQ(l.status, IMAGE_JPEG_DECODE_FAILED);
    ExpectFailed(l);
    // For a file that ends early libjpeg only warns and carries on with a made-up end marker. The
    // loader must therefore count this warning as a failure, and its code is the number logged.
    char expected[256];
    snprintf(expected, sizeof expected, "ERROR: pjpeg_decode_mcu() failed with status %u : %s\n",
             (unsigned)JWRN_JPEG_EOF, path.c_str());
    EXPECT_EQ(Log(), expected);
}

TEST_F(ImageTest, TruncatedPngFailsWithLodePngsCode)
{
    WritePng(Path("full.png"), 40, 40, Pattern(40, 40));
    std::string full = ReadFileText(Path("full.png"));
    std::string path = Path("cut.png");
    ASSERT_TRUE(WriteFileText(path, full.substr(0, full.size() / 2)));
    Loaded l = Load(path);
    // Any LodePNG error will do here. The log line is then built from the returned code, so number
    // and text must belong together.
    EXPECT_GT(l.status, 0);
    ExpectFailed(l);
    EXPECT_EQ(Log(), "Unable to PNG IMG_Load(" + path + "): " + std::to_string(l.status) + ": " +
                         lodepng_error_text((unsigned)l.status) + "\n \n");
}

TEST_F(ImageTest, MissingFilesAreLoggedWithTheirPath)
{
    std::string png = Path("missing.png");
    Loaded l = Load(png);
    EXPECT_EQ(l.status, 78);
    ExpectFailed(l);
    EXPECT_EQ(Log(), "Unable to PNG IMG_Load(" + png + "): 78: failed to open file for reading\n \n");

    remove(logPath.c_str());
    std::string jpg = Path("missing.jpg");
    l = Load(jpg);
    EXPECT_EQ(l.status, IMAGE_JPEG_OPEN_FAILED);
    ExpectFailed(l);
    EXPECT_EQ(Log(), "Unable to JPG file open(" + jpg + "): 0\n \n");
}

// The choice of decoder depends on the case of the extension. The file is a valid PNG, yet the
// JPEG decoder gets it and stops at the header.
TEST_F(ImageTest, UpperCasePngNameGoesToTheJpegDecoder)
{
    WritePng(Path("a.PNG"), 4, 4, Pattern(4, 4));
    Loaded l = Load(Path("a.PNG"));
    EXPECT_EQ(l.status, IMAGE_JPEG_HEADER_FAILED);
    ExpectFailed(l);
}

TEST_F(ImageTest, PngLargerThan16384IsRefusedBeforeDecoding)
{
    const int sides[][2] = { { 16385, 1 }, { 1, 16385 } };
    for (const auto &s : sides) {
        SCOPED_TRACE(s[0]);
        // A complete, valid PNG in both directions, so nothing but its size can be the reason for
        // the refusal.
        WritePng(Path("big.png"), s[0], s[1], std::vector<uint8_t>((size_t)s[0] * s[1] * 4, 9));
        remove(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        Loaded l = Load(Path("big.png"));
        EXPECT_EQ(l.status, 92);
        ExpectFailed(l);
        EXPECT_NE(Log().find("Unable to PNG IMG_Load(" + Path("big.png") + "): 92: "), std::string::npos);
    }
}

// Both sides are scaled by the limit over the longer side: 16 x 8 under 8 gives 0.5 and so 8 x 4.
// For 64 x 1 under 4 the factor is 1/16, which would leave no row, so a side never falls below 1.
// Width and height go on reporting the source size.
TEST_F(ImageTest, ShrinkToTheTextureLimit)
{
    struct Case {
        const char *name;
        int w, h, limit;
        int uploadW, uploadH;
    };
    const Case cases[] = {
        // Halving: as 8192 x 4096 under 4096.
        { "halved", 16, 8, 8, 8, 4 },
        { "exactly the limit wide", 8, 3, 8, 8, 3 },
        { "exactly the limit tall", 3, 8, 8, 3, 8 },
        // A strip 1/16 as tall as the limit would lose its only row.
        { "thin strip keeps a row", 64, 1, 4, 4, 1 },
        { "thin column keeps a column", 1, 64, 4, 1, 4 },
        // A limit below 1 is no limit: nothing is shrunk, nothing divides by it.
        { "limit 0 shrinks nothing", 16, 8, 0, 16, 8 },
        { "negative limit shrinks nothing", 16, 8, -5, 16, 8 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> src = Pattern(c.w, c.h);
        WritePng(Path("s.png"), c.w, c.h, src);
        MAX_TEXTURE_SIZE = c.limit;
        Loaded l = Load(Path("s.png"));
        ASSERT_EQ(l.status, 0);
        EXPECT_EQ(l.width, c.w);
        EXPECT_EQ(l.height, c.h);
        ASSERT_EQ(l.uploadWidth, c.uploadW);
        ASSERT_EQ(l.uploadHeight, c.uploadH);
        if (c.uploadW == c.w && c.uploadH == c.h) {
            EXPECT_EQ(memcmp(l.pixels, src.data(), src.size()), 0);
        } else if (c.w == 2 * c.uploadW && c.h == 2 * c.uploadH) {
            // The shrink picks pixels and does not average them, so the bytes match exactly: (3,
            // 1) in the result is (6, 2) in the source.
            for (int y = 0; y < c.uploadH; y++)
                for (int x = 0; x < c.uploadW; x++)
                    EXPECT_EQ(memcmp(l.pixels + ((size_t)y * c.uploadW + x) * 4,
                                     &src[((size_t)(2 * y) * c.w + 2 * x) * 4], 4), 0) << x << "," << y;
        } else {
            // The strips take the nearest of every 16th source pixel, from the first.
            for (int i = 0; i < 4; i++) {
                // Only the long axis moves, and the four results come from source positions 0, 16,
                // 32 and 48.
                int sx = c.w > 1 ? 16 * i : 0, sy = c.h > 1 ? 16 * i : 0;
                int dx = c.w > 1 ? i : 0, dy = c.h > 1 ? i : 0;
                EXPECT_EQ(memcmp(l.pixels + ((size_t)dy * c.uploadW + dx) * 4, &src[((size_t)sy * c.w + sx) * 4], 4), 0);
            }
        }
        free(l.pixels);
    }
}

TEST_F(ImageTest, Shrink5000x3000To4095x2457)
{
    // The factor 0.8192 in single precision puts 5000 x factor just below 4096.
    ASSERT_TRUE(WriteFileText(Path("big.jpg"), EncodeJpeg(5000, 3000, kInk, JpegOptions())));
    Loaded l = Load(Path("big.jpg"));
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.width, 5000);
    EXPECT_EQ(l.height, 3000);
    // Sizes are cut, not rounded: 3000 x 0.8192 is 2457.6 and becomes 2457.
    EXPECT_EQ(l.uploadWidth, 4095);
    EXPECT_EQ(l.uploadHeight, 2457);
    // The last pixel of the last row, where a wrong stride or a source position past the edge
    // would show first.
    ExpectNear(l.pixels + ((size_t)2456 * 4095 + 4094) * 4, 200, 40, 90);
    free(l.pixels);
}

void *FailingAlloc(size_t) { return nullptr; }

TEST_F(ImageTest, FailedAllocationIsFatal)
{
    ASSERT_TRUE(WriteFileText(Path("a.jpg"), EncodeJpeg(16, 16, kInk, JpegOptions())));
    WritePng(Path("a.png"), 16, 8, Pattern(16, 8));
    imageAlloc = FailingAlloc;

    // 16 x 16 is far below the limit, so no shrink takes part and the buffer that fails is the one
    // for the decoded pixels.
    Loaded l = Load(Path("a.jpg"));
    EXPECT_EQ(l.status, IMAGE_JPEG_DECODE_FAILED);
    ExpectFailed(l);
    char expected[256];
    snprintf(expected, sizeof expected, "ERROR: pjpeg_decode_mcu() failed with status %u : %s\n",
             (unsigned)JERR_OUT_OF_MEMORY, Path("a.jpg").c_str());
    EXPECT_EQ(Log(), expected);

    // A PNG is decoded by LodePNG's own allocator; the shrink's buffer fails.
    remove(logPath.c_str());
    gameState = GAME_STATE_FRONT_END;
    // A limit of 8 forces the 16 x 8 picture through the shrink, which is where a PNG load needs
    // imageAlloc.
    MAX_TEXTURE_SIZE = 8;
    l = Load(Path("a.png"));
    EXPECT_EQ(l.status, 83);
    ExpectFailed(l);
    EXPECT_EQ(Log(), "Unable to PNG IMG_Load(" + Path("a.png") + "): 83: memory allocation failed\n \n");
}

}  // namespace

// A picture decoded ahead on a helper thread gives its load exactly what a
// load of its own gives: pixels, sizes, status, and the failure line written
// at the load (not before). The shrink follows the limit at the load.
TEST_F(ImageTest, PicturesDecodedAheadGiveWhatTheirOwnLoadGives)
{
    WritePng(Path("good.png"), 40, 30, Pattern(40, 30));
    WritePng(Path("wide.png"), 90, 20, Pattern(90, 20));
    ASSERT_TRUE(WriteFileText(Path("good.jpg"), EncodeJpeg(24, 16, kInk, JpegOptions{})));
    std::string full = ReadFileText(Path("good.png"));
    ASSERT_TRUE(WriteFileText(Path("cut.png"), full.substr(0, full.size() / 2)));
    ASSERT_TRUE(WriteFileText(Path("bad.jpg"), "not a picture at all"));
    const char *names[] = { "good.png", "wide.png", "good.jpg", "cut.png", "bad.jpg", "missing.png", "missing.jpg" };
    const int n = (int)(sizeof names / sizeof names[0]);
    std::vector<std::string> paths;
    for (const char *name : names) paths.push_back(Path(name));

    // Each load on its own, as the reference.
    MAX_TEXTURE_SIZE = 64;
    std::vector<Loaded> own;
    std::vector<std::string> ownLogs;
    std::vector<std::vector<uint8_t>> ownPixels;
    for (const std::string &p : paths) {
        remove(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        own.push_back(Load(p));
        ownLogs.push_back(Log());
        const Loaded &l = own.back();
        // After a failure the pointer is null and the length 0, which gives an empty vector.
        ownPixels.emplace_back(l.pixels, l.pixels + (l.pixels ? (size_t)l.uploadWidth * l.uploadHeight * 4 : 0));
        free(l.pixels);
    }

    MAX_TEXTURE_SIZE = 4096;   // the limit at the decoding ahead is not the one used
    // These pointers lead into paths and unused, which stay unchanged until the prefetch has
    // ended.
    std::vector<const char *> named;
    for (const std::string &p : paths) named.push_back(p.c_str());
    std::string unused = Path("unused.png");
    named.push_back(unused.c_str());   // named but never loaded
    remove(logPath.c_str());
    image_Prefetch(named.data(), (int32_t)named.size());
    // Gives the helpers time to reach the broken and missing files, so that a line written too
    // early would be in the log by now.
    SDL_Delay(50);
    EXPECT_NE(access(logPath.c_str(), F_OK), 0) << "no failure line before its load";
    MAX_TEXTURE_SIZE = 64;
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(names[i]);
        remove(logPath.c_str());
        gameState = GAME_STATE_FRONT_END;
        Loaded l = Load(paths[i]);
        EXPECT_EQ(l.status, own[i].status);
        EXPECT_EQ(l.width, own[i].width);
        EXPECT_EQ(l.height, own[i].height);
        EXPECT_EQ(l.uploadWidth, own[i].uploadWidth);
        EXPECT_EQ(l.uploadHeight, own[i].uploadHeight);
        EXPECT_EQ(Log(), ownLogs[i]);
        std::vector<uint8_t> px(l.pixels, l.pixels + (l.pixels ? (size_t)l.uploadWidth * l.uploadHeight * 4 : 0));
        EXPECT_TRUE(px == ownPixels[i]);
        free(l.pixels);
    }
    // A second load of a named picture decodes again, as without helpers.
    remove(logPath.c_str());
    // The prefetched result went to the first load and its buffer is already freed, so this load
    // needs pixels of its own.
    Loaded again = Load(paths[0]);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.uploadWidth, own[0].uploadWidth);
    free(again.pixels);
    // Ending the prefetch counts the named pictures no load asked for. Eight were named and seven
    // loaded, failures included, which leaves one; the second call finds nothing pending and
    // counts 0.
    image_EndPrefetch();
    EXPECT_EQ(imagePrefetchUnclaimed, 1) << "the name never loaded";
    image_EndPrefetch();
    EXPECT_EQ(imagePrefetchUnclaimed, 0);
}
