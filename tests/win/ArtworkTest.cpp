// The pictures the program draws at build time, as the resources give them.
#include <windows.h>

#include <gtest/gtest.h>

#include "res/resource.h"

namespace qv::test {
namespace {

// The permission check lists' five states at both sizes: red cross first, green check last.
TEST(Artwork, PermissionStatesComeFiveInTheirOrderAtBothSizes) {
    struct Case {
        int id;
        int size;
    };
    for (const Case& c : {Case{IDB_PERMISSION_STATES, 16}, Case{IDB_PERMISSION_STATES_2X, 32}}) {
        SCOPED_TRACE(c.id);
        HBITMAP strip = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(strip, nullptr);
        BITMAP bm{};
        GetObjectW(strip, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 5 * c.size);
        EXPECT_EQ(bm.bmHeight, c.size);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, strip);
        // The middle of a cross and of a check mark's stroke.
        const COLORREF cross = GetPixel(dc, c.size / 2, c.size / 2);
        const COLORREF check = GetPixel(dc, 4 * c.size + c.size * 40 / 100, c.size * 76 / 100);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(strip);
        EXPECT_GT(GetRValue(cross), GetGValue(cross) + 60) << "picture 1: the red cross";
        EXPECT_GT(GetGValue(check), GetRValue(check) + 60) << "picture 5: the green check";
    }
}

}  // namespace
}  // namespace qv::test
