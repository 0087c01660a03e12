/*
 * Feeds one input to the picture reader twice, first to the header check alone and then to the
 * full load. What loads must have a known type and a size within limits, give up all its bitmap
 * bytes and survive a draw. Live platform objects are counted before and after to catch leaks.
 */
#include <string>
#include <string_view>

#include "fuzz/entries/common.h"
#include "fuzz/entries/entries.h"
#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"
#include "platform/media/picture_format.h"

namespace fuzz_entry {

void PictureFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const gdi::LiveObjects live = gdi::CountLiveObjects();

  const media::PictureHeader header = media::SniffPicture(bytes, media::kMaxPictureSide);
  // Rejecting the input is a valid outcome; only a header that passes has its size checked.
  if (header.problem.empty() && header.format != media::PictureFormat::Unknown)
    Check(header.width > 0 && header.height > 0 && header.width <= media::kMaxPictureSide &&
              header.height <= media::kMaxPictureSide,
          "a header passed with a size outside 1.." + std::to_string(media::kMaxPictureSide));
  {
    // The inner block destroys the picture before the objects are counted again.
    media::Picture picture = media::LoadPictureFromMemory(bytes, "fuzz input");
    if (!picture.empty()) {
      Check(picture.type() == media::kPicTypeBitmap || picture.type() == media::kPicTypeIcon, "an unknown type");
      Check(picture.width() > 0 && picture.height() > 0 && picture.width() <= media::kMaxPictureSide &&
                picture.height() <= media::kMaxPictureSide,
            "a picture of " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()));
      if (picture.type() == media::kPicTypeBitmap) {
        // Every pixel the bitmap claims is there to be read.
        const gdi::BitmapView v = gdi::ViewBitmap(picture.bitmap());
        Check(v.width == picture.width() && v.height == picture.height(), "the bitmap and picture sizes differ");
        unsigned sum = 0;
        // Rounds up to whole bytes and leaves out row padding: 3 pixels take 1 byte at 1 bit each,
        // 9 bytes at 24.
        const int row_bytes = (v.width * v.bits_per_pixel + 7) / 8;
        for (int y = 0; y < v.height; ++y) {
          const gdi::BYTE* row = v.row0 + std::ptrdiff_t(y) * v.stride;
          for (int x = 0; x < row_bytes; ++x) sum += row[x];
        }
        (void)sum;
      }
      // Drawn across the corner of a small surface: clipped on every side.
      gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
      gdi::HBITMAP target = gdi::CreateCompatibleBitmap(dc, 48, 48);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, target);
      // Centres the picture on (24, 24): a width of 100 starts at -26 and overhangs both sides,
      // while a width of 10 starts at 19 and fits.
      gdi::DrawState(dc, nullptr, picture.handle(), -picture.width() / 2 + 24, -picture.height() / 2 + 24, 0, 0,
                     picture.type() == media::kPicTypeIcon ? gdi::DST_ICON : gdi::DST_BITMAP);
      // The old bitmap goes back first so that the target can be deleted.
      gdi::SelectObject(dc, old);
      gdi::DeleteObject(target);
      gdi::DeleteDC(dc);
    }
  }
  Check(gdi::CountLiveObjects() == live, "loading and drawing a picture left a platform object alive");
}

} // namespace fuzz_entry
