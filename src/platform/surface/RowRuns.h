#pragma once
// A picture kept as runs of one colour along each row. A playfield's background picture is its
// landscape, a few runs a row: keeping it this way reads the image once and writes a few
// kilobytes, where a copy wrote a second image of the field's size at every New Game.
#include <QImage>
#include <QRgb>
#include <cstddef>
#include <vector>

namespace platform {

class RowRuns {
public:
    // Becomes `image`, every pixel as it stands, alpha byte too. The runs' storage is kept
    // from the last picture and reused.
    void Take(const QImage& image);
    // Writes the picture over the part of `image` that both share, from the top-left corner;
    // the rest of `image` is left as it was.
    void PaintOnto(QImage& image) const;

private:
    struct Run {
        int end;  // one past the run's last pixel
        QRgb colour;
    };
    std::vector<Run> runs_;             // row after row, left to right
    std::vector<std::size_t> rowEnds_;  // for each row, one past its last run in runs_
    QSize size_;
};

}  // namespace platform
