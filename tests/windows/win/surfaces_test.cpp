#include "win/clsBmpDC.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "win/gdi_draw.h"
#include "../gdi_test_support.h"

namespace {

// The handle is only borrowed: the bitmap stays selected in the DC and belongs to whoever made it,
// so callers must not delete it.
HBITMAP SelectedBitmap(HDC dc) {
    return static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
}

BITMAP BitmapOf(HDC dc) {
    // Zeroed first, so that a failed GetObjectW gives a size of 0 x 0 and not leftover stack
    // contents.
    BITMAP info{};
    GetObjectW(SelectedBitmap(dc), sizeof info, &info);
    return info;
}

TEST(GdiCounter, SeesAnObjectMadeAndFreed) {
    // The leak checks below rely on this counter moving.
    WarmUpGdi();
    // Read after the warm-up, so that whatever the warm-up itself creates is already part of the
    // baseline.
    const DWORD before = ProcessGdiObjects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(brush);
    EXPECT_EQ(ProcessGdiObjects(), before + 1);
    DeleteObject(brush);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

TEST(SurfaceTable, MakesAMemoryDcWithItsOwnScreenCompatibleBitmap) {
    clsBmpDC table;
    HDC dc = table.CreateBDC(37, 21);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    const BITMAP bmp = BitmapOf(dc);
    EXPECT_EQ(bmp.bmWidth, 37);
    EXPECT_EQ(bmp.bmHeight, 21);
    EXPECT_EQ(bmp.bmBitsPixel * bmp.bmPlanes, GetColorDepth());
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_TRUE(table.Holds(dc));

    HDC other = table.CreateBDC(5, 5);
    ASSERT_TRUE(other);
    EXPECT_NE(other, dc);
    // A bitmap can be selected into only one DC at a time, so two surfaces need two bitmaps.
    EXPECT_NE(SelectedBitmap(other), SelectedBitmap(dc));
    EXPECT_EQ(table.Count(), 2u);
}

TEST(SurfaceTable, ADibSurfaceIsATopDownSectionWhosePixelsAreOpenAndSeenByGdi) {
    constexpr int w = 37, h = 21;
    // Line sizes for a width of 37: 37 * 4 = 148 bytes at 32 bits, already a multiple of four; 37
    // * 3 = 111 at 24 bits, padded to 112. The odd width is what makes the padding show.
    const struct {
        clsBmpDC::DibFormat format;
        int bitsPerPixel;
        std::size_t lineBytes;  // 24-bit lines padded to four bytes
    } formats[] = {{clsBmpDC::DibFormat::Bgrx32, 32, 148}, {clsBmpDC::DibFormat::Bgr24, 24, 112}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.bitsPerPixel);
        WarmUpGdi();
        const DWORD before = ProcessGdiObjects();
        clsBmpDC table;
        HDC dc = table.CreateDibBDC(w, h, f.format);
        ASSERT_TRUE(dc);
        EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
        EXPECT_TRUE(table.Holds(dc));
        EXPECT_EQ(ProcessGdiObjects(), before + 2);
        DIBSECTION section{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it
        // returns the smaller size of a BITMAP, and the test ends here.
        ASSERT_EQ(GetObjectW(SelectedBitmap(dc), sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, w);
        EXPECT_EQ(section.dsBm.bmHeight, h);
        EXPECT_EQ(section.dsBm.bmBitsPixel, f.bitsPerPixel);
        unsigned char* bits = table.DibBits(dc);
        ASSERT_TRUE(bits);
        EXPECT_EQ(static_cast<void*>(bits), section.dsBm.bmBits);
        ASSERT_EQ(table.DibLineBytes(dc), f.lineBytes);
        const std::size_t pixelBytes = static_cast<std::size_t>(f.bitsPerPixel / 8);
        const auto at = [&](int x, int y) {
            return bits + static_cast<std::size_t>(y) * f.lineBytes + x * pixelBytes;
        };

        // GDI's drawing lands in blue, green, red bytes, line 0 first. (The header read back tells
        // nothing of the order: it reports the height positive.)
        {
            UniqueBrush brush(CreateSolidBrush(RGB(0x12, 0x34, 0x56)));
            // The right and bottom edges of a RECT are outside the fill, so this box is the single
            // pixel (3, 2).
            RECT box{3, 2, 4, 3};
            FillRect(dc, &box, brush.get());
        }
        // GDI may hold drawing calls back in a batch. Without the flush, the reads below could see
        // the memory as it was before the fill.
        GdiFlush();
        EXPECT_EQ(at(3, 2)[0], 0x56);
        EXPECT_EQ(at(3, 2)[1], 0x34);
        EXPECT_EQ(at(3, 2)[2], 0x12);
        // The pixel to the right must look like an untouched one, so the fill did not spill over.
        EXPECT_EQ(at(4, 2)[2], at(0, 0)[2]);
        // And bytes written directly are what GDI reads, up to the last pixel of the last line.
        const unsigned char corner[] = {0xEF, 0xCD, 0xAB}, second[] = {0x03, 0x02, 0x01};
        // At 24 bits the corner pixel starts at 20 * 112 + 36 * 3 = 2268 + 80 = 2348, and its
        // three bytes end just before the padding of the last line. A wrong line size would put it
        // elsewhere.
        std::copy(std::begin(corner), std::end(corner), at(w - 1, h - 1));
        std::copy(std::begin(second), std::end(second), at(0, 1));
        EXPECT_EQ(GetPixel(dc, w - 1, h - 1), RGB(0xAB, 0xCD, 0xEF));
        EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x01, 0x02, 0x03));

        // Only the table's own DIB surfaces have open pixels.
        HDC compatible = table.CreateBDC(5, 5);
        ASSERT_TRUE(compatible);
        // Counts as one GDI object until the end of this round of the loop, which the last count
        // below allows for.
        UniqueMemDc foreign(CreateCompatibleDC(nullptr));
        EXPECT_EQ(table.DibBits(compatible), nullptr);
        EXPECT_EQ(table.DibLineBytes(compatible), 0u);
        EXPECT_EQ(table.DibBits(foreign.get()), nullptr);
        EXPECT_EQ(table.DibBits(nullptr), nullptr);
        table.DeleteBDC(compatible);

        HBITMAP bitmap = SelectedBitmap(dc);
        table.DeleteBDC(dc);
        // The handle is stale by now and serves only as a lookup key; the table must have
        // forgotten it.
        EXPECT_EQ(table.DibBits(dc), nullptr);
        EXPECT_EQ(GetObjectType(dc), 0u);
        EXPECT_EQ(GetObjectType(bitmap), 0u);
        EXPECT_EQ(table.Count(), 0u);
        EXPECT_EQ(ProcessGdiObjects(), before + 1);  // the foreign DC
    }
}

TEST(SurfaceTable, DeleteFreesTheDcAndItsBitmapAndGivesBackTheGdiObjects) {
    WarmUpGdi();
    const DWORD before = ProcessGdiObjects();
    clsBmpDC table;
    HDC dc = table.CreateBDC(22, 21);
    ASSERT_TRUE(dc);
    HBITMAP bitmap = SelectedBitmap(dc);
    // One DC and one bitmap for each surface, hence two objects.
    EXPECT_EQ(ProcessGdiObjects(), before + 2);

    table.DeleteBDC(dc);
    EXPECT_EQ(table.Count(), 0u);
    // GetObjectType gives 0 for a handle that is no longer valid. GDI can hand out a freed handle
    // value again, so nothing new is created between the delete and these checks.
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

TEST(SurfaceTable, DeleteOfAForeignOrNullDcChangesNothing) {
    clsBmpDC table;
    HDC mine = table.CreateBDC(10, 10);
    ASSERT_TRUE(mine);
    UniqueMemDc foreign(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(foreign);

    // Neither call may free anything: the foreign DC still has its own owner, which deletes it at
    // the end of the test.
    table.DeleteBDC(foreign.get());
    table.DeleteBDC(nullptr);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(GetObjectType(foreign.get()), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(mine), static_cast<DWORD>(OBJ_MEMDC));

    // A surface of another table is that table's to free.
    clsBmpDC second;
    HDC theirs = second.CreateBDC(4, 4);
    table.DeleteBDC(theirs);
    EXPECT_EQ(GetObjectType(theirs), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(second.Count(), 1u);
}

TEST(SurfaceTable, ADestroyedTableFreesEverySurfaceItHeld) {
    WarmUpGdi();
    const DWORD before = ProcessGdiObjects();
    std::vector<HDC> dcs;
    {
        clsBmpDC table;
        for (int w : {1, 22, 300, 1280}) dcs.push_back(table.CreateBDC(w, 21));
        dcs.push_back(table.CreateDibBDC(1, 32));
        dcs.push_back(table.CreateDibBDC(1600, 32, clsBmpDC::DibFormat::Bgr24));
        for (HDC dc : dcs) ASSERT_TRUE(dc);
        table.DeleteBDC(dcs[1]);
        // Four compatible and two DIB surfaces make six, less the one of width 22 just deleted:
        // five surfaces of two objects each.
        EXPECT_EQ(ProcessGdiObjects(), before + 10);
    }
    // The list lives outside the block so that the handles can still be examined once the table is
    // gone.
    for (HDC dc : dcs) EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

TEST(SurfaceHandle, FreesItsSurfaceThroughTheTableWhenItGoesAndMovesWithoutFreeingTwice) {
    WarmUpGdi();
    const DWORD before = ProcessGdiObjects();
    clsBmpDC table;
    HDC first = nullptr, second = nullptr;
    {
        SurfaceHandle a = table.NewSurface(22, 21);
        ASSERT_TRUE(a);
        first = a.get();
        EXPECT_TRUE(table.Holds(first));
        EXPECT_EQ(BitmapOf(first).bmWidth, 22);

        SurfaceHandle moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved.get(), first);
        EXPECT_EQ(table.Count(), 1u);

        SurfaceHandle dib = table.NewDibSurface(4, 4, clsBmpDC::DibFormat::Bgr24);
        ASSERT_TRUE(dib);
        second = dib.get();
        EXPECT_NE(table.DibBits(second), nullptr);
        EXPECT_EQ(table.Count(), 2u);

        // Taking another surface frees the one held before.
        dib = std::move(moved);
        EXPECT_FALSE(table.Holds(second));
        EXPECT_EQ(GetObjectType(second), 0u);
        EXPECT_EQ(dib.get(), first);
        EXPECT_EQ(table.Count(), 1u);
    }
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

TEST(SurfaceHandle, ResetFreesAtOnceAndASurfaceThatCannotBeMadeGivesAnEmptyOwner) {
    clsBmpDC table;
    SurfaceHandle held = table.NewSurface(5, 5);
    ASSERT_TRUE(held);
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(table.Count(), 0u);
    held.reset();  // empty: nothing more to free

    SurfaceHandle none = table.NewSurface(0, 21);
    SurfaceHandle noDib = table.NewDibSurface(22, -1);
    EXPECT_FALSE(none);
    EXPECT_FALSE(noDib);
    EXPECT_EQ(table.Count(), 0u);

    // An owner of a surface of another table frees it there, not in its own.
    clsBmpDC other;
    HDC kept = table.CreateBDC(3, 3);
    {
        SurfaceHandle theirs = other.NewSurface(3, 3);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(other.Count(), 1u);
    }
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_TRUE(table.Holds(kept));
}

TEST(SurfaceTable, ASizeThatCannotBeMadeGivesNullAndHoldsNothing) {
    WarmUpGdi();
    const DWORD before = ProcessGdiObjects();
    clsBmpDC table;
    // Zero and negative sizes, each in width and in height, then a pair whose product is far
    // beyond 32 bits.
    const struct {
        int width, height;
    } sizes[] = {{0, 21}, {22, 0}, {-5, 21}, {22, -1}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& s : sizes) {
        EXPECT_EQ(table.CreateBDC(s.width, s.height), nullptr) << s.width << "x" << s.height;
        for (const auto format : {clsBmpDC::DibFormat::Bgrx32, clsBmpDC::DibFormat::Bgr24})
            EXPECT_EQ(table.CreateDibBDC(s.width, s.height, format), nullptr)
                << "DIB " << s.width << "x" << s.height;
    }
    // 2 GB of pixels: more than a DIB's size field holds.
    EXPECT_EQ(table.CreateDibBDC(1 << 15, 1 << 14), nullptr);
    // 65536 * 3 = 196608 bytes a line, times 16384 lines, is 3221225472 bytes, more than a signed
    // 32-bit number holds.
    EXPECT_EQ(table.CreateDibBDC(1 << 16, 1 << 14, clsBmpDC::DibFormat::Bgr24), nullptr);
    EXPECT_EQ(table.Count(), 0u);
    // A failed attempt must also give back a DC it had made before the bitmap failed.
    EXPECT_EQ(ProcessGdiObjects(), before);
}

TEST(SurfaceTable, NewBarSurfaceReplacesTheHeldSurfaceByOneOfBarHeight) {
    WarmUpGdi();
    const DWORD before = ProcessGdiObjects();
    clsBmpDC table;
    HDC bar = nullptr;
    // The variable is both input and output: null the first time, then the surface to be replaced
    // by the next call.
    table.NewBarSurface(bar, 120);
    ASSERT_TRUE(bar);
    EXPECT_EQ(BitmapOf(bar).bmWidth, 120);
    EXPECT_EQ(BitmapOf(bar).bmHeight, clsBmpDC::kBarSurfaceHeight);

    table.NewBarSurface(bar, 44);
    ASSERT_TRUE(bar);
    EXPECT_EQ(BitmapOf(bar).bmWidth, 44);
    EXPECT_EQ(table.Count(), 1u);
    // The first surface is gone: one DC and one bitmap in all.
    EXPECT_EQ(ProcessGdiObjects(), before + 2);

    // A width that cannot be made frees the old surface and leaves the variable empty.
    table.NewBarSurface(bar, 0);
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

}  // namespace
