// contentgen_test.cpp — the generated window art: it decodes, has the sizes
// its users draw it at, is shaped for how it is blended, and the generator
// writes the same bytes on every run.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <lodepng.h>

#include "support/temp_dir.h"

namespace {

struct Image {
    unsigned w = 0, h = 0;
    std::vector<unsigned char> rgba;   // 4 bytes a pixel
    const unsigned char *At(unsigned x, unsigned y) const { return &rgba[((size_t)y * w + x) * 4]; }
};

std::string ContentPath(const char *name) { return std::string(QG_CONTENT_DIR) + "/Content/" + name; }

bool LoadPng(const std::string &path, Image *img)
{
    unsigned char *px = nullptr;
    unsigned err = lodepng_decode32_file(&px, &img->w, &img->h, path.c_str());
    if (err) {
        free(px);
        return false;
    }
    img->rgba.assign(px, px + (size_t)img->w * img->h * 4);
    free(px);
    return true;
}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { longjmp(((JpegError *)cinfo->err)->jump, 1); }

// What the header says about how the file was coded.
struct JpegInfo {
    bool progressive, arithmetic;
    int precision, components;
    J_COLOR_SPACE space;
};

bool LoadJpeg(const std::string &path, Image *img, JpegInfo *info)
{
    std::string bytes = ReadFileText(path);
    if (bytes.empty()) return false;
    jpeg_decompress_struct c;
    JpegError err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&c);
        return false;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, (const unsigned char *)bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&c, TRUE);
    info->progressive = c.progressive_mode;
    info->arithmetic = c.arith_code;
    info->precision = c.data_precision;
    info->components = c.num_components;
    info->space = c.jpeg_color_space;
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    img->w = c.output_width;
    img->h = c.output_height;
    img->rgba.assign((size_t)img->w * img->h * 4, 255);
    std::vector<unsigned char> row((size_t)img->w * 3);
    while (c.output_scanline < c.output_height) {
        unsigned y = c.output_scanline;
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&c, &r, 1);
        for (unsigned x = 0; x < img->w; x++)
            for (int ch = 0; ch < 3; ch++) img->rgba[((size_t)y * img->w + x) * 4 + ch] = row[x * 3 + ch];
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return true;
}

// Every regular file under root, by path relative to it, with its bytes.
std::map<std::string, std::string> ReadTree(const std::string &root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string full = it->path().string();
        files[full.substr(root.size())] = ReadFileText(full);
    }
    return files;
}

int RunGenerator(const std::string &root)
{
    std::string cmd = std::string("\"") + QG_CONTENTGEN_EXE + "\" \"" + root + "\" 2>/dev/null";
    return system(cmd.c_str());
}

}  // namespace

