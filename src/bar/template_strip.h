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

// One axis of a template cut into parts that keep their pixels (edges, a groove) and parts that
// stretch over the rest, so that a template drawn for 96 DPI grows without blurring its edges.
struct SlicePart {
    std::int32_t length = 0;
    bool stretch = false;
};
struct SliceSpan {
    std::int32_t sourceStart = 0, sourceLength = 0, targetStart = 0, targetLength = 0;
    bool operator==(const SliceSpan&) const = default;
};
// The spans of the parts over targetLength: the kept parts as they are, the stretching ones
// sharing the rest by their lengths. A target too short for the kept parts stretches them all.
std::vector<SliceSpan> SliceAxis(const std::vector<SlicePart>& parts, std::int32_t targetLength);
// The parts of a button cell (edges of two pixels kept) and of a separator cell (the groove
// kept, three columns near the left and three rows at either end), along x and y.
std::vector<SlicePart> ButtonSlices(std::int32_t length);
std::vector<SlicePart> SeparatorSlicesX(std::int32_t width);
std::vector<SlicePart> SeparatorSlicesY(std::int32_t height);
