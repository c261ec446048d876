/*
 * Turns a bitmap from a file or from the program's resources into an object that holds it selected
 * in a memory DC. Load and FromResource differ only in where LoadImageW looks; both pass the
 * handle on, null included, and FromBitmap does the checking and building for them.
 */
#include "win/picture_file.h"

#include <new>

PictureDc::PictureDc(UniqueMemDc dc, UniqueBitmap bitmap, int width, int height) noexcept
    : m_dc(std::move(dc)),
      m_bitmap(std::move(bitmap)),
      m_selection(m_dc.get(), m_bitmap.get()),
      m_width(width),
      m_height(height) {}

std::unique_ptr<PictureDc> PictureDc::FromBitmap(HBITMAP loaded) {
    UniqueBitmap bitmap(loaded);
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap.get(), sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return nullptr;
    WindowDc screen(nullptr);
    UniqueMemDc dc(CreateCompatibleDC(screen.get()));
    if (!dc) return nullptr;
    std::unique_ptr<PictureDc> picture(new (std::nothrow) PictureDc(
        std::move(dc), std::move(bitmap), info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight));
    // A failed selection raises no error here, so the DC is asked which bitmap it holds. A bitmap
    // still selected into another DC, for example, cannot be selected.
    if (!picture || GetCurrentObject(picture->dc(), OBJ_BITMAP) != picture->m_bitmap.get()) return nullptr;
    return picture;
}

std::unique_ptr<PictureDc> PictureDc::Load(const std::wstring& path) {
    // A DIB section keeps the file's colours exactly, whatever the screen's depth.
    return FromBitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

std::unique_ptr<PictureDc> PictureDc::FromResource(const wchar_t* name) {
    return FromBitmap(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}