TEST(ContentGen, WindowArtDecodesAtItsSizes)
{
    struct Case { const char *name; unsigned w, h; };
    static const Case cases[] = {
        { "icon.png", 64, 64 },
        { "loading_background.jpg", 1280, 720 },   // drawn over the whole virtual screen
        { "paper-texture.jpg", 640, 360 },         // one repeat per 1280 x 720, two units a texel
        { "sp_flame.png", 512, 512 },              // 8 x 8 cells of 64: a cell covers 192 units
        { "sp_checkpointring.png", 256, 256 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = ContentPath(c.name);
        std::string n = c.name;
        Image img;
        if (n.compare(n.size() - 4, 4, ".png") == 0) {
            ASSERT_TRUE(LoadPng(path, &img));
        } else {
            JpegInfo info;
            ASSERT_TRUE(LoadJpeg(path, &img, &info));
            // The game accepts only baseline 8-bit Huffman JPEGs in grey or YCbCr.
            EXPECT_FALSE(info.progressive);
            EXPECT_FALSE(info.arithmetic);
            EXPECT_EQ(info.precision, 8);
            EXPECT_EQ(info.components, 3);
            EXPECT_EQ(info.space, JCS_YCbCr);
        }
        EXPECT_EQ(img.w, c.w);
        EXPECT_EQ(img.h, c.h);
    }
}

// The flame is added onto the scene (GL_ONE, GL_ONE): where there is no fire
// the colour itself must be black, whatever the alpha, and no cell may spill
// into its neighbour. Each of the cells the scene cycles through has fire.
TEST(ContentGen, FlameCellsAreAdditiveAndSeparate)
{
    Image img;
    ASSERT_TRUE(LoadPng(ContentPath("sp_flame.png"), &img));
    ASSERT_EQ(img.w, 512u);
    for (unsigned y = 0; y < img.h; y++)
        for (unsigned x = 0; x < img.w; x++) {
            const unsigned char *p = img.At(x, y);
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            bool edge = x % 64 == 0 || x % 64 == 63 || y % 64 == 0 || y % 64 == 63;
            ASSERT_TRUE(black || p[3] != 0) << "clear but coloured at " << x << "," << y;
            ASSERT_TRUE(black || !edge) << "cell edge at " << x << "," << y;
        }
    for (int cell = 0; cell < 64; cell++) {
        int bright = 0, lit = 0;
        for (unsigned y = 0; y < 64; y++)
            for (unsigned x = 0; x < 64; x++) {
                const unsigned char *p = img.At((cell % 8) * 64 + x, (cell / 8) * 64 + y);
                if (p[0] > 240 && p[1] > 150) bright++;
                if (p[0] > 40) lit++;
            }
        EXPECT_GT(bright, 20) << "cell " << cell;
        EXPECT_GT(lit, 64 * 64 / 8) << "cell " << cell;
        EXPECT_LT(lit, 64 * 64 * 3 / 4) << "cell " << cell;
    }
}

// Drawn with linear filtering and GL_REPEAT: the outermost texels must be
// clear or the opposite edge bleeds in; the ring itself glows red.
TEST(ContentGen, RingGlowsRedWithClearEdges)
{
    Image img;
    ASSERT_TRUE(LoadPng(ContentPath("sp_checkpointring.png"), &img));
    ASSERT_EQ(img.w, 256u);
    ASSERT_EQ(img.h, 256u);
    for (unsigned i = 0; i < 256; i++) {
        EXPECT_EQ(img.At(i, 0)[3], 0);
        EXPECT_EQ(img.At(i, 255)[3], 0);
        EXPECT_EQ(img.At(0, i)[3], 0);
        EXPECT_EQ(img.At(255, i)[3], 0);
    }
    EXPECT_EQ(img.At(128, 128)[3], 0);
    int strong = 0;
    for (unsigned y = 0; y < 256; y++)
        for (unsigned x = 0; x < 256; x++) {
            const unsigned char *p = img.At(x, y);
            if (p[3] > 200) {
                strong++;
                EXPECT_GT(p[0], p[1]);
                EXPECT_GT(p[0], p[2]);
            }
        }
    EXPECT_GT(strong, 600);
}

// The paper multiplies the scene, so it stays near white, and it is tiled,
// so the step from its last column (row) to its first is no larger than the
// steps inside it. The wrap falls on an edge of the JPEG's 8 x 8 blocks, so
// it is measured against the other block edges.
TEST(ContentGen, PaperIsNearWhiteAndSeamless)
{
    Image img;
    JpegInfo info;
    ASSERT_TRUE(LoadJpeg(ContentPath("paper-texture.jpg"), &img, &info));
    double sum = 0;
    int lowest = 255;
    for (unsigned y = 0; y < img.h; y++)
        for (unsigned x = 0; x < img.w; x++)
            for (int ch = 0; ch < 3; ch++) {
                int v = img.At(x, y)[ch];
                sum += v;
                if (v < lowest) lowest = v;
            }
    EXPECT_GT(sum / (img.w * img.h * 3.0), 240.0);
    EXPECT_GE(lowest, 215);

    auto columnStep = [&](unsigned a, unsigned b) {
        double d = 0;
        for (unsigned y = 0; y < img.h; y++)
            for (int ch = 0; ch < 3; ch++) d += std::abs(img.At(a, y)[ch] - img.At(b, y)[ch]);
        return d / (img.h * 3.0);
    };
    auto rowStep = [&](unsigned a, unsigned b) {
        double d = 0;
        for (unsigned x = 0; x < img.w; x++)
            for (int ch = 0; ch < 3; ch++) d += std::abs(img.At(x, a)[ch] - img.At(x, b)[ch]);
        return d / (img.w * 3.0);
    };
    ASSERT_EQ(img.w % 8, 0u);
    ASSERT_EQ(img.h % 8, 0u);
    double inside = 0, insideRows = 0;
    for (unsigned x = 7; x + 1 < img.w; x += 8) inside += columnStep(x, x + 1);
    for (unsigned y = 7; y + 1 < img.h; y += 8) insideRows += rowStep(y, y + 1);
    inside /= img.w / 8 - 1;
    insideRows /= img.h / 8 - 1;
    EXPECT_LT(columnStep(img.w - 1, 0), inside * 1.4);
    EXPECT_LT(rowStep(img.h - 1, 0), insideRows * 1.4);
}

// A window icon on a clear background, and a dark loading picture with
// light shapes on it (not black, not a flat fill).
TEST(ContentGen, IconAndLoadingPictureHaveTheirLook)
{
    Image icon;
    ASSERT_TRUE(LoadPng(ContentPath("icon.png"), &icon));
    EXPECT_EQ(icon.At(0, 0)[3], 0);
    EXPECT_EQ(icon.At(63, 63)[3], 0);
    EXPECT_EQ(icon.At(32, 32)[3], 255);

    Image pic;
    JpegInfo info;
    ASSERT_TRUE(LoadJpeg(ContentPath("loading_background.jpg"), &pic, &info));
    double sum = 0;
    int light = 0;
    for (unsigned y = 0; y < pic.h; y++)
        for (unsigned x = 0; x < pic.w; x++) {
            const unsigned char *p = pic.At(x, y);
            int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            sum += lum;
            if (lum > 180) light++;
        }
    double mean = sum / (pic.w * pic.h);
    EXPECT_LT(mean, 100.0);
    EXPECT_GT(mean, 15.0);
    EXPECT_GT(light, 5000);
}

// One fresh run against the tree the build already wrote with the same
// generator: every file it writes comes out byte for byte the same. (The
// build's tree may hold more: the build's stamp, files of earlier runs.)
TEST(ContentGen, FreshRunWritesTheBuildsTreeByteForByte)
{
    TempDir fresh;
    ASSERT_EQ(RunGenerator(fresh.path), 0);
    std::map<std::string, std::string> written = ReadTree(fresh.path), built = ReadTree(QG_CONTENT_DIR);
    for (const char *name : { "icon.png", "loading_background.jpg", "paper-texture.jpg", "sp_flame.png",
                              "sp_checkpointring.png", "frameData.bin" })
        EXPECT_TRUE(written.count(std::string("/Content/") + name)) << name;
    ASSERT_GT(written.size(), 100u);
    for (const auto &f : written) {
        auto other = built.find(f.first);
        ASSERT_NE(other, built.end()) << f.first << " is not in the build's tree";
        EXPECT_TRUE(f.second == other->second) << f.first << " differs from the build's";
    }
}

TEST(ContentGen, UnwritableRootFails)
{
    TempDir dir;
    std::string blocker = dir.path + "/file";
    ASSERT_TRUE(WriteFileText(blocker, "not a directory"));
    int rc = RunGenerator(blocker + "/out");
    ASSERT_NE(rc, -1);
    EXPECT_NE(rc, 0);
}
