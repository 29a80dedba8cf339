/*
 * Splits an image into runs of one colour in one flat list, with an end index for each row, and
 * writes them back from it.
 */
#include "platform/surface/RowRuns.h"

#include <algorithm>

#include "platform/surface/Raster.h"
#include "platform/surface/RowKernels.h"

namespace platform {

void RowRuns::Take(const QImage& image) {
    size_ = image.size();
    runs_.clear();
    rowEnds_.clear();
    const int w = size_.width();
    for (int y = 0; y < size_.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w;) {
            const QRgb colour = line[x];
            // Starting the search at x + 1 makes every run at least one pixel long.
            x = RunEnd(line, x + 1, w, colour);
            runs_.push_back({x, colour});
        }
        rowEnds_.push_back(runs_.size());
    }
}

void RowRuns::PaintOnto(QImage& image) const {
    const int w = image.width();
    const int h = std::min(size_.height(), image.height());
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        QRgb* line = RowOf(bits, bpl, y);
        int x = 0;
        // Row 0 starts at index 0, any other row where the one before it ended; x < w and the min
        // cut what passes a narrower image's right edge.
        for (std::size_t i = y ? rowEnds_[y - 1] : 0; i < rowEnds_[y] && x < w; ++i) {
            FillRow(line, x, std::min(runs_[i].end, w) - 1, runs_[i].colour);
            x = runs_[i].end;
        }
    }
}

}  // namespace platform
