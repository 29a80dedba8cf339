#pragma once
// The innermost loops of the row work, each in two forms: four pixels a step with SSE2, which
// every x86-64 processor has, and one pixel a step for the processors without it. FillRow,
// RunEnd and PaintRun take the vector form wherever the compiler offers SSE2; the plain forms
// are built everywhere, so that the tests hold both forms to the same pixels on any machine,
// and a build for another processor runs code that has been run before.
#include <QRgb>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

// Writes one colour to the pixels left..right of a row, both included; none where right is
// left - 1.
inline void FillRowPlain(QRgb* line, int left, int right, QRgb colour) {
    QRgb* const end = line + right + 1;
    for (QRgb* at = line + left; at < end; ++at) *at = colour;
}

// The first pixel from x on, before w, that is not `colour` (alpha byte too); w where there is
// none.
inline int RunEndPlain(const QRgb* line, int x, int w, QRgb colour) {
    while (x < w && line[x] == colour) ++x;
    return x;
}

// Paints from x rightwards, at most up to `right`, pixels whose colour (alpha byte aside) is
// not `border`, and gives back the first pixel not painted; the caller paints on from there
// pixel by pixel. The plain form leaves it all to the caller.
inline int PaintRunPlain(QRgb*, int x, int, QRgb, QRgb) {
    return x;
}

#ifdef __SSE2__
// Four pixels a store, the last one to three pixels with some written twice.
inline void FillRowSse2(QRgb* line, int left, int right, QRgb colour) {
    QRgb* at = line + left;
    QRgb* const end = line + right + 1;
    if (end - at < 4) {
        for (; at < end; ++at) *at = colour;
        return;
    }
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    auto store = [four](QRgb* to) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), four); };
    for (; end - at >= 16; at += 16) {
        store(at);
        store(at + 4);
        store(at + 8);
        store(at + 12);
    }
    for (; end - at >= 4; at += 4) store(at);
    if (at < end) store(end - 4);
}

// Sixteen pixels a look while they all match, then four, then the last few one by one.
inline int RunEndSse2(const QRgb* line, int x, int w, QRgb colour) {
    const __m128i same = _mm_set1_epi32(static_cast<int>(colour));
    auto equal = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at)), same);
    };
    for (; x + 16 <= w; x += 16) {
        const __m128i all = _mm_and_si128(_mm_and_si128(equal(x), equal(x + 4)),
                                          _mm_and_si128(equal(x + 8), equal(x + 12)));
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
    }
    for (; x + 4 <= w; x += 4) {
        const auto four = static_cast<unsigned>(_mm_movemask_epi8(equal(x)));
        if (four != 0xFFFFu) return x + __builtin_ctz(~four) / 4;
    }
    while (x < w && line[x] == colour) ++x;
    return x;
}

// Four pixels a step while none of the four is the border colour and all lie at or before
// `right`.
inline int PaintRunSse2(QRgb* line, int x, int right, QRgb border, QRgb fill) {
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    const __m128i stop = _mm_set1_epi32(static_cast<int>(border));
    const __m128i paint = _mm_set1_epi32(static_cast<int>(fill));
    for (; x + 3 <= right; x += 4) {
        auto* four = reinterpret_cast<__m128i*>(line + x);
        const __m128i v = _mm_loadu_si128(four);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, rgb), stop)) != 0) break;
        _mm_storeu_si128(four, paint);
    }
    return x;
}
#endif

// The boxes, the clears, the straight lines and the stamps' runs all end here; only the flood
// fill paints each pixel as it looks at it, which is faster than a second pass. Four pixels a
// store: the compiler leaves a plain fill loop at one pixel a store, which took a whole field
// 120 us where the stores of four take 17 us (783 x 465 pixels, held in cache). The clear of a
// New Game in the real window, which had gone through the toolkit's fill, took 128 us of CPU
// before and 99 us after (medians of 120 games in four alternating rounds).
inline void FillRow(QRgb* line, int left, int right, QRgb colour) {
#ifdef __SSE2__
    FillRowSse2(line, left, right, colour);
#else
    FillRowPlain(line, left, right, colour);
#endif
}

// Four at a time: the sky's rows are one run each, most of the field.
inline int RunEnd(const QRgb* line, int x, int w, QRgb colour) {
#ifdef __SSE2__
    return RunEndSse2(line, x, w, colour);
#else
    return RunEndPlain(line, x, w, colour);
#endif
}

// The ground under a new hill is long runs of open pixels, looked at and painted in a quarter
// of the steps: the ground fill of a New Game in the real window took 133-136 us of CPU before,
// 92-129 us after (three alternating runs of 30 games each).
inline int PaintRun(QRgb* line, int x, int right, QRgb border, QRgb fill) {
#ifdef __SSE2__
    return PaintRunSse2(line, x, right, border, fill);
#else
    return PaintRunPlain(line, x, right, border, fill);
#endif
}

}  // namespace platform
