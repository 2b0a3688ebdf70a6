#include "shell/window/overlay_text.h"

#include <algorithm>

#include "raster/glyph_table.h"

OverlayImage drawOverlayText(const std::vector<std::string>& lines, int maxWidth, int maxHeight) {
    OverlayImage image;
    if (lines.empty()) return image;
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    image.width = std::min(maxWidth, int(longest) * 8 + 2 * OverlayMargin);
    image.height = std::min(maxHeight, int(lines.size()) * 16 + 2 * OverlayMargin);
    if (image.width <= 0 || image.height <= 0) return OverlayImage{};
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = OverlayBoxAlpha;
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        for (size_t column = 0; column < line.size(); ++column) {
            const unsigned char c = static_cast<unsigned char>(line[column]);
            const int code = c >= 32 && c <= 126 ? c : '?';
            const int left = OverlayMargin + int(column) * 8, top = OverlayMargin + int(row) * 16;
            for (int y = 0; y < 16 && top + y < image.height; ++y) {
                // Glyph rows are counted from the bottom, columns from the left.
                const uint8_t bits = GlyphTable[code * 16 + 15 - y];
                for (int x = 0; x < 8 && left + x < image.width; ++x) {
                    if (!(bits & (1u << x))) continue;
                    uint8_t* px = &image.rgba[(size_t(top + y) * size_t(image.width) + size_t(left + x)) * 4];
                    px[0] = px[1] = px[2] = px[3] = 255;
                }
            }
        }
    }
    return image;
}
