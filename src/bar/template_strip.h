#pragma once
// The template strip from which the bar cuts its button faces and separators: the steps
// that draw it, and a reference painting of those steps to compare a drawn strip with.
#include <cstdint>
#include <vector>

inline constexpr std::int32_t kStripWidth = 168;
inline constexpr std::int32_t kStripHeight = 21;

// The colours the strip is drawn in, named by their role.
enum class StripPaint : std::uint8_t { None, Shadow, Face, Highlight, DarkShadow, Separator };

// A box fills the rectangle with both corners included; a line runs from the first point to
// the second and leaves the end point out.
struct StripStep {
    bool box = false;
    StripPaint paint = StripPaint::None;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The steps in drawing order. butWidth moves the right edge of the pressed cells; the
// separators get an etched groove only when drawn in the button face.
std::vector<StripStep> TemplateStripSteps(std::int32_t butWidth, bool etchedSeparators);

// What the steps leave in each pixel, row by row (kStripWidth x kStripHeight), clipped to the
// strip. Lines must be horizontal or vertical, as all of the strip's are.
std::vector<StripPaint> PaintStrip(const std::vector<StripStep>& steps);
